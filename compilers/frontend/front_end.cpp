// The desktop compilers' start screens, the scan of the place numbers and
// the loading of one place.
#include "compilers/frontend/front_end.h"

#include "common/console.h"
#include "common/cp437.h"
#include "common/text_file.h"

TargetLanguage targetLanguage = TargetLanguage::Pascal;
Project projectName;
std::int16_t highestNumber = 0;
GameSettings gameSettings = initialGameSettings();
bool presentPlaces[PresentPlaceCount] = {};

namespace {

constexpr FrontEndVariant PascalVariant{
    "  Pascalkääntäjä  \"Lisäpalikka\" Tarinakone Ohjelmaan"_cp,
    "  Tarinakoneen tekijät: pelistäsi Pascal-ohjelma. Paina jotain nappia."_cp,
    78,
    '\'',
    '"',
    "Pelin kääntö Pascaliksi  (c) Tarinakoneen tekijät"_cp,
    {},
    36,
    false,
};

constexpr FrontEndVariant BasicVariant{
    " \"BASIC\" kääntäjä  \"Lisäpalikka\" Tarinakone Ohjelmaan"_cp,
    "  Tarinakoneen tekijät: pelistäsi BASIC-ohjelma. Paina jotain nappia."_cp,
    79,
    '"',
    '\'',
    "Pelin kääntö Vanhaksi basicksi  (c) Tarinakoneen tekijät"_cp,
    "(toimii kuitenkin hyvin Q-basicissa, joka löytyy melkein joka pc:stä)"_cp,
    26,
    true,
};

// The page plays as the Pascal program does, so it takes the Pascal
// front end's limits and quote pair: the place texts show with the same
// double quotes in place of apostrophes as in the Pascal game. The web
// itself needs no quote filter: the separator, the command keys and the
// frame character go into the page's data as typed, and its JSON escaping
// keeps every character as the text it is.
constexpr FrontEndVariant HtmlVariant{
    "  HTML-kääntäjä  \"Lisäpalikka\" Tarinakone Ohjelmaan"_cp,
    "  Tarinakoneen tekijät: pelistäsi verkkosivu. Paina jotain nappia."_cp,
    PascalVariant.nameBoxWidth,
    PascalVariant.stringQuote,
    PascalVariant.otherQuote,
    "Pelin kääntö verkkosivuksi  (c) Tarinakoneen tekijät"_cp,
    {},
    PascalVariant.lastCursorRow,
    PascalVariant.choiceTextsFollowKeys,
};

constexpr PlaceNumber HighestScanned = PresentPlaceCount - 1;

// A row of `width` columns: left border, text, blanks, right border.
NameText framedRow(std::string_view left, std::string_view text, std::string_view right, int width) {
    NameText row;
    row.append(left);
    row.append(text);
    while (row.length + 1 < static_cast<std::size_t>(width)) row.push(' ');
    row.append(right);
    return row;
}

// ╔═══╗ or ╚═══╝ of `width` columns.
NameText borderRow(std::string_view left, std::string_view right, int width) {
    NameText row;
    row.append(left);
    appendRepeated(row, "═"_cp, width - 2);
    row.append(right);
    return row;
}

void showBanner(const FrontEndVariant& variant) {
    gotoXY(1, 10);
    writeLine(borderRow("╔"_cp, "╗"_cp, 79).view());
    writeLine(framedRow("║"_cp, variant.bannerTitle, "║"_cp, 79).view());
    writeLine(framedRow("║"_cp, variant.bannerCredit, "║"_cp, 79).view());
    writeLine(borderRow("╚"_cp, "╝"_cp, 79).view());
    readWholeKey();  // any key leaves
}

void showNameBox(const FrontEndVariant& variant) {
    const int width = variant.nameBoxWidth;
    const int fieldWidth = width - 26;  // ═ of the inner box
    gotoXY(1, 10);
    writeLine(borderRow("╔"_cp, "╗"_cp, width).view());
    writeLine(framedRow("║"_cp, "      Antaisitko projektisi nimen (ilman jatkeita ja pistettä)"_cp, "║"_cp, width)
                  .view());
    NameText row;
    for (int line = 0; line < 3; ++line) {
        row.assign("║      "_cp);
        if (line == 0) {
            row.append("╔"_cp);
            appendRepeated(row, "═"_cp, fieldWidth);
            row.append("╗"_cp);
        } else if (line == 1) {
            row.append("║>"_cp);
            appendRepeated(row, " ", fieldWidth - 1);
            row.append("║"_cp);
        } else {
            row.append("╚"_cp);
            appendRepeated(row, "═"_cp, fieldWidth);
            row.append("╝"_cp);
        }
        appendRepeated(row, " ", 16);
        row.append("║"_cp);
        writeLine(row.view());
    }
    writeLine(borderRow("╚"_cp, "╝"_cp, width).view());
}

}  // namespace

