// Revising a place: the editor of F2 and the file it writes, Esc, the
// removal of a place and the offer to bring it back, and F3.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/place_file.h"
#include "maker/maker.h"
#include "tests/support/child_run.h"
#include "tests/maker/maker_test_support.h"

using namespace maker_testing;
using testing_support::cp437;

namespace {


// Place 0 as the maker writes it: an empty description line is " ". The
// fields in their order: description lines 0-2, then target and text of
// choice 1 (3, 4), of choice 2 (5, 6) and of the free slot 3 (7, 8).
const std::vector<std::string> Description = {"Olet luolan suulla.", " ", "Sisältä kuuluu ääniä."};
const std::vector<std::string> Choices = {"Mene sisään.", "Juokse pois."};
// Place 0 in the bytes of its file. Tests that must leave the place alone compare the file with
// this string, so a change to Description or Choices moves their expected rows and columns as
// well.
const std::string Fixture = placeBytes(Description, Choices, {1, 999});

// Writes two places before each test: 0, with choices into 1 and 999, and 1, which leads back to
// 0. Place 999 gets no file here, so a test that wants to edit the end writes one itself.
class EditorTest : public MakerTest {
protected:
    void SetUp() override {
        MakerTest::SetUp();
        writePlaceFile(0, Fixture);
        writePlaceFile(1, placeBytes({"Luola."}, {"Takaisin."}, {0}));
    }
    // Types the project line first and then `keys`, turned from UTF-8 into code page 437 so that
    // letters such as ä arrive as one byte. Files stay on disk between two runs of one test, so a
    // later run meets what an earlier one wrote or removed.
    ScriptRun run(const std::string& keys) {
        return runScript(projectLine() + cp437(keys), [&] { runMaker(state); });
    }
};

// One editing session and the whole place expected in the file afterwards. `targets` runs parallel
// to `choices`, one number for each text in the same order.
struct EditCase {
    // GoogleTest finds this friend through the argument's type and prints the case by its name
    // instead of dumping the object's bytes.
    friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::string keys;  // between the F2 that opens the editor and the F2 that writes
    std::vector<std::string> description;
    std::vector<std::string> choices;
    std::vector<int> targets;
};

class EditWriteTest : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

// The cursor starts on field 0, column 1, so the keys of a case count their Downs from there:
// three reach the target of choice 1, eight the text of the free slot.
TEST_P(EditWriteTest, F2WritesThePlaceAsEdited) {
    const EditCase& c = GetParam();
    ScriptRun result = run(F2 + c.keys + F2);
    EXPECT_EQ(result.stop, Stop::ScriptUsedUp);
    // Both sides are turned into UTF-8 so that a mismatch prints readable Finnish letters; the
    // comparison still covers the whole file.
    EXPECT_EQ(testing_support::utf8(placeFileBytes(0)),
              testing_support::utf8(placeBytes(c.description, c.choices, c.targets)));
    // The place is shown again, as written.
    EXPECT_EQ(screenRow(1), padded(c.description.empty() || c.description[0] == " " ? "" : c.description[0]));
    // No key in these cases may be refused, not even one that finds nothing left to remove, such
    // as the last F4 on the only line.
    EXPECT_EQ(bellCount(), 0);
}

const std::string Line1 = Description[0];
const std::string Line3 = Description[2];

INSTANTIATE_TEST_SUITE_P(
    Keys, EditWriteTest,
    ::testing::Values(
        EditCase{"UntouchedIsWrittenAsItWas", "", Description, Choices, {1, 999}},
        EditCase{"CharactersGoInAtTheCursor", repeated(Right, 5) + "pimeän ",
                 {"Olet pimeän luolan suulla.", " ", Line3}, Choices, {1, 999}},
        EditCase{"BackspaceAndDelete", End + Bs + "!" + Home + Del + "o",
                 {"olet luolan suulla!", " ", Line3}, Choices, {1, 999}},
        EditCase{"EnterSplitsTheLineAtTheCursor", repeated(Right, 4) + Enter,
                 {"Olet", " luolan suulla.", " ", Line3}, Choices, {1, 999}},
        EditCase{"AnEmptyNewLineIsTheMakersBlank", End + Enter + Enter + "Uusi.",
                 {Line1, " ", "Uusi.", " ", Line3}, Choices, {1, 999}},
        EditCase{"BackspaceAtTheStartJoinsTheLineAbove", Down + Down + Bs, {Line1, Line3}, Choices, {1, 999}},
        EditCase{"DeleteAtTheEndJoinsTheLineBelow", End + Del, {Line1, Line3}, Choices, {1, 999}},
        EditCase{"F4RemovesADescriptionLine", F4, {" ", Line3}, Choices, {1, 999}},
        EditCase{"F4OnTheOnlyLineEmptiesIt", F4 + F4 + F4, {}, Choices, {1, 999}},
        EditCase{"LeftAtTheStartGoesToTheEndOfTheFieldBefore", Down + Down + Left + Left + "!",
                 {Line1 + "!", " ", Line3}, Choices, {1, 999}},
        EditCase{"AChoiceText", repeated(Down, 4) + End + " Heti.", Description, {"Mene sisään. Heti.", Choices[1]},
                 {1, 999}},
        EditCase{"ATargetByNumber", repeated(Down, 3) + End + Bs + "12", Description, Choices, {12, 999}},
        EditCase{"ATargetTakesThreeDigitsAtMost", repeated(Down, 3) + Del + "456", Description, Choices, {456, 999}},
        EditCase{"LOnATargetEndsTheGame", repeated(Down, 3) + "l", Description, Choices, {999, 999}},
        EditCase{"AnEmptyTargetIsPlaceZero", repeated(Down, 3) + Del, Description, Choices, {0, 999}},
        // Place 1 has a file and place 1 is a target: the free slot's
        // suggestion is 2.
        EditCase{"ANewChoiceInTheFreeSlotLeadsToTheSuggestion", repeated(Down, 8) + "Kurkista.", Description,
                 {Choices[0], Choices[1], "Kurkista."}, {1, 999, 2}},
        EditCase{"TwoNewChoicesGetTwoSuggestions", repeated(Down, 8) + "Yksi." + Enter + Enter + "Kaksi.", Description,
                 {Choices[0], Choices[1], "Yksi.", "Kaksi."}, {1, 999, 2, 3}},
        EditCase{"AFreeSlotWithoutTextIsNoChoice", repeated(Down, 7) + "7", Description, Choices, {1, 999}},
        EditCase{"RemovingAChoiceClosesUpTheSlots", repeated(Down, 3) + F4, Description, {Choices[1]}, {999}},
        EditCase{"RemovingTheLastChoiceFromItsText", repeated(Down, 6) + F4, Description, {Choices[0]}, {1}},
        EditCase{"AChoiceEmptiedAtTheEndIsNoChoice", repeated(Down, 6) + End + repeated(Bs, 12), Description, {Choices[0]},
                 {1}},
        EditCase{"PickedOnTheBrowser", repeated(Down, 5) + "P6q", Description, Choices, {1, 1}}),
    CaseName());

// Keys that the place would not keep: the bell, and the file as it was.
struct RefusedCase {
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::string keys;
};

class RefusedKeyTest : public EditorTest, public ::testing::WithParamInterface<RefusedCase> {};

// The place is at its limits: 15 lines, the first of 80 characters. The closing F2 writes whatever
// the editor holds, so equal bytes show that the refused key changed nothing in memory, not merely
// that nothing was saved.
TEST_P(RefusedKeyTest, TheBellRingsAndThePlaceKeepsItsLines) {
    std::vector<std::string> full(15);
    full[0] = std::string(80, 'a');
    for (int i = 1; i < 15; ++i) full[i] = "Rivi " + std::to_string(i + 1);
    const std::string bytes = placeBytes(full, {"Mene."}, {1});
    writePlaceFile(0, bytes);

    ScriptRun result = run(F2 + GetParam().keys + F2);
    EXPECT_EQ(result.stop, Stop::ScriptUsedUp);
    // Exactly one: each case has a single key to refuse, and the moves and deletions around it
    // must stay silent.
    EXPECT_EQ(bellCount(), 1);
    EXPECT_EQ(placeFileBytes(0), bytes);
}

// The 15 lines are fields 0 to 14, so 15 Downs reach the target of the only choice, which holds 1.
// In AFourthDigit the 2 and 3 make it 123, the 4 rings the bell, and two backspaces bring back 1,
// so the file can be compared unchanged.
INSTANTIATE_TEST_SUITE_P(Keys, RefusedKeyTest,
                         ::testing::Values(RefusedCase{"ACharacterPast80", End + "x"},
                                           RefusedCase{"ACharacterInTheMiddleOfAFullLine", Right + "x"},
                                           RefusedCase{"ASixteenthLine", Down + Enter},
                                           RefusedCase{"AJoinPast80", Down + Bs},
                                           RefusedCase{"ALetterOnATarget", repeated(Down, 15) + "x"},
                                           RefusedCase{"AFourthDigit", repeated(Down, 15) + End + "234" + Bs + Bs}),
                         CaseName());

TEST_F(EditorTest, TheScreenShowsThePlaceTheCursorAndTheKeys) {
    ASSERT_EQ(run(F2).stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded(" Paikan 0 muokkaus"));
    // The heading's text takes 22 columns and the 58 double lines fill the row to 80. The heading
    // of the choices divides up as 18 + 62.
    EXPECT_EQ(screenRow(2), "══ Kuvaus, 3/15 riviä " + repeated("═", 58));
    EXPECT_EQ(screenRow(3), padded(Line1));
    EXPECT_EQ(screenRow(4), padded(""));
    EXPECT_EQ(screenRow(5), padded(Line3));
    EXPECT_EQ(screenRow(6), "══ Valinnat, 2/10 " + repeated("═", 62));
    EXPECT_EQ(screenRow(7), padded("1) vie paikkaan 1"));
    EXPECT_EQ(screenRow(8), padded(Choices[0]));
    EXPECT_EQ(screenRow(9), padded("2) vie paikkaan 999 (pelin loppu)"));
    EXPECT_EQ(screenRow(10), padded(Choices[1]));
    EXPECT_EQ(screenRow(11), padded("3) uusi valinta, vie paikkaan 2"));
    EXPECT_EQ(screenRow(12), padded(""));
    // The position counts from 1, while 19 is the length of the line, so the two numbers differ by
    // design.
    EXPECT_EQ(screenRow(23), padded("Kuvauksen rivi 1/15, merkki 1, merkkejä 19/80"));
    EXPECT_EQ(screenRow(24), padded(" F2 Kirjoita  Esc Poistu kirjoittamatta  F4 Poista rivi  F8 Poista paikka"));
    EXPECT_EQ(screenRow(25), padded(" Nuolet, Home, End liikkuvat; Enter jakaa kuvausrivin; Backspace, Del poistavat"));

    EXPECT_EQ(rowAttributes(1), (AttributeRuns{{80, attribute(Yellow, Cyan)}}));
    EXPECT_EQ(rowAttributes(3), (AttributeRuns{{19, LightGreen}, {61, LightGray}}));
    // Runs are a length and a colour, and the lengths add up to 80: "1)" is 2 cells, " vie
    // paikkaan " 14, the target 1 and the blank rest 63.
    EXPECT_EQ(rowAttributes(7), (AttributeRuns{{2, LightMagenta}, {14, Cyan}, {1, Yellow}, {63, LightGray}}));
    EXPECT_EQ(rowAttributes(8), (AttributeRuns{{12, LightCyan}, {68, LightGray}}));
    EXPECT_EQ(rowAttributes(24), (AttributeRuns{{80, attribute(White, Blue)}}));
    // The bar stops at column 79 because a character written to the last cell of the screen would
    // scroll it.
    EXPECT_EQ(rowAttributes(25), (AttributeRuns{{79, attribute(White, Blue)}, {1, LightGray}}));
    console_test::expectCursor(1, 3);
}

TEST_F(EditorTest, TheCursorFollowsTheFieldItIsOn) {
    // The end of choice 2's target, then the end of its text.
    ASSERT_EQ(run(F2 + repeated(Down, 5) + End).stop, Stop::ScriptUsedUp);
    // Column first, then row. "2) vie paikkaan " takes 16 columns and 999 the next three, so the
    // end of the field is column 20.
    console_test::expectCursor(20, 9);
    EXPECT_EQ(screenRow(23), padded("Valinnan 2 kohde: numero 0-999, L = pelin loppu (999), P = valitse selaimesta"));
    stopConsole();
    ASSERT_EQ(run(F2 + repeated(Down, 6) + End).stop, Stop::ScriptUsedUp);
    console_test::expectCursor(13, 10);
    EXPECT_EQ(screenRow(23), padded("Valinta 2, merkki 13, merkkejä 12/80"));
}

// With both headings this place needs 2 + 15 + 20 = 37 rows, but only rows 2 to 22 lie between the
// title and the message row.
TEST_F(EditorTest, AFullPlaceScrollsToKeepTheCursorInView) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 15; ++i) lines.push_back("Rivi " + std::to_string(i));
    std::vector<std::string> choices;
    for (int i = 1; i <= 10; ++i) choices.push_back("Valinta " + std::to_string(i));
    writePlaceFile(0, placeBytes(lines, choices, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // The text of choice 10 is the last of 35 fields.
    ASSERT_EQ(run(F2 + repeated(Down, 40)).stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(22), padded("Valinta 10"));
    EXPECT_EQ(screenRow(21), padded("10) vie paikkaan 10"));
    console_test::expectCursor(1, 22);
    stopConsole();

    // Back at the top, the heading comes into view with the first line.
    ASSERT_EQ(run(F2 + repeated(Down, 40) + repeated(Up, 40)).stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(2), "══ Kuvaus, 15/15 riviä " + repeated("═", 57));
    EXPECT_EQ(screenRow(3), padded("Rivi 1"));
    console_test::expectCursor(1, 3);
}

// The script has no answer after Esc, so seeing the place again means that no question was asked.
TEST_F(EditorTest, EscLeavesAnUntouchedPlaceAtOnce) {
    ASSERT_EQ(run(F2 + Esc).stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded(Line1));
    EXPECT_EQ(placeFileBytes(0), Fixture);
}

// The editor of a test, run in a child whose files may not grow past 40
// bytes: the write of F2 fails as on a full disk. The screen goes to the
// output.
std::string gEditKeys;
// The function run in the child takes no arguments, so the test hands over its state, keys and
// project line through these globals, set before the child starts.
MakerState* gEditState = nullptr;
std::string gEditProjectLine;
// Runs in the child, where the exit code reports to the test: 0 when the keys ran out as expected,
// 200 for any other stop. The screen is printed in its raw code page 437 bytes, so the test has to
// search it with cp437() texts.
void editOnAFullDisk() {
    child_run::limitFileSize(40);
    ScriptRun run = runScript(gEditProjectLine + cp437(gEditKeys), [] { runMaker(*gEditState); });
    std::fputs(console_test::screenText().c_str(), stdout);
    endProgram(run.stop == Stop::ScriptUsedUp ? 0 : 200);
}

TEST_F(EditorTest, AFailedWriteKeepsTheEditsWithTheCause) {
    gEditKeys = F2 + "x" + F2;
    gEditState = &state;
    gEditProjectLine = projectLine();
    child_run::Outcome outcome = child_run::run(editOnAFullDisk);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    // Still in the editor, the typed "x" on the screen, the cause below it.
    EXPECT_NE(outcome.output.find(cp437("x" + Line1)), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find(cp437("Ei kirjoitettu: levy on täynnä")), std::string::npos) << outcome.output;
    // The failed write must leave the old file whole, neither cut short nor half replaced.
    EXPECT_EQ(placeFileBytes(0), Fixture);
    // An exact listing, so a partial or temporary file left behind by the failed write would show
    // here.
    EXPECT_EQ(testing_support::directoryEntries(dir.path), (std::vector<std::string>{"LUOLA.0", "LUOLA.1"}));
}

TEST_F(EditorTest, EscOnAChangedPlaceAsksFirst) {
    ASSERT_EQ(run(F2 + "x" + Esc).stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(23), padded("Muutoksia ei ole kirjoitettu. Poistutaanko kirjoittamatta?  K = kyllä, muu = ei"));
    stopConsole();

    // K leaves without writing.
    ASSERT_EQ(run(F2 + "x" + Esc + "k").stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded(Line1));
    EXPECT_EQ(placeFileBytes(0), Fixture);
    stopConsole();

    // Any other key goes on editing, the change kept.
    ASSERT_EQ(run(F2 + "x" + Esc + "e" + F2).stop, Stop::ScriptUsedUp);
    // The "e" is used up as the answer and does not end up in the text: the line begins with "x"
    // alone.
    EXPECT_EQ(placeFileBytes(0), placeBytes({"x" + Line1, " ", Line3}, Choices, {1, 999}));
}

TEST_F(EditorTest, RemovingAPlaceListsTheChoicesIntoItAndKeepsItsFile) {
    // Neither place 0 nor place 1 leads to place 2, so listing its choices takes a search of the
    // place files, not of the places visited. Its second choice goes to 0 and must be left out,
    // while the others keep their own numbers, 1 and 3.
    writePlaceFile(2, placeBytes({"Toinen."}, {"Luolaan.", "Alkuun.", "Luolaan taas."}, {1, 0, 1}));
    const std::string place1 = placeFileBytes(1);

    // "1" follows choice 1 from place 0 into place 1, so the editor and the removal work on place
    // 1.
    ASSERT_EQ(run("1" + F2 + F8).stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded(" Paikan 1 poisto"));
    EXPECT_EQ(screenRow(3), padded("Nämä valinnat vievät paikkaan 1; poiston jälkeen maker kysyy sitä uudestaan:"));
    EXPECT_EQ(screenRow(5), padded("  paikka 0, valinta 1: Mene sisään."));
    EXPECT_EQ(screenRow(6), padded("  paikka 2, valinta 1: Luolaan."));
    EXPECT_EQ(screenRow(7), padded("  paikka 2, valinta 3: Luolaan taas."));
    EXPECT_EQ(screenRow(8), padded(""));
    EXPECT_EQ(screenRow(24), padded("Poistetaanko paikka 1?  K = kyllä, muu näppäin = ei"));
    stopConsole();

    // Any key but K: back in the editor, nothing moved.
    ASSERT_EQ(run("1" + F2 + F8 + "e").stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded(" Paikan 1 muokkaus"));
    EXPECT_EQ(placeFileBytes(1), place1);
    stopConsole();

    ASSERT_EQ(run("1" + F2 + F8 + "k").stop, Stop::ScriptUsedUp);
    EXPECT_FALSE(placeOnDisk(1));
    EXPECT_EQ(testing_support::readBytes(placePath(1) + ".poistettu"), place1);
    EXPECT_EQ(state.currentPlace, 0);
    EXPECT_EQ(screenRow(1), padded(Line1));
}

TEST_F(EditorTest, PlaceZeroAndTheEndCannotBeRemoved) {
    writePlaceFile(999, placeBytes({"Loppu."}, {"Alkuun."}, {0}));
    // The "k" would be a yes if the removal were asked about. Here it is the key that dismisses
    // the refusal, after which the editor is back.
    for (const std::string& keys : {F2 + F8 + "k", "2" + F2 + F8 + "k"}) {
        ASSERT_EQ(run(keys).stop, Stop::ScriptUsedUp);
        EXPECT_EQ(screenRow(1), padded(state.currentPlace == 0 ? " Paikan 0 muokkaus" : " Paikan 999 muokkaus"));
        stopConsole();
    }
    EXPECT_EQ(placeFileBytes(0), Fixture);
    EXPECT_TRUE(placeOnDisk(999));
    // No ".poistettu" name in the listing: the refusal comes before anything is moved aside.
    EXPECT_EQ(testing_support::directoryEntries(dir.path),
              (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "LUOLA.999"}));
}

