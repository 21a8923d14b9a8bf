// The place screen and the walk: which screen comes on each arrival and
// where each key leads.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "game/place_file.h"
#include "maker/maker.h"
#include "tests/maker/maker_test_support.h"

using namespace maker_testing;

namespace {

// The fixture adds nothing to MakerTest; it gives these tests their own suite name and is the base
// of the parameterized WalkTest and OutsideTest below.
class MainLoopTest : public MakerTest {};

// Calls showPlace on its own, outside runMaker's loop, so that rows, colours and cursor can be
// checked before any key is followed.
TEST_F(MainLoopTest, ShowsDescriptionChoicesAndTheAddRow) {
    writePlaceFile(0, placeBytes({"Olet luolan suulla.", " ", "Sisältä kuuluu ääniä."},
                                 {"Mene sisään.", "Juokse pois."}, {1, 999}));
    // The script is empty on purpose: showPlace has to draw and return without reading a key. If
    // it waited for one, the stop would be ScriptUsedUp and not Returned.
    ScriptRun run = runScript("", [&] {
        clearScreen();
        showPlace(state);
    });
    ASSERT_EQ(run.stop, Stop::Returned);

    EXPECT_EQ(screenRow(1), padded("Olet luolan suulla."));
    EXPECT_EQ(screenRow(2), padded(""));
    EXPECT_EQ(screenRow(3), padded("Sisältä kuuluu ääniä."));
    EXPECT_EQ(screenRow(4), padded(""));
    EXPECT_EQ(screenRow(5), padded(""));
    EXPECT_EQ(screenRow(6), padded("1)  Mene sisään."));
    EXPECT_EQ(screenRow(7), padded("2)  Juokse pois."));
    EXPECT_EQ(screenRow(8), padded("0) HEI!! Mul on idea mitä tässä vois vielä tehdä"));
    EXPECT_EQ(screenRow(9), padded(""));

    // A run is a length in screen cells and its attribute, and the runs of a row add up to 80: 19
    // cells of text and 61 untouched ones here.
    EXPECT_EQ(rowAttributes(1), (AttributeRuns{{19, LightGreen}, {61, LightGray}}));
    // The two blank rows between description and choices are not quite untouched: one cell is left
    // in the description's colour on row 4 and one in the choices' colour on row 5.
    EXPECT_EQ(rowAttributes(4), (AttributeRuns{{1, LightGreen}, {79, LightGray}}));
    EXPECT_EQ(rowAttributes(5), (AttributeRuns{{1, LightMagenta}, {79, LightGray}}));
    // The blank in front of the next choice's line end ends this row.
    EXPECT_EQ(rowAttributes(6), (AttributeRuns{{4, LightMagenta}, {12, LightCyan}, {1, LightMagenta}, {63, LightGray}}));
    // The last choice has no coloured blank after its text, unlike the row above: 4 cells of
    // number, 12 of text, 64 plain.
    EXPECT_EQ(rowAttributes(7), (AttributeRuns{{4, LightMagenta}, {12, LightCyan}, {64, LightGray}}));
    EXPECT_EQ(rowAttributes(8), (AttributeRuns{{48, Red}, {32, LightGray}}));
    // The add row ends with a line end, so the cursor waits at the start of row 9. A full place,
    // in the next test, leaves it behind the last choice instead.
    EXPECT_EQ(screenModel().cursorRow, 9);
    EXPECT_EQ(screenModel().cursorColumn, 1);
    EXPECT_EQ(screenModel().attribute, LightGray);
}

// With all ten slots used there is no add row, and no line end follows choice 10.
TEST_F(MainLoopTest, AFullPlaceHasNoAddRowAndTheCursorStaysOnTheLastChoice) {
    std::vector<std::string> choices;
    std::vector<int> targets;
    for (int i = 1; i <= 10; ++i) {
        choices.push_back("Valinta " + std::to_string(i));
        targets.push_back(i);
    }
    writePlaceFile(0, placeBytes({}, choices, targets));
    ScriptRun run = runScript("", [&] {
        clearScreen();
        showPlace(state);
    });
    ASSERT_EQ(run.stop, Stop::Returned);

    // No description: the choices follow the two blank rows at the top.
    EXPECT_EQ(screenRow(1), padded(""));
    EXPECT_EQ(screenRow(2), padded(""));
    // Choice i stands on row 2 + i, below the two blank rows, so choice 9 is on row 11 and choice
    // 10 on row 12.
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(screenRow(2 + i), padded(std::to_string(i) + ")  Valinta " + std::to_string(i)));
    EXPECT_EQ(screenRow(12), padded("10)  Valinta 10"));
    // A two-digit number makes the prefix "10)  " five cells wide, one more than for choices 1 to
    // 9; the text takes the next 10 cells.
    EXPECT_EQ(rowAttributes(12), (AttributeRuns{{5, LightMagenta}, {10, LightCyan}, {65, LightGray}}));
    EXPECT_EQ(screenRow(13), padded(""));
    EXPECT_EQ(screenModel().cursorRow, 12);
    // Five cells of prefix and ten of text put the cursor on column 16, right behind the text.
    EXPECT_EQ(screenModel().cursorColumn, 16);
}

TEST_F(MainLoopTest, HandMadeGapsShowEachChoiceUnderItsOwnNumber) {
    // A choice's number is its slot in the file, not its position on the screen. Slots 1 and 3 are
    // empty here: they take no row, and the others must keep the numbers 2 and 4, since a digit
    // key picks a slot.
    writePlaceFile(0, placeBytes({"Risteys."}, {"", "Vasemmalle.", "", "Oikealle."}, {0, 1, 0, 2}));
    ScriptRun run = runScript("", [&] {
        clearScreen();
        showPlace(state);
    });
    ASSERT_EQ(run.stop, Stop::Returned);
    EXPECT_EQ(screenRow(4), padded("2)  Vasemmalle."));
    EXPECT_EQ(screenRow(5), padded("4)  Oikealle."));
    EXPECT_EQ(screenRow(6), padded("0) HEI!! Mul on idea mitä tässä vois vielä tehdä"));
}

// Whether the add row appears depends on slot ten being filled, not on how many choices there are:
// nine choices with a gap at slot 5 still leave it out.
TEST_F(MainLoopTest, SlotTenFilledHasNoAddRowEvenWithAGapElsewhere) {
    writePlaceFile(0, placeBytes({"Käsin tehty."}, {"A", "B", "C", "D", "", "F", "G", "H", "I", "J"},
                                 {1, 2, 3, 4, 0, 6, 7, 8, 9, 10}));
    ScriptRun run = runScript("", [&] {
        clearScreen();
        showPlace(state);
    });
    ASSERT_EQ(run.stop, Stop::Returned);
    EXPECT_EQ(screenRow(7), padded("4)  D"));
    // The empty slot 5 takes no row, so choice 6 comes straight after choice 4 and choice 10 ends
    // up on row 12, not 13.
    EXPECT_EQ(screenRow(8), padded("6)  F"));
    EXPECT_EQ(screenRow(12), padded("10)  J"));
    for (int row = 13; row <= 25; ++row) EXPECT_EQ(screenRow(row), padded("")) << row;
    EXPECT_EQ(screenModel().cursorRow, 12);
    EXPECT_EQ(screenModel().cursorColumn, 7);
}

TEST_F(MainLoopTest, LongPlacesScrollAndFullRowsLeaveAnEmptyRow) {
    std::vector<std::string> description(15, "");
    // Exactly 80 characters fill the row and move the cursor to the next one before the line end
    // is written, so the line end then leaves an empty row behind.
    description[0] = std::string(80, 'a');
    for (int i = 1; i < 15; ++i) description[i] = "Rivi " + std::to_string(i + 1);
    std::vector<std::string> choices;
    for (int i = 1; i <= 10; ++i) choices.push_back("Valinta " + std::to_string(i));
    writePlaceFile(0, placeBytes(description, choices, {}));
    ScriptRun run = runScript("", [&] {
        clearScreen();
        showPlace(state);
    });
    ASSERT_EQ(run.stop, Stop::Returned);
    // 16 description rows (the full one leaves an empty row), 2 blank rows
    // and 10 choices: 28 rows, so the first three went out of view.
    EXPECT_EQ(screenRow(1), padded("Rivi 3"));
    EXPECT_EQ(screenRow(13), padded("Rivi 15"));
    EXPECT_EQ(screenRow(25), padded("10)  Valinta 10"));
}

// The walk through runMaker: the title takes the project, then each key.
struct WalkCase {
    // GoogleTest finds this by argument type and prints the case by its name in failure messages.
    friend void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // A std::string and not a C string, because an extended key starts with a zero byte that would
    // end a C string early.
    std::string keys;       // after the project line
    std::string firstRow;   // row 1 of the screen when the keys have run out
};

class WalkTest : public MainLoopTest, public ::testing::WithParamInterface<WalkCase> {};

// The three places form a small graph: 0 leads to 2, 3 and itself, 2 leads back to 0, and 3 leads
// to itself or out of the game. The last screen's first row tells where the walk ended.
TEST_P(WalkTest, DigitsFollowTargets) {
    writePlaceFile(0, placeBytes({"Paikka nolla."}, {"Kakkoseen.", "Kolmoseen.", "Takaisin."}, {2, 3, 0}));
    writePlaceFile(2, placeBytes({"Paikka kaksi."}, {"Alkuun."}, {0}));
    writePlaceFile(3, placeBytes({"Paikka kolme."}, {"Tänne taas.", "Kauas."}, {3, 1234}));
    ScriptRun run = runScript(projectLine() + GetParam().keys, [&] { runMaker(state); });
    // runMaker goes on waiting for keys after the last one, so running out of script is the normal
    // end here.
    EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded(GetParam().firstRow));
}

