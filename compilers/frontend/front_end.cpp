// The desktop compilers' start screens, the scan of the place numbers and
// the loading of one place.
#include "compilers/frontend/front_end.h"

#include <cstring>

#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "game/game_rules.h"
#include "game/place_text.h"

namespace {

// HtmlVariant copies the box width, the cursor limit and the follow flag from here, so changing
// one of them changes the page compiler too. An empty colourNote makes the questionnaire skip that
// line, and 36 lets the cursor reach all colour rows.
constexpr FrontEndVariant PascalVariant{
    .bannerTitle = N_("  Pascalkääntäjä  \"Lisäpalikka\" Tarinakone Ohjelmaan"),
    .bannerCredit = N_("  Tarinakoneen tekijät: pelistäsi Pascal-ohjelma. Paina jotain nappia."),
    .nameBoxWidth = 78,
    .heading = N_("Pelin kääntö Pascaliksi  (c) Tarinakoneen tekijät"),
    .colourNote = {},
    .lastCursorRow = 36,
    .choiceTextsFollowKeys = false,
};

// The last two fields belong together. The editor copies the foregrounds of rows 17-26 into rows
// 27-36 after each key, so a cursor below row 26 would only make foreground changes that are
// overwritten at once.
constexpr FrontEndVariant BasicVariant{
    .bannerTitle = N_(" \"BASIC\" kääntäjä  \"Lisäpalikka\" Tarinakone Ohjelmaan"),
    .bannerCredit = N_("  Tarinakoneen tekijät: pelistäsi BASIC-ohjelma. Paina jotain nappia."),
    .nameBoxWidth = 79,
    .heading = N_("Pelin kääntö Vanhaksi basicksi  (c) Tarinakoneen tekijät"),
    .colourNote = N_("(toimii kuitenkin hyvin Q-basicissa, joka löytyy melkein joka pc:stä)"),
    .lastCursorRow = 26,
    .choiceTextsFollowKeys = true,
};

// The page plays as the Pascal program does, so it takes the Pascal
// front end's limits (and, in game_rules.h, its quote pair). The web
// itself needs no quote filter: the separator, the command keys and the
// frame character go into the page's data as typed, and its JSON escaping
// keeps every character as the text it is.
constexpr FrontEndVariant HtmlVariant{
    .bannerTitle = N_("  HTML-kääntäjä  \"Lisäpalikka\" Tarinakone Ohjelmaan"),
    .bannerCredit = N_("  Tarinakoneen tekijät: pelistäsi verkkosivu. Paina jotain nappia."),
    .nameBoxWidth = PascalVariant.nameBoxWidth,
    .heading = N_("Pelin kääntö verkkosivuksi  (c) Tarinakoneen tekijät"),
    .colourNote = {},
    .lastCursorRow = PascalVariant.lastCursorRow,
    .choiceTextsFollowKeys = PascalVariant.choiceTextsFollowKeys,
};

// The table of present places ends at 999: a larger highest number scans
// up to it.
constexpr std::int16_t scannedHighest(std::int16_t highest) {
    constexpr std::int16_t LastInTable = PresentPlaceCount - 1;
    // A typed 1500 becomes 999, the last index of presentPlaces. Negative limits pass through
    // unchanged and leave the scan loop with nothing to do.
    return highest > LastInTable ? LastInTable : highest;
}

// A row of `width` columns: left border, text, blanks, right border.
NameText framedRow(std::string_view left, std::string_view text, std::string_view right, int width) {
    // Length is counted as columns, which holds because the frame characters are single bytes in
    // code page 437. Padding stops one short of the width to leave room for the right border. A
    // text that is already too long is not cut, and pushes the border outwards.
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
    writeLine(framedRow("║"_cp, translate(variant.bannerTitle), "║"_cp, 79).view());
    writeLine(framedRow("║"_cp, translate(variant.bannerCredit), "║"_cp, 79).view());
    writeLine(borderRow("╚"_cp, "╝"_cp, 79).view());
    readKeyPress();  // any key leaves
}

void showNameBox(const FrontEndVariant& variant) {
    const int width = variant.nameBoxWidth;
    // The 26 columns around the field are 7 for the outer border and its blanks, 2 for the inner
    // borders, 16 blanks and 1 for the closing border. A box of 78 therefore has a field of 52.
    const int fieldWidth = width - 26;  // ═ of the inner box
    gotoXY(1, 10);
    writeLine(borderRow("╔"_cp, "╗"_cp, width).view());
    writeLine(
        framedRow("║"_cp, TR("      Antaisitko projektisi nimen (ilman jatkeita ja pistettä)"), "║"_cp, width).view());
    NameText row;
    for (int line = 0; line < 3; ++line) {
        row.assign("║      "_cp);
        if (line == 0) {
            row.append("╔"_cp);
            appendRepeated(row, "═"_cp, fieldWidth);
            row.append("╗"_cp);
        } else if (line == 1) {
            row.append("║>"_cp);
            // The prompt sign takes one column of the field, hence one blank fewer. It lands in
            // column 9 of row 13, so typing begins at (10,13), the position that runFrontEnd moves
            // to. Changing the layout means changing that position as well.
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

// The result refers to a constant with static lifetime and may be kept. Without a default label, a
// compiler can warn when a new language is not handled, and until it is handled it gets the Pascal
// variant.
const FrontEndVariant& frontEndVariant(TargetLanguage language) {
    switch (language) {
    case TargetLanguage::Basic: return BasicVariant;
    case TargetLanguage::Html: return HtmlVariant;
    case TargetLanguage::Pascal: break;
    }
    return PascalVariant;
}

GameSettings initialGameSettings() {
    GameSettings settings;
    settings.lineColours[16 - 1] = LineColour{.foreground = 4, .background = 2};
    return settings;
}

// Resets the object in place, since it lives in static storage and may hold an earlier compile.
// The old forwardTargets entries can stay, because only those below forwardCount are read. The
// language has to be set before the screens and the loading, which choose their variant and quote
// filter by it.
void startDesktopCompile(DesktopCompile& compile, TargetLanguage language) {
    compile.language = language;
    compile.project.clear();
    compile.highestNumber = 0;
    compile.settings = initialGameSettings();
    for (bool& present : compile.presentPlaces) present = false;
    clearCompileReport(compile.report);
    compile.forwardCount = 0;
}

void runFrontEnd(DesktopCompile& compile) {
    const FrontEndVariant& variant = frontEndVariant(compile.language);
    Project& project = compile.project;

    textBackground(0);
    clearScreen();
    textColor(0);
    textBackground(15);

    showBanner(variant);
    clearScreen();
    showNameBox(variant);
    gotoXY(10, 13);
    readText(project);
    // Measured before takeProjectName shortens the name, as the length no longer tells afterwards.
    // Redrawing the whole box then wipes the tail of the longer name from the screen.
    bool cut = project.length > ProjectNameLimit;
    takeProjectName(project);
    if (cut) {
        // The name as it is used, in place of the longer one typed.
        showNameBox(variant);
        gotoXY(10, 13);
        writeText(project.view());
    }

    gotoXY(1, 23);
    writeLine(TR(" Mikä on suurin numerojatke pelissäsi?"));
    writeLine(TR(" Huom! saat antaa suuremmankin numeron, mutta se saattaa viedä turhaan aikaa"));
    // Numbers above 999 are not refused at this point; loadNextPresentPlace lowers its own limit
    // through scannedHighest.
    compile.highestNumber = typedPlaceLimit(readNumber());

    runQuestionnaire(compile.language, compile.settings);
}

bool readYesNo() {
    // The letters that questions 2 and 5 name ("K/E", "Y/N").
    const char yes = translatedKey(NC_("kääntäjän kysymys: kyllä", "K"));
    const char no = translatedKey(NC_("kääntäjän kysymys: ei", "E"));
    for (;;) {
        KeyPress key = readKeyPress();
        // An extended key carries a scan code, which may equal a letter. The left arrow is 75, the
        // code of "K", and would otherwise answer yes on the Finnish screens.
        if (key.extended) continue;
        if (upperCaseLetter(key.code) == yes) return true;
        if (upperCaseLetter(key.code) == no) return false;
    }
}

// Unlike the walk, this neither flags the place nor counts it in the report, so a place can be
// read again without being noted twice.
PlaceText loadPlace(TargetLanguage language, const Project& project, PlaceNumber number) {
    PlaceText place = readPlaceText(project, number);
    filterPlaceQuotes(language, place);
    return place;
}

// With a highest number of 20 and files for places 0 and 3 only, calls starting from -1 give 0,
// then 3, then false. The caller passes the same `number` back each time, and after false it still
// holds the last place found.
bool loadNextPresentPlace(DesktopCompile& compile, PlaceNumber& number, PlaceText& place) {
    const PlaceNumber last = scannedHighest(compile.highestNumber);
    for (PlaceNumber n = number + 1; n <= last; ++n) {
        if (!readPlaceTextIfPresent(compile.project, n, place)) continue;
        filterPlaceQuotes(compile.language, place);
        // The flag must be set before noteCompiledPlace, which looks up targets up to and
        // including this number. A choice that leads back to its own place would otherwise be
        // reported as missing.
        compile.presentPlaces[n] = true;
        number = n;
        noteCompiledPlace(compile, number, place);
        return true;
    }
    return false;
}

void loadFirstPresentPlace(DesktopCompile& compile, std::string_view extension, PlaceNumber& number,
                           PlaceText& place) {
    // Flags from an earlier walk would make deleted places look present to the target checks.
    for (bool& present : compile.presentPlaces) present = false;
    number = BeforeFirstPlace;
    // The limit passed on is the one really scanned, so 1500 arrives as 999.
    if (!loadNextPresentPlace(compile, number, place))
        endWithoutPlaces(compile.project, extension, scannedHighest(compile.highestNumber));
}
