// The driver that both calculator compilers share: banner, questions, the
// output file and the walk over the place numbers.
#include "compilers/calculator/calculator.h"

#include "common/console.h"
#include "common/cp437.h"

const CalculatorProgram Ti85Program = {
    CalculatorModel::Ti85,
    "Ti-85 kääntäjä Tarinakone ohjelmaan"_cp,
    1,
    0,
    "Mikä projekti tulisi kääntää? (anna myös \"polku\" jos se ole tässä hakemistossa"_cp,
    "Paljonko siitä käännetään ? (eli montako paikkaa)"_cp,
    500,
    false,
};

const CalculatorProgram Ti86Program = {
    CalculatorModel::Ti86,
    "Ti-86 kääntäjä Tarinakone ohjelmaan"_cp,
    0,
    2,
    "Mikä projekti tulisi kääntää? anna myös polku jos se ei ole tässä hakemistossa"_cp,
    "Paljonko siitä käännetään ?"_cp,
    13,
    true,
};

namespace {

constexpr int BannerWidth = 78;
constexpr int FrameWidth = 3;
constexpr int BannerIndent = 11;
constexpr std::string_view FrameGlyph = "╧"_cp;

constexpr std::string_view CreditLines[2] = {
    "Tarinakone: seikkailupelit taskulaskimen näytölle"_cp,
    "Tekijät: Tarinakoneen kehittäjät, vapaasti käytettäväksi"_cp,
};

using BannerLine = BoundedText<BannerWidth>;

// "╧╧╧", the text after the indent, blanks up to column 75, "╧╧╧".
BannerLine framedBannerLine(std::string_view text) {
    BannerLine line;
    appendRepeated(line, FrameGlyph, FrameWidth);
    if (!text.empty()) {
        appendRepeated(line, " ", BannerIndent);
        line.append(text);
    }
    constexpr std::size_t textEnd = BannerWidth - FrameWidth;
    while (line.length < textEnd) line.push(' ');
    line.cut(textEnd);
    appendRepeated(line, FrameGlyph, FrameWidth);
    return line;
}

void writeBanner(const CalculatorProgram& program) {
    for (int i = 0; i < 4; ++i) writeLine(" ");
    BannerLine edge;
    appendRepeated(edge, FrameGlyph, BannerWidth);
    writeLine(edge.view());
    writeLine(framedBannerLine(program.bannerText).view());
    writeLine(framedBannerLine({}).view());
    for (std::string_view credit : CreditLines) writeLine(framedBannerLine(credit).view());
    writeLine(framedBannerLine({}).view());
    writeLine(edge.view());
    for (int i = 0; i < program.blankLinesAfterBanner; ++i) writeLine(" ");
    for (int i = 0; i < program.emptyLinesAfterBanner; ++i) writeLine();
}

void showGiveUpMessage(const Project& project) {
    BoundedText<NameCapacity + 64> message;
    message.append("Hei kuules emmää löydä enään mitään "_cp);
    message.append(project.view());
    message.append(" nimistä projektia"_cp);
    writeLine(message.view());
}

}  // namespace

NameText calculatorFilter(const NameText& text) {
    NameText result = text;
    for (std::size_t i = 0; i < result.length; ++i) {
        char c = result.chars[i];
        if (AllowedCharacters.find(c) != std::string_view::npos) continue;
        char replaced = ' ';
        for (const LetterReplacement& letter : LetterReplacements)
            if (static_cast<unsigned char>(c) == letter.in) replaced = static_cast<char>(letter.out);
        result.chars[i] = replaced;
    }
    return result;
}

namespace {

void readFilteredLine(TextFile& file, LineText& line) {
    NameText read;
    fileReadLine(file, read);
    line.assign(calculatorFilter(read).view());
}

}  // namespace

// The probe decides whether the place is there: it never fails and leaves
// nothing pending, and it takes a directory or an unreadable file as no
// place file. Only a file that passed it is opened, so a failing open here
// is a real fault of the file system and ends the program like any other.
bool loadCalculatorPlace(const Project& project, PlaceNumber number, PlaceText& place) {
    NameText name = placeFileName(project, number);
    if (!placeExists(name.view())) return false;
    TextFile file;
    openRead(file, name.view());
    for (LineText& line : place.description) readFilteredLine(file, line);
    for (LineText& line : place.choices) readFilteredLine(file, line);
    for (LineText& line : place.targetTexts) readFilteredLine(file, line);
    closeFile(file);
    return true;
}

namespace {

void writeBlock(const CalculatorProgram& program, TextFile& file, PlaceNumber number,
                const PlaceText& place) {
    switch (program.model) {
    case CalculatorModel::Ti85: ti85::writePlaceBlock(file, number, place); break;
    case CalculatorModel::Ti86: ti86::writePlaceBlock(file, number, place); break;
    }
}

// One compiler run's records.
Project projectName;
std::int16_t placeCount = 0;
PlaceText currentPlace;
TextFile outputFile;

}  // namespace

void runCalculatorCompiler(const CalculatorProgram& program) {
    writeBanner(program);
    writeLine(program.projectQuestion);
    readLine(projectName);
    writeLine(program.countQuestion);
    placeCount = readInt();

    NameText outputName = projectName;
    outputName.append(".txt");
    outputFile = TextFile{};
    openWrite(outputFile, outputName.view());

    std::int16_t missCount = 0;
    PlaceNumber number = StartPlace;
    for (;;) {
        if (loadCalculatorPlace(projectName, number, currentPlace)) {
            writeBlock(program, outputFile, number, currentPlace);
            if (number >= placeCount) break;
        } else {
            ++missCount;
            if (missCount == program.missLimit) {
                // Both programs close the text with the end label, so that
                // every choice ending the game names a label that exists.
                if (program.showsGiveUpMessage) showGiveUpMessage(projectName);
                break;
            }
        }
        ++number;
    }
    fileWriteLine(outputFile, EndLine);
    closeFile(outputFile);
}