// In "25", the 2 leads to place 3, whose slot 5 is empty; an empty slot has target 0, so place 0
// comes up. The scan codes 0x32 and 0x31 are also the characters "2" and "1": a maker that took
// the second byte for a digit would end in place 3. The explicit lengths 4 and 7 keep the zero
// bytes in the strings.
INSTANTIATE_TEST_SUITE_P(
    Keys, WalkTest,
    ::testing::Values(
        WalkCase{"PlaceZeroFirst", "", "Paikka nolla."},
        WalkCase{"DigitOne", "1", "Paikka kaksi."},
        WalkCase{"DigitTwo", "2", "Paikka kolme."},
        WalkCase{"ThereAndBack", "11", "Paikka nolla."},
        WalkCase{"EmptySlotLeadsToPlaceZero", "25", "Paikka nolla."},
        WalkCase{"NinthSlotEmptyToo", "29", "Paikka nolla."},
        WalkCase{"TargetIsThePlaceItself", "21", "Paikka kolme."},
        WalkCase{"OtherKeysDoNothing", "xQ\r #\x1b", "Paikka nolla."},
        // An extended key is one key, never a digit: scan codes 50 and 49
        // (Alt-M, Alt-N) do nothing, and the digit after them is followed.
        WalkCase{"ExtendedKeysAreNoDigits", std::string("\0\x32\0\x31", 4), "Paikka nolla."},
        WalkCase{"DigitAfterExtendedKeys", std::string("\0H\0\x32\0P" "2", 7), "Paikka kolme."},
        // Target 1234 is no place of a game: it ends the game (GAME OVER,
        // whose first row is empty).
        WalkCase{"TargetOutsideTheRangeIsTheEnd", "22", ""}),
    CaseName());

