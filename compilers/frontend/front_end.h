// The desktop compilers' shared front end: banner, project name, highest
// place number, settings questionnaire, line colour editor, the scan of the
// place numbers and the loading of one place at a time. compile-pascal,
// compile-basic and compile-html differ only in the data of `FrontEndVariant`.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "game/place_file.h"
#include "compilers/report/compile_report.h"
#include "game/game_rules.h"

// ---- Game settings -------------------------------------------------------

constexpr int ColourRows = 36;  // ColourRow 1-36
using ColourRow = int;

struct LineColour {
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
};

// LineColours[r - 1] is ColourRow r: 1-15 description lines, 16 frame line,
// 17 key label of choice 1 and the place background, 18-26 key labels of
// choices 2-10, 27-36 texts of choices 1-10.
using LineColours = LineColour[ColourRows];

struct GameSettings {
    NameText separator;
    bool scrolling = false;
    char frameChar = '*';
    char commandKeys[10] = {};
    bool useColours = false;
    LineColours lineColours;
};

// ---- The compilers' differences ----------------------------------------------

// Everything in which the front ends of compile-basic and compile-html
// differ from that of compile-pascal.
struct FrontEndVariant {
    std::string_view bannerTitle;    // banner row 11 from column 2, up to "Ohjelmaan"
    std::string_view bannerCredit;   // banner row 12 from column 2
    int nameBoxWidth;                // columns of the name box: 78 or 79
    std::string_view heading;        // questionnaire heading at (10,2)
    std::string_view colourNote;     // under question 5 at (2,13); empty: none
    ColourRow lastCursorRow;         // lowest row the colour editor's cursor reaches
    bool choiceTextsFollowKeys;      // rows 27-36 take the foreground of rows 17-26
};

const FrontEndVariant& frontEndVariant();  // the variant of targetLanguage

// The settings record as the program starts: row 16 (the frame line)
// foreground 4 on background 2, every other row 7 on 0.
GameSettings initialGameSettings();

// ---- Front-end state, read by the generators -------------------------------

constexpr int PresentPlaceCount = 1000;  // place numbers 0-999

extern TargetLanguage targetLanguage;    // set by main before runFrontEnd
extern Project projectName;
extern std::int16_t highestNumber;
extern GameSettings gameSettings;
extern bool presentPlaces[PresentPlaceCount];

void runFrontEnd();
bool readYesNo();
void runQuestionnaire();
void editLineColours();
// The place read as text, description and choice lines through quoteFilter.
PlaceText loadPlace(const Project& project, PlaceNumber number);
NameText quoteFilter(const NameText& text);  // same length; Pascal: ' -> ", BASIC: " -> '

// The walk over the place numbers of `projectName` from 0 up to
// `highestNumber` (none when it is negative; 999 at most), one loaded place
// at a time. Every number costs one open, with no listing of the folder: a
// number whose file does not open as a place (not there, no regular file,
// no access) is missing; a file that opens is read whole and closed at
// once, flagged in `presentPlaces` and noted for the list of problems.
// From `number` BeforeFirstPlace, each call loads the next present place
// after `number` into `place` and sets `number` to it; false when none is
// left.
constexpr PlaceNumber BeforeFirstPlace = -1;
bool loadNextPresentPlace(PlaceNumber& number, PlaceText& place);
// The first call of the walk, from an empty `presentPlaces`; when no place
// is there, the run ends (endWithoutPlaces) before the output file, named
// by `extension`, is touched.
void loadFirstPresentPlace(std::string_view extension, PlaceNumber& number, PlaceText& place);

// ---- What the compile did (compile_report.h) -------------------------------------

// Counts a compiled place and notes its choices ahead of the first empty
// slot (the only ones with a key test in the game) whose target line names
// no place 0-999 or a place that was not compiled. A target above `number`
// is not walked yet: reportDesktopCompile notes it if it stays missing, in
// its place in the list.
void noteCompiledPlace(PlaceNumber number, const PlaceText& place);
void noteBasicLineOverflow(PlaceNumber number, long lastLineNumber);  // a block's line above 65529
// Notes a missing place 0, then the report below the last screen
// (reportCompile) for the output file named by `extension`.
void reportDesktopCompile(std::string_view extension);
