// maker --play: the walk of a player. The place screens have no row for
// adding a choice, a choice into an unwritten place shows a notice and
// stays, and nothing is ever written.
#include <gtest/gtest.h>

#include "game/place_file.h"
#include "maker/maker.h"
#include "tests/maker/maker_test_support.h"

using namespace maker_testing;

namespace {

// Plays a project of two places and compares the directory with its starting state after each
// test, so a test fails if play writes, adds or removes a file, whatever else it checks.
class PlayTest : public MakerTest {
protected:
    void SetUp() override {
        MakerTest::SetUp();
        state.playOnly = true;
        // The three choices cover the three kinds of target: a written place (1), a place without
        // a file (7) and the end (999).
        writePlaceFile(0, placeBytes({"Alku."}, {"Luolaan.", "Kirjoittamatta.", "Loppuun."}, {1, 7, 999}));
        // Only the first and the tenth slot have text. The empty ones have target 0, so following
        // one by mistake would show "Alku." instead of "Luola.".
        std::vector<std::string> choices(10, "");
        choices[0] = "Takaisin.";
        choices[9] = "Kymmenes.";
        writePlaceFile(1, placeBytes({"Luola."}, choices, {0, 0, 0, 0, 0, 0, 0, 0, 0, 999}));
        // Taken after both places are written, or the comparison in TearDown would report them as
        // new files.
        before = testing_support::directoryEntries(dir.path);
        for (int n : {0, 1}) bytesBefore.push_back(placeFileBytes(n));
    }
    void TearDown() override {
        // The listing shows added or removed files; the bytes show a place rewritten under its own
        // name.
        EXPECT_EQ(testing_support::directoryEntries(dir.path), before);
        for (int n : {0, 1}) EXPECT_EQ(placeFileBytes(n), bytesBefore[n]) << n;
        MakerTest::TearDown();
    }

    std::vector<std::string> before;
    std::vector<std::string> bytesBefore;
};

// The script ends after the project line, so the screen is left as it stands when place 0 waits
// for a key.
TEST_F(PlayTest, ThePlaceScreenHasNoRowForAddingAChoice) {
    ScriptRun run = runScript(projectLine(), [&] { runMaker(state); });
    EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded("Alku."));
    EXPECT_EQ(screenRow(4), padded("1)  Luolaan."));
    EXPECT_EQ(screenRow(6), padded("3)  Loppuun."));
    for (int row = 7; row <= 25; ++row) EXPECT_EQ(screenRow(row), padded("")) << row;
    // "3)  Loppuun." is 12 characters long, so the cursor waits in column 13, right behind the
    // last choice.
    console_test::expectCursor(13, 6);
}

struct PlayCase {
    friend void PrintTo(const PlayCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::string keys;     // after the project line
    std::string row1;     // row 1 when the keys have run out
    std::string row7;     // row 7 then
};

class PlayWalkTest : public PlayTest, public ::testing::WithParamInterface<PlayCase> {};

const std::string Unwritten7 = "Paikkaa 7 ei ole vielä kirjoitettu.";

// Row 1 tells which place is shown, and row 7 whether the notice, the GAME OVER lettering or
// nothing stands below it.
TEST_P(PlayWalkTest, DigitsFollowWrittenPlacesOnly) {
    ScriptRun run = runScript(projectLine() + GetParam().keys, [&] { runMaker(state); });
    EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded(GetParam().row1));
    EXPECT_EQ(screenRow(7), padded(GetParam().row7));
}

// Keys run from place 0: "12" goes to place 1 and stays there, while "21" gets the notice first
// and then moves. Strings with a zero byte need their length given, as they would otherwise end at
// that byte.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlayWalkTest,
    ::testing::Values(
        PlayCase{"FollowsAChoice", "1", "Luola.", ""},
        PlayCase{"BackAgain", "11", "Alku.", ""},
        PlayCase{"ZeroAddsNothing", "0", "Alku.", ""},
        PlayCase{"UnwrittenPlaceShowsANoticeAndStays", "2", "Alku.", Unwritten7},
        PlayCase{"TheNoticeStaysOnItsRow", "22x", "Alku.", Unwritten7},
        PlayCase{"AfterTheNoticeTheWalkGoesOn", "21", "Luola.", ""},
        // Place 1: slot 2 is empty (its target 0 is not followed); 0 is
        // choice 10, which ends the game.
        PlayCase{"AnEmptySlotIsNoChoice", "12", "Luola.", ""},
        PlayCase{"ZeroFollowsChoiceTen", "10", "", "              ████  ██        ██ ███      ██     ███  ████████"},
        PlayCase{"TheEndIsGameOver", "3", "", "              ████  ██        ██ ███      ██     ███  ████████"},
        PlayCase{"KeyAGoesBackToTheStart", "3a", "Alku.", ""},
        PlayCase{"ExtendedKeysAreNoDigits", std::string("\0\x31\0\x32", 4), "Alku.", ""},
        // F2 edits nothing; F3 goes to a written place or the end, and an
        // unwritten one shows the notice.
        PlayCase{"F2EditsNothing", std::string("\0<", 2), "Alku.", ""},
        PlayCase{"F3ToAWrittenPlace", std::string("\0=", 2) + "1\r", "Luola.", ""},
        PlayCase{"F3ToAnUnwrittenPlaceShowsTheNotice", std::string("\0=", 2) + "7\r", "Alku.", Unwritten7},
        PlayCase{"F3ToTheEndIsGameOver", std::string("\0=", 2) + "999\r", "",
                 "              ████  ██        ██ ███      ██     ███  ████████"}),
    CaseName());

TEST_F(PlayTest, TheNoticeIsRedOnTheRowBelowTheChoices) {
    ScriptRun run = runScript(projectLine() + "2", [&] { runMaker(state); });
    EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
    // The notice has 35 characters, but the red runs on to column 79; only the last column keeps
    // the normal colour.
    EXPECT_EQ(rowAttributes(7), (AttributeRuns{{79, Red}, {1, LightGray}}));
    // The current attribute must be back to normal, or text written later would turn red too.
    EXPECT_EQ(screenModel().attribute, LightGray);
}

// Here the maker ends by itself with code 0, instead of stopping because the script has run out.
TEST_F(PlayTest, KeyBOnGameOverEnds) {
    ScriptRun run = runScript(projectLine() + "3b", [&] { runMaker(state); });
    EXPECT_EQ(run.exitCode, 0);
}

// No file of this name is in the directory. The run must end with 1, and the check in TearDown
// shows that no place 0 was started for it.
TEST_F(PlayTest, AProjectWithoutPlaceZeroHasNothingToPlay) {
    ScriptRun run = runScript(dir.file("TYHJA") + "\r", [&] { runMaker(state); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(screenRow(1), padded("Projektissa ei ole paikkaa 0: pelattavaa ei ole."));
}

}  // namespace