// No place file exists, so the maker goes from the title straight to authoring place 0, without
// showing a place first.
TEST_F(MainLoopTest, ANewProjectStartsWithAuthoringPlaceZero) {
    ScriptRun run = runScript(projectLine(), [&] { runMaker(state); });
    EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
    // The frame is exactly as wide as its heading: 46 cells between corners on columns 17 and 64.
    EXPECT_EQ(screenRow(1), padded(std::string(16, ' ') + "╔" + repeated("═", 46) + "╗"));
    EXPECT_EQ(screenRow(2), padded("                ║Kuvaile mistä tilanteesta peli lähtee käyntiin║"));
    EXPECT_EQ(screenModel().cursorRow, 10);
    EXPECT_EQ(screenModel().cursorColumn, 2);
}

// The add row is not shown on a full place, but the 0 key can still be pressed; it must neither
// ask for a choice nor touch the file.
TEST_F(MainLoopTest, ZeroOnAFullPlaceChangesNothingAndShowsItAgain) {
    std::vector<std::string> choices;
    for (int i = 1; i <= 10; ++i) choices.push_back("Valinta " + std::to_string(i));
    std::string bytes = placeBytes({"Täysi paikka."}, choices, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    writePlaceFile(0, bytes);
    ScriptRun run = runScript(projectLine() + "0", [&] { runMaker(state); });
    EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded("Täysi paikka."));
    EXPECT_EQ(screenRow(13), padded("10)  Valinta 10"));
    EXPECT_EQ(screenRow(14), padded(""));  // no question box left on the screen
    EXPECT_EQ(screenRow(16), padded(""));
    EXPECT_EQ(placeFileBytes(0), bytes);
    EXPECT_EQ(state.currentPlace, 0);
}

// The end is decided by whether a file for 999 exists: with one, it is a place like the others;
// without one, the next test gets GAME OVER.
TEST_F(MainLoopTest, AFileFor999IsShownLikeAnyPlace) {
    writePlaceFile(0, placeBytes({"Alku."}, {"Loppuun."}, {999}));
    writePlaceFile(999, placeBytes({"Käsin tehty loppu."}, {"Alkuun."}, {0}));
    ScriptRun run = runScript(projectLine() + "1", [&] { runMaker(state); });
    EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded("Käsin tehty loppu."));
}

