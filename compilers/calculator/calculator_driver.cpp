// The driver that both calculator compilers share: banner, questions, the
// output file and the walk over the place numbers.
#include "compilers/calculator/calculator.h"

#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "game/game_rules.h"
#include "game/place_text.h"
#include "compilers/report/compile_report.h"

const CalculatorProgram Ti85Program = {
    .model = CalculatorModel::Ti85,
    .bannerText = "Ti-85",
    .blankLinesAfterBanner = 1,
    .emptyLinesAfterBanner = 0,
    .projectQuestion = N_("Mikä projekti tulisi kääntää? (anna myös \"polku\" jos se ole tässä hakemistossa"),
    .countQuestion = N_("Paljonko siitä käännetään ? (eli montako paikkaa)"),
    .missLimit = Ti85MissLimit,
    .showsGiveUpMessage = false,
};

const CalculatorProgram Ti86Program = {
    .model = CalculatorModel::Ti86,
    .bannerText = "Ti-86",
    .blankLinesAfterBanner = 0,
    .emptyLinesAfterBanner = 2,
    .projectQuestion = N_("Mikä projekti tulisi kääntää? anna myös polku jos se ei ole tässä hakemistossa"),
    .countQuestion = N_("Paljonko siitä käännetään ?"),
    .missLimit = Ti86MissLimit,
    .showsGiveUpMessage = true,
};

namespace {

constexpr int BannerWidth = 78;
constexpr int FrameWidth = 3;
constexpr int BannerIndent = 11;
constexpr std::string_view FrameGlyph = "╧"_cp;

// TRANSLATORS: %1 is the calculator, "Ti-85" or "Ti-86". The banner's
// texts end at 61 characters.
constexpr Message BannerTitle = N_("%1 kääntäjä Tarinakone ohjelmaan");
constexpr Message CreditLines[2] = {
    N_("Tarinakone: seikkailupelit taskulaskimen näytölle"),
    N_("Tekijät: Tarinakoneen kehittäjät, vapaasti käytettäväksi"),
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

// The title of banner line 6: the calculator's name in the sentence.
BannerLine bannerTitle(const CalculatorProgram& program) {
    BannerLine line;
    appendFormatted(line, translate(BannerTitle), {program.bannerText});
    return line;
}

void writeBanner(const CalculatorProgram& program) {
    for (int i = 0; i < 4; ++i) writeLine(" ");
    BannerLine edge;
    appendRepeated(edge, FrameGlyph, BannerWidth);
    writeLine(edge.view());
    writeLine(framedBannerLine(bannerTitle(program).view()).view());
    writeLine(framedBannerLine({}).view());
    for (const Message& credit : CreditLines) writeLine(framedBannerLine(translate(credit)).view());
    writeLine(framedBannerLine({}).view());
    writeLine(edge.view());
    for (int i = 0; i < program.blankLinesAfterBanner; ++i) writeLine(" ");
    for (int i = 0; i < program.emptyLinesAfterBanner; ++i) writeLine();
}

void showGiveUpMessage(const Project& project) {
    // TRANSLATORS: %1 is the project's name.
    writeFilledLine(TR("Hei kuules emmää löydä enään mitään %1 nimistä projektia"), {project.view()});
}

// What the filter makes of each byte: itself, its replacement or a blank.
constexpr auto CalculatorBytes = [] {
    struct Table {
        char bytes[256];
    } table{};
    for (char& byte : table.bytes) byte = ' ';
    for (char c : AllowedCharacters) table.bytes[static_cast<unsigned char>(c)] = c;
    for (const LetterReplacement& letter : LetterReplacements)
        table.bytes[letter.in] = static_cast<char>(letter.out);
    return table;
}();

// Every character kept, replaced or turned into a blank, in place.
template <std::size_t Capacity>
void filterForCalculator(BoundedText<Capacity>& text) {
    // The length in a local: a store to a character could be a store to it.
    const std::size_t length = text.length;
    for (std::size_t i = 0; i < length; ++i)
        text.chars[i] = CalculatorBytes.bytes[static_cast<unsigned char>(text.chars[i])];
}

}  // namespace

NameText calculatorFilter(const NameText& text) {
    NameText result = text;
    filterForCalculator(result);
    return result;
}

// One open per place: the open itself tells whether the place is there,
// as the probe does (a directory, a pipe or an unreadable file is no
// place file, and nothing stays pending). Target lines stay as stored: a
// target is read as a number before any filter (the filter would blank the
// sign of "-5").
bool loadCalculatorPlace(const Project& project, PlaceNumber number, PlaceText& place) {
    if (!readPlaceTextIfPresent(project, number, place)) return false;
    for (LineText& line : place.description) filterForCalculator(line);
    for (LineText& line : place.choices) filterForCalculator(line);
    return true;
}

namespace {

void writeBlock(const CalculatorProgram& program, TextFile& file, CompileReport& report, PlaceNumber number,
                const PlaceText& place) {
    switch (program.model) {
    case CalculatorModel::Ti85: ti85::writePlaceBlock(file, report, number, place); break;
    case CalculatorModel::Ti86: ti86::writePlaceBlock(file, report, number, place); break;
    }
}

// One compiler run's records.
struct CalculatorCompile {
    Project project;
    std::int16_t placeCount = 0;  // the count typed: the walk ends after a place numbered this or higher
    PlaceText place;              // the place being written
    TextFile outputFile;
    CompileReport report;
};

}  // namespace

namespace {

// Over 32 KB with its file, in static storage rather than on the stack.
CalculatorCompile calculatorRun;

void compileCounted(const CalculatorProgram& program) {
    CalculatorCompile& run = calculatorRun;
    Project& project = run.project;
    TextFile& outputFile = run.outputFile;
    CompileReport& report = run.report;

    // The output file is created at the first place found, so that a run
    // that finds none leaves an earlier one as it was.
    outputFile = TextFile{};
    std::int16_t missCount = 0;
    PlaceNumber number = StartPlace;
    for (;;) {
        if (loadCalculatorPlace(project, number, run.place)) {
            if (compiledPlaceCount(report) == 0)
                openReplace(outputFile, outputFileName(project, CalculatorExtension).view());
            countCompiledPlace(report, number);
            writeBlock(program, outputFile, report, number, run.place);
            if (number >= run.placeCount) break;
        } else {
            ++missCount;
            if (missCount == program.missLimit) {
                if (program.showsGiveUpMessage) showGiveUpMessage(project);
                break;
            }
        }
        ++number;
    }
    if (compiledPlaceCount(report) == 0) endWithoutPlaces(project, CalculatorExtension, number);
    // Both programs close the text with the end label, also at the give-up,
    // so that every choice ending the game names a label that exists.
    fileWriteLine(outputFile, EndLine);
    closeFile(outputFile);
    reportCompile(report, project, CalculatorExtension);
}

}  // namespace

void runCalculatorCompiler(const CalculatorProgram& program) {
    CalculatorCompile& run = calculatorRun;
    clearCompileReport(run.report);
    writeBanner(program);
    writeLine(translate(program.projectQuestion));
    readLine(run.project);
    takeProjectName(run.project);
    writeLine(translate(program.countQuestion));
    run.placeCount = typedPlaceLimit(readNumber());
    compileCounted(program);
}

void runCalculatorCompilerFor(const CalculatorProgram& program, const Project& project, long count) {
    CalculatorCompile& run = calculatorRun;
    clearCompileReport(run.report);
    run.project = project;
    takeProjectName(run.project);
    run.placeCount = typedPlaceLimit(count);
    compileCounted(program);
}