TEST_F(EditorTest, ARemovedPlaceIsOfferedBackOnArrival) {
    const std::string place1 = placeFileBytes(1);
    ASSERT_EQ(run("1" + F2 + F8 + "k" + "1").stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded(" Paikka 1 on poistettu"));
    EXPECT_EQ(screenRow(4), padded("  " + placePath(1) + ".poistettu"));
    EXPECT_EQ(screenRow(7), padded("Luola."));
    EXPECT_EQ(screenRow(24), padded("Tuodaanko paikka takaisin?  K = kyllä, muu näppäin = kirjoita paikka alusta"));
    stopConsole();

    // K: the place is back as it was, and shown.
    ASSERT_EQ(run("1k").stop, Stop::ScriptUsedUp);
    EXPECT_EQ(placeFileBytes(1), place1);
    EXPECT_FALSE(std::filesystem::exists(placePath(1) + ".poistettu"));
    EXPECT_EQ(screenRow(1), padded("Luola."));
    stopConsole();

    // Another key: the place is authored anew, and the copy stays.
    ASSERT_EQ(run("1" + F2 + F8 + "k" + "1e").stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(2), padded("                    ║  No mitä nyt tapahtuu ??    ║"));
    EXPECT_TRUE(std::filesystem::exists(placePath(1) + ".poistettu"));
}