TEST_F(MainLoopTest, Missing999IsGameOverAndKeyAShowsPlaceZero) {
    writePlaceFile(0, placeBytes({"Alku."}, {"Loppuun."}, {999}));
    ScriptRun gameOver = runScript(projectLine() + "1", [&] { runMaker(state); });
    EXPECT_EQ(gameOver.stop, Stop::ScriptUsedUp);
    // Row 2 holds the top of the large GAME OVER letters, which is enough to recognise the screen.
    EXPECT_EQ(screenRow(2), padded("             ████       ███      █████         █████  ████████"));
    stopConsole();

    // A lower-case a here and an upper-case B below, so both letter cases of the answers are
    // covered between them.
    ScriptRun back = runScript(projectLine() + "1a", [&] { runMaker(state); });
    EXPECT_EQ(back.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded("Alku."));
    EXPECT_EQ(screenRow(4), padded("1)  Loppuun."));

    stopConsole();
    ScriptRun quit = runScript(projectLine() + "1B", [&] { runMaker(state); });
    EXPECT_EQ(quit.exitCode, 0);
}

struct OutsideCase {
    friend void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.target; }
    int target;       // the target as the place file has it
    int followedTo;   // where the maker goes, as a compiled game does
};

// GoogleTest allows only letters, digits and underscores in a parameter's name, so the minus sign
// is spelled out: -5 becomes "Minus5".
std::string outsideCaseName(const ::testing::TestParamInfo<OutsideCase>& param) {
    int target = param.param.target;
    return (target < 0 ? "Minus" : "") + std::to_string(target < 0 ? -target : target);
}

class OutsideTest : public MainLoopTest, public ::testing::WithParamInterface<OutsideCase> {};

// A target outside 0-999 ends the game, in the maker and in --play alike,
// as in every compiled game (the number's low 16 bits, as the compilers
// read it: 65537 is place 1). No file of the number is ever written.
TEST_P(OutsideTest, ATargetOutsideTheGameIsFollowedAsTheGamesFollowIt) {
    writePlaceFile(0, placeBytes({"Alku."}, {"Pois."}, {GetParam().target}));
    writePlaceFile(1, placeBytes({"Paikka yksi."}, {"Alkuun."}, {0}));
    // Both modes run on the same files, and the title is checked as well as the screen because it
    // gives the number of the place that was reached.
    for (bool play : {false, true}) {
        state.playOnly = play;
        ScriptRun run = runScript(projectLine() + "1", [&] { runMaker(state); });
        EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
        EXPECT_EQ(windowTitle(), "maker_screen_tests: " + dir.file("LUOLA") + ", paikka " +
                                     std::to_string(GetParam().followedTo));
        if (GetParam().followedTo == 999) {
            EXPECT_EQ(screenRow(2), padded("             ████       ███      █████         █████  ████████"));
        } else {
            EXPECT_EQ(screenRow(1), padded("Paikka yksi."));
        }
        stopConsole();
    }
    // Had the maker authored or saved the raw target, a file such as LUOLA.1000 would be here too.
    EXPECT_EQ(testing_support::directoryEntries(dir.path), (std::vector<std::string>{"LUOLA.0", "LUOLA.1"}));
}

// 65537 is 65536 + 1, so its low 16 bits give place 1. 99999 leaves 34463, or -31073 when read as
// signed; both lie outside 0-999, so it ends the game.
INSTANTIATE_TEST_SUITE_P(Targets, OutsideTest,
                         ::testing::Values(OutsideCase{-5, 999}, OutsideCase{-1, 999}, OutsideCase{1000, 999},
                                           OutsideCase{32767, 999}, OutsideCase{99999, 999},
                                           OutsideCase{65537, 1}),
                         outsideCaseName);

