// The desktop compilers' shared front end: banner, project name, highest
// place number, settings questionnaire, line colour editor, the scan of the
// place numbers and the loading of one place at a time. compile-pascal,
// compile-basic and compile-html differ only in the data of `FrontEndVariant`.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "common/messages.h"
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
// differ from that of compile-pascal. Its texts are translated where they
// are shown.
struct FrontEndVariant {
    Message bannerTitle;             // banner row 11 from column 2, up to "Ohjelmaan"
    Message bannerCredit;            // banner row 12 from column 2
    int nameBoxWidth;                // columns of the name box: 78 or 79
    Message heading;                 // questionnaire heading at (10,2)
    Message colourNote;              // under question 5 at (2,13); no words: none
    ColourRow lastCursorRow;         // lowest row the colour editor's cursor reaches
    bool choiceTextsFollowKeys;      // rows 27-36 take the foreground of rows 17-26
};

const FrontEndVariant& frontEndVariant(TargetLanguage language);

// The settings record as the program starts: row 16 (the frame line)
// foreground 4 on background 2, every other row 7 on 0.
GameSettings initialGameSettings();

// ---- One desktop compile --------------------------------------------------

constexpr int PresentPlaceCount = PlaceNumberCount;  // place numbers 0-999

// A choice's target above the place being compiled, which the walk has not
// reached yet: checked at the end.
struct ForwardTarget {
    PlaceNumber place;
    std::int8_t choice;
    PlaceNumber target;
};

// Everything one run of a desktop compiler knows: what its screens asked,
// the places that the walk found, and the report. The program's run owns it
// (in static storage: the forward targets alone are some 60 KB) and hands it
// to the front end, the walk and the report; the generators take the parts
// they write from.
struct DesktopCompile {
    TargetLanguage language = TargetLanguage::Pascal;
    Project project;
    std::int16_t highestNumber = 0;
    GameSettings settings = initialGameSettings();
    PresentPlaceFlags presentPlaces = {};
    CompileReport report;
    // At most every choice of every place, as each place is compiled once.
    ForwardTarget forwardTargets[PlaceNumberCount * ChoiceSlots];
    int forwardCount = 0;
};

// A new compile for `language`: no project, highest number 0, the initial
// settings, no place found, an empty report.
void startDesktopCompile(DesktopCompile& compile, TargetLanguage language);

// The screens of `compile.language`: banner, project name, highest number
// and the questionnaire, from the initial settings and an empty report.
void runFrontEnd(DesktopCompile& compile);
// A yes or a no in the language of the screens (K/E in Finnish, Y/N in
// English), either case; every other key, and every extended key, is
// passed over.
bool readYesNo();

// The answers of the screens beside the project, for `--again`
// (saved_answers.cpp describes the file).
constexpr std::string_view SavedAnswersExtension = ".vastaukset";
// Writes them after an interactive front end; a failed write is let go.
void saveAnswers(const DesktopCompile& compile);
// In place of runFrontEnd: the project's saved answers, with no screen.
// None or a file that does not read as them ends the run with exit code 2
// and a line that says so.
void takeSavedAnswers(DesktopCompile& compile, const Project& project);

// A desktop compiler's run of `compile` for `language`: the screens and
// the answers saved (compileInteractively), or the saved answers of
// `project` (compileAgain); then `compileAnswered`, which writes the file
// and the report.
void compileInteractively(DesktopCompile& compile, TargetLanguage language, void (*compileAnswered)());
void compileAgain(DesktopCompile& compile, TargetLanguage language, const Project& project,
                  void (*compileAnswered)());
// A desktop compiler's main: its command line by `usage`, then `runAgain`
// on the standard streams for --again, else `run` on the terminal.
struct ProgramUsage;
int desktopCompilerMain(int argc, char** argv, const ProgramUsage& usage, void (*run)(),
                        void (*runAgain)(const Project& project));
void runQuestionnaire(TargetLanguage language, GameSettings& settings);
void editLineColours(TargetLanguage language, GameSettings& settings);
// The place read as text, description and choice lines through the quote
// filter of `language`.
PlaceText loadPlace(TargetLanguage language, const Project& project, PlaceNumber number);

// The walk over the place numbers of `compile.project` from 0 up to
// `compile.highestNumber` (none when it is negative; 999 at most), one
// loaded place at a time. Every number costs one open, with no listing of
// the folder: a number whose file does not open as a place (not there, no
// regular file, no access) is missing; a file that opens is read whole and
// closed at once, flagged in `compile.presentPlaces` and noted for the list
// of problems. From `number` BeforeFirstPlace, each call loads the next
// present place after `number` into `place` and sets `number` to it; false
// when none is left.
constexpr PlaceNumber BeforeFirstPlace = -1;
bool loadNextPresentPlace(DesktopCompile& compile, PlaceNumber& number, PlaceText& place);
// The first call of the walk, from no place flagged; when no place is
// there, the run ends (endWithoutPlaces) before the output file, named by
// `extension`, is touched.
void loadFirstPresentPlace(DesktopCompile& compile, std::string_view extension, PlaceNumber& number,
                           PlaceText& place);

// ---- What the compile did (compile_report.h) -------------------------------------

// Counts a compiled place and notes its choices ahead of the first empty
// slot (the only ones with a key test in the game) whose target line names
// no place 0-999 or a place that was not compiled. A target above `number`
// is not walked yet: reportDesktopCompile notes it if it stays missing, in
// its place in the list.
void noteCompiledPlace(DesktopCompile& compile, PlaceNumber number, const PlaceText& place);
// A block's line above 65529.
void noteBasicLineOverflow(CompileReport& report, PlaceNumber number, long lastLineNumber);
// Notes a missing place 0, then the report below the last screen
// (reportCompile) for the output file named by `extension`.
void reportDesktopCompile(DesktopCompile& compile, std::string_view extension);