// F3 on a place screen: a number, then Enter.
struct GoToCase {
    friend void PrintTo(const GoToCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::string keys;  // after F3
    int row;
    std::string text;  // on that row when the keys have run out
};

class GoToTest : public EditorTest, public ::testing::WithParamInterface<GoToCase> {};

// Place 0 is on the screen when F3 is pressed, so a cancelled question is recognised by its first
// line on row 1.
TEST_P(GoToTest, F3GoesToThePlaceTyped) {
    ASSERT_EQ(run(F3 + GetParam().keys).stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(GetParam().row), padded(GetParam().text));
}

// In "0011" the fourth digit is dropped and 001 means place 1; had it been taken, the number would
// be 11, a place without a file. Enter on an empty field cancels here because place 0 has no tenth
// choice. Place 999 has no file either, yet it gives the game-over screen and not the authoring
// one.
INSTANTIATE_TEST_SUITE_P(
    Keys, GoToTest,
    ::testing::Values(GoToCase{"AnExistingPlaceIsShown", "1\r", 1, "Luola."},
                      GoToCase{"AMissingPlaceIsAuthored", "5\r", 2, "                    ║  No mitä nyt tapahtuu ??    ║"},
                      GoToCase{"TheEndIsGameOver", "999\r", 2,
                               "             ████       ███      █████         █████  ████████"},
                      GoToCase{"EscCancels", "1\x1b", 1, Line1},
                      GoToCase{"EnterOnNothingCancels", "\r", 1, Line1},
                      GoToCase{"TheCancelledQuestionIsGone", "1\x1b", 25, ""},
                      GoToCase{"OnlyDigitsAreTaken", "x1\r", 1, "Luola."},
                      GoToCase{"ThreeDigitsAtMost", "0011\r", 1, "Luola."}),
    CaseName());

TEST_F(EditorTest, TheQuestionOfF3IsOnTheBottomRow) {
    ASSERT_EQ(run(F3 + "12").stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded(Line1));
    EXPECT_EQ(screenRow(25), padded(" Mene paikkaan: 12   Enter menee, Esc peruu"));
    EXPECT_EQ(rowAttributes(25), (AttributeRuns{{79, attribute(Yellow, Cyan)}, {1, LightGray}}));
    // " Mene paikkaan: " takes 16 columns and the two digits 17 and 18, so the next digit would go
    // to column 19.
    console_test::expectCursor(19, 25);
}

// The first nine choices lead to place 0 and the tenth to place 1, so arriving at "Luola." can
// only come from choice 10.
TEST_F(EditorTest, EnterAloneOnF3FollowsChoiceTen) {
    std::vector<std::string> choices;
    for (int i = 1; i <= 10; ++i) choices.push_back("Valinta " + std::to_string(i));
    writePlaceFile(0, placeBytes({"Täysi."}, choices, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    ASSERT_EQ(run(F3).stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(25), padded(" Mene paikkaan:      Enter menee, Esc peruu, pelkkä Enter: valinta 10 (1)"));
    stopConsole();
    ASSERT_EQ(run(F3 + "\r").stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded("Luola."));
}

}  // namespace