// Arriving at a place whose name a pipe or a folder takes: a notice says
// why, nothing is authored, and a key goes back to the place before.
TEST_F(MainLoopTest, APlaceThatCannotBeWrittenIsNotAuthored) {
    writePlaceFile(0, placeBytes({"Alku."}, {"Putkeen.", "Kansioon."}, {1, 2}));
    // Opening a pipe for writing blocks until something reads from it, so the maker has to find
    // out what the name is before it tries to write there.
    ASSERT_EQ(mkfifo(placePath(1).c_str(), 0644), 0);
    std::filesystem::create_directory(placePath(2));
    struct Case {
        std::string keys;
        std::string row1;
        std::string row2;
    } cases[] = {
        {"1", "Paikkaa 1 ei voi kirjoittaa:",
         "\"" + placePath(1) + "\" ei ole tavallinen tiedosto (se on putki, laite tai pistoke)."},
        {"2", "Paikkaa 2 ei voi kirjoittaa:", "\"" + placePath(2) + "\" on kansio, ei paikkatiedosto."},
        {"1x", "Alku.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ScriptRun run = runScript(projectLine() + c.keys, [&] { runMaker(state); });
        EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
        EXPECT_EQ(console_test::rowText(1), testing_support::cp437(c.row1));
        // The reason names the file, in as many rows as it takes.
        std::string reason = testing_support::cp437(c.row2);
        // The path of the temporary folder can push the reason past column 80, so rows 2 and 3 are
        // joined before comparing. For the case back in place 0 the reason is empty and this
        // compares nothing.
        EXPECT_EQ((console_test::rowCharacters(2) + console_test::rowText(3)).substr(0, reason.size()), reason);
        // One key leaves the notice waiting on the screen; in "1x" the x has answered it, and the
        // prompt must then be gone.
        bool notice = c.keys.size() == 1;
        EXPECT_EQ(console_test::screenText().find(testing_support::cp437("Paina jotain näppäintä, niin palaat paikkaan 0.")) !=
                      std::string::npos,
                  notice);
        stopConsole();
    }
}

// Authors two places, ends the game, comes back and adds a second choice through the browser, all
// in one script, so the files show that the steps fit together.
TEST_F(MainLoopTest, TheShortWalkOfANewProject) {
    std::string keys = projectLine();
    // Typed text is converted to code page 437, one byte a key, the form in which the maker reads
    // and saves it. The line with # ends the description.
    keys += testing_support::cp437("Olet luolan suulla.\rSisältä kuuluu ääniä.\r#\r");
    keys += testing_support::cp437("Mene sisään.\r") + "\r";  // Enter takes the suggestion 1
    keys += testing_support::cp437("Luola on pimeä.\r#\r");
    keys += testing_support::cp437("Sytytä tuli.\r") + "L";  // the end of the game
    keys += "A";                                              // back to place 0
    // 0 adds a choice to place 0 and P opens the browser there; 6 steps forward to place 1 and q
    // picks it. That is why both targets of place 0 are 1 below.
    keys += "0" + testing_support::cp437("Kurkista sisään.\r") + "P" + "6" + "q";
    ScriptRun run = runScript(keys, [&] { runMaker(state); });
    EXPECT_EQ(run.stop, Stop::ScriptUsedUp);

    EXPECT_EQ(placeFileBytes(0), placeBytes({"Olet luolan suulla.", "Sisältä kuuluu ääniä."},
                                            {"Mene sisään.", "Kurkista sisään."}, {1, 1}));
    EXPECT_EQ(placeFileBytes(1), placeBytes({"Luola on pimeä."}, {"Sytytä tuli."}, {999}));
    // L stores 999 as the target and goes to GAME OVER; it does not author a place 999.
    EXPECT_FALSE(placeOnDisk(999));
    EXPECT_EQ(state.currentPlace, 1);
    EXPECT_EQ(screenRow(1), padded("Luola on pimeä."));
    EXPECT_EQ(screenRow(4), padded("1)  Sytytä tuli."));
}

TEST_F(MainLoopTest, StoppedBeforeTheChoiceIsCompleteLeavesNoFile) {
    // The stops come after a description line, after the whole description, after the choice's
    // text and inside the browser before Q. A place is saved once its first choice has a target,
    // so none of them may leave a file.
    for (std::string stop : {std::string("Kesken.\r"), std::string("Kesken.\r#\r"),
                             std::string("Kesken.\r#\rValinta.\r"),
                             std::string("Kesken.\r#\rValinta.\rP66")}) {
        ScriptRun run = runScript(projectLine() + stop, [&] { runMaker(state); });
        EXPECT_EQ(run.stop, Stop::ScriptUsedUp) << stop;
        EXPECT_FALSE(placeOnDisk(0)) << stop;
        stopConsole();
    }
}

TEST_F(MainLoopTest, CtrlBreakInADescriptionEndsWith255AndNoFile) {
    // The byte 0x03 stands for Ctrl-Break in the script. It arrives in the middle of a line,
    // before anything has been saved.
    ScriptRun run = runScript(projectLine() + "Kesken j\x03", [&] { runMaker(state); });
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_FALSE(placeOnDisk(0));
}

}  // namespace