const FrontEndVariant& frontEndVariant() {
    switch (targetLanguage) {
    case TargetLanguage::Basic: return BasicVariant;
    case TargetLanguage::Html: return HtmlVariant;
    case TargetLanguage::Pascal: break;
    }
    return PascalVariant;
}

GameSettings initialGameSettings() {
    GameSettings settings;
    settings.lineColours[16 - 1] = LineColour{4, 2};
    return settings;
}

void runFrontEnd() {
    const FrontEndVariant& variant = frontEndVariant();
    gameSettings = initialGameSettings();
    clearCompileProblems();

    textBackground(0);
    clearScreen();
    textColor(0);
    textBackground(15);

    showBanner(variant);
    clearScreen();
    showNameBox(variant);
    gotoXY(10, 13);
    readText(projectName);

    gotoXY(1, 23);
    writeLine(" Mikä on suurin numerojatke pelissäsi?"_cp);
    writeLine(" Huom! saat antaa suuremmankin numeron, mutta se saattaa viedä turhaan aikaa"_cp);
    std::int16_t typed = readInt();
    // The table of present places ends at 999; a larger number scans up to it.
    highestNumber = typed > HighestScanned ? HighestScanned : typed;

    runQuestionnaire();
}

unsigned char readWholeKey() {
    unsigned char key = readKey();
    if (key == 0) readKey();
    return key;
}

bool readYesNo() {
    for (;;) {
        unsigned char key = readWholeKey();
        if (upperCaseLetter(key) == 'K') return true;
        if (upperCaseLetter(key) == 'E') return false;
    }
}

void scanPlaces(const Project& project, std::int16_t highest) {
    // Each scan starts from an empty table (a program scans once).
    for (bool& present : presentPlaces) present = false;
    const PlaceNumber last = highest > HighestScanned ? HighestScanned : highest;
    for (PlaceNumber n = 0; n <= last; ++n) {
        if (placeExists(placeFileName(project, n).view())) presentPlaces[n] = true;
    }
}

NameText quoteFilter(const NameText& text) {
    const FrontEndVariant& variant = frontEndVariant();
    NameText result = text;
    for (std::size_t i = 0; i < result.length; ++i) {
        if (result.chars[i] == variant.stringQuote) result.chars[i] = variant.otherQuote;
    }
    return result;
}

namespace {

void readFilteredLine(TextFile& file, LineText& out) {
    NameText line;
    fileReadLine(file, line);
    out.assign(quoteFilter(line).view());
}

}  // namespace

PlaceText loadPlace(const Project& project, PlaceNumber number) {
    TextFile file;
    PlaceText place;
    openRead(file, placeFileName(project, number).view());
    for (LineText& line : place.description) readFilteredLine(file, line);
    for (LineText& line : place.choices) readFilteredLine(file, line);
    for (LineText& line : place.targetTexts) fileReadLine(file, line);
    closeFile(file);
    return place;
}
