// Writing a new place: the authoring screen, the description entry, the
// choice prompt, the transition box and the place file that results.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "game/place_file.h"
#include "maker/maker.h"
#include "tests/maker/maker_test_support.h"

using namespace maker_testing;
using testing_support::cp437;

namespace {

// A blinking cell has an attribute number of its own, so a run that has the right colour but does
// not blink fails the comparison.
constexpr int BlinkingLightRed = attribute(LightRed, Black, true);
constexpr int BlinkingLightGreen = attribute(LightGreen, Black, true);

// One column short of the 80-column row: column 80 stays blank, and padded() fills it for the
// comparison.
const std::string Blocks79 = repeated("■", 79);
// 1 + 76 + 1 = 78 columns: the right edge of the writing rows stands one column inside the end of
// the 79-block rows above and below. That is why these rows have a run of 78 and the bottom edge
// one of 79.
const std::string FrameRow = "■" + std::string(76, ' ') + "■";

class AuthoringTest : public MakerTest {};

// The script is empty, so authorPlace draws its screen and stops at the first key it asks for.
// What the test reads is the state just before the author types.
TEST_F(AuthoringTest, StartPlaceScreenWithBoxInstructionsAndFrame) {
    ScriptRun run = runScript("", [&] {
        clearScreen();
        authorPlace(state);
    });
    ASSERT_EQ(run.stop, Stop::ScriptUsedUp);

    const std::string indent(16, ' ');
    EXPECT_EQ(screenRow(1), padded(indent + "╔" + repeated("═", 46) + "╗"));
    EXPECT_EQ(screenRow(2), padded(indent + "║Kuvaile mistä tilanteesta peli lähtee käyntiin║"));
    EXPECT_EQ(screenRow(3), padded(indent + "║        Esim heräät aamulla kotoasi           ║"));
    EXPECT_EQ(screenRow(4), padded(indent + "╚" + repeated("═", 46) + "╝"));
    EXPECT_EQ(screenRow(5), padded(""));
    EXPECT_EQ(screenRow(6), padded(Blocks79));
    EXPECT_EQ(screenRow(7), padded("■■■■■■■■■■Kirjoita tähän ja muista painaa Entteriä aina ennen rivin loppua■■■■■"));
    EXPECT_EQ(screenRow(8), padded("■■■  Ja kun olet kirjoittanut tarpeeksi paina Entteriä ja kirjoita # merkkiä ■■"));
    EXPECT_EQ(screenRow(9), padded(Blocks79));
    for (int row = 10; row <= 24; ++row) EXPECT_EQ(screenRow(row), padded(FrameRow)) << row;
    EXPECT_EQ(screenRow(25), padded(Blocks79));

    // The indent is coloured together with the box: 16 blanks + 48 box columns = 64 red cells, and
    // the last 16 cells keep the grey of the cleared screen.
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(rowAttributes(row), (AttributeRuns{{64, Red}, {16, LightGray}})) << row;
    // The top of the frame, rows 6 to 8, is still grey; cyan begins only with row 9.
    for (int row = 5; row <= 8; ++row) EXPECT_EQ(rowAttributes(row), (AttributeRuns{{80, LightGray}})) << row;
    EXPECT_EQ(rowAttributes(9), (AttributeRuns{{79, Cyan}, {1, LightGray}}));
    for (int row = 10; row <= 24; ++row) EXPECT_EQ(rowAttributes(row), (AttributeRuns{{78, Cyan}, {2, LightGray}})) << row;
    EXPECT_EQ(rowAttributes(25), (AttributeRuns{{79, Cyan}, {1, LightGray}}));

    // The description is typed inside the frame, in light green.
    EXPECT_EQ(screenModel().cursorColumn, 2);
    EXPECT_EQ(screenModel().cursorRow, 10);
    EXPECT_EQ(screenModel().attribute, LightGreen);
}

// Any other number than the start place 0 gets this heading. Its box is one row lower than that of
// the start place, yet the frame stays where it was: the blocks begin on row 6 and the typing on
// row 10 in both cases.
TEST_F(AuthoringTest, OtherPlacesGetTheHeadingBox) {
    state.currentPlace = 3;
    ScriptRun run = runScript("", [&] {
        clearScreen();
        authorPlace(state);
    });
    ASSERT_EQ(run.stop, Stop::ScriptUsedUp);
    const std::string indent(20, ' ');
    EXPECT_EQ(screenRow(1), padded(indent + "╔" + repeated("═", 29) + "╗"));
    EXPECT_EQ(screenRow(2), padded(indent + "║  No mitä nyt tapahtuu ??    ║"));
    EXPECT_EQ(screenRow(3), padded(indent + "╚" + repeated("═", 29) + "╝"));
    EXPECT_EQ(screenRow(4), padded(""));
    EXPECT_EQ(screenRow(6), padded(Blocks79));
    // 20 blanks of indent + 31 box columns = 51.
    EXPECT_EQ(rowAttributes(2), (AttributeRuns{{51, Red}, {29, LightGray}}));
    // The row below the box looks empty, but its first cell is red. Only the attributes show it,
    // as the text of the row is blank either way.
    EXPECT_EQ(rowAttributes(4), (AttributeRuns{{1, Red}, {79, LightGray}}));
    EXPECT_EQ(screenModel().cursorRow, 10);
}

TEST_F(AuthoringTest, DescriptionLinesAreTypedFromColumnTwoInsideTheFrame) {
    const std::vector<std::string> lines = {"Ensimmäinen rivi.", "Toinen rivi.", "Kolmas."};
    ScriptRun run = runScript(cp437(lines[0] + "\r" + lines[1] + "\r" + lines[2] + "\r"), [&] {
        clearScreen();
        authorPlace(state);
    });
    ASSERT_EQ(run.stop, Stop::ScriptUsedUp);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = 10 + static_cast<int>(i);
        // The length is counted in code page 437, where a letter is one byte and one column.
        // "Ensimmäinen rivi." is 17 there but 18 bytes in UTF-8, which would put the right edge
        // one column off.
        const int length = static_cast<int>(cp437(lines[i]).size());
        EXPECT_EQ(screenRow(row), padded("■" + lines[i] + std::string(static_cast<std::size_t>(76 - length), ' ') + "■"))
            << row;
        // Typing replaces the blanks of the frame and leaves its edges alone. For the 17 letters
        // of the first line: 1 cyan for the left edge, 17 light green, 60 cyan (59 blanks and the
        // right edge), 2 grey, 80 in all.
        EXPECT_EQ(rowAttributes(row), (AttributeRuns{{1, Cyan}, {length, LightGreen}, {77 - length, Cyan}, {2, LightGray}}))
            << row;
    }
    EXPECT_EQ(screenRow(13), padded(FrameRow));
    EXPECT_EQ(screenModel().cursorColumn, 2);
    EXPECT_EQ(screenModel().cursorRow, 13);
}

// "0" on place 0, a short place that leaves the screen unscrolled, and the
// choice "Uusi.": the question box stands on rows 6 to 10, the transition
// box on rows 12 to 21.
class ShortPlaceChoiceTest : public AuthoringTest {
protected:
    // Goes through runMaker, so the place is shown first and "0" picks the line that adds a
    // choice. The script ends after the choice text, which leaves the maker waiting at the
    // transition box with both boxes on the screen.
    void addChoiceToAShortPlace() {
        writePlaceFile(0, placeBytes({"Lyhyt paikka."}, {"Mene."}, {1}));
        ScriptRun run = runScript(projectLine() + "0Uusi.\r", [&] { runMaker(state); });
        ASSERT_EQ(run.stop, Stop::ScriptUsedUp);
        // The rows that the tests of this fixture count from depend on this line standing on row
        // 5; a change in how the place is shown is caught here first.
        ASSERT_EQ(screenRow(5), padded("0) HEI!! Mul on idea mitä tässä vois vielä tehdä"));
    }
};

TEST_F(ShortPlaceChoiceTest, QuestionBoxInRed) {
    addChoiceToAShortPlace();
    const std::string indent(18, ' ');
    EXPECT_EQ(screenRow(6), padded(""));
    EXPECT_EQ(screenRow(7), padded(indent + "╔" + repeated("═", 31) + "╗"));
    EXPECT_EQ(screenRow(8), padded(indent + "║    No, mitä sitten teet  ?    ║"));
    EXPECT_EQ(screenRow(9), padded(indent + "╚" + repeated("═", 31) + "╝"));
    EXPECT_EQ(screenRow(10), padded(""));
    EXPECT_EQ(screenRow(11), padded("Uusi."));
    // 18 blanks of indent + 33 box columns = 51 red cells.
    for (int row = 7; row <= 9; ++row) EXPECT_EQ(rowAttributes(row), (AttributeRuns{{51, Red}, {29, LightGray}})) << row;
    EXPECT_EQ(rowAttributes(10), (AttributeRuns{{80, LightGray}}));
    EXPECT_EQ(rowAttributes(11), (AttributeRuns{{5, LightCyan}, {75, LightGray}}));
}

TEST_F(ShortPlaceChoiceTest, SuggestionStandsFiveRowsAboveTheBoxEnd) {
    addChoiceToAShortPlace();
    const std::string indent(17, ' ');
    // Kept in code page 437 so that an index into the string is a screen column less one; in UTF-8
    // the box character would shift the digit.
    std::string koneRow = cp437(indent + "║    Kone ehdottaa:    Paikaa               ║");
    // The suggestion is 1 although "Mene." already leads there: what counts is that place 1 has no
    // file, not whether a choice points to it.
    koneRow.replace(38, 1, "1");
    EXPECT_EQ(screenRow(15), padded(indent + "╔" + repeated("═", 43) + "╗"));
    EXPECT_EQ(screenRow(16), padded(indent + "║    Minkätyyppisen siirtymisen haluan      ║"));
    EXPECT_EQ(screenRow(17), padded(testing_support::utf8(koneRow)));
    // 38 cells of indent and box, the blinking digit in column 39, then 23 more up to the right
    // edge in column 62.
    EXPECT_EQ(rowAttributes(17), (AttributeRuns{{38, Red}, {1, BlinkingLightRed}, {23, Red}, {18, LightGray}}));
    // The joints stand under the sides of the upper box, in columns 18 and 62, and the whole line
    // is 79 columns wide.
    EXPECT_EQ(screenRow(18), padded("╔" + repeated("═", 16) + "╩" + repeated("═", 43) + "╩" + repeated("═", 16) + "╗"));
    // This text fills all 79 columns, so its closing bracket stands where the row below has the
    // right edge of the box.
    EXPECT_EQ(screenRow(19), padded("║L=LOPETUS | P=Haluan suorituksen siirtyvään haluamaani paikkaan(paluusuoritus)"));
    EXPECT_EQ(screenRow(20), padded("║         Muut napit = Sopii (oletus) (Suoraa suoritusta)" + std::string(21, ' ') + "║"));
    EXPECT_EQ(screenRow(21), padded("╚" + repeated("═", 77) + "╝"));
    EXPECT_EQ(screenRow(22), padded(""));
}

// The rows of the transition box as they stand after the choice "Mene."
// of a place whose description is only "#": the screen has scrolled by
// four rows, so the box is on rows 18 to 24.
struct SuggestionCase {
    // GoogleTest finds this function through the type of the parameter and prints the name in its
    // messages; without it a failing case would be shown as raw bytes.
    friend void PrintTo(const SuggestionCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // 1 writes no file, and 100 writes places 1 to 99. The lowest free number is then the value
    // itself, as place 0 is the one being written.
    int filesFrom1;  // places 1 to filesFrom1 - 1 on disk
    std::string number;
};

class TransitionBoxTest : public AuthoringTest, public ::testing::WithParamInterface<SuggestionCase> {};

TEST_P(TransitionBoxTest, SuggestionBlinksInTheGapAfterKoneEhdottaa) {
    for (int n = 1; n < GetParam().filesFrom1; ++n) writePlaceFile(n, placeBytes({}, {"x"}, {}));
    // The lone "#" ends the description at once, and the script runs out when the transition key
    // is asked for.
    ScriptRun run = runScript("#\rMene.\r", [&] {
        clearScreen();
        authorPlace(state);
    });
    ASSERT_EQ(run.stop, Stop::ScriptUsedUp);

    const std::string& number = GetParam().number;
    std::string koneRow = cp437(std::string(17, ' ') + "║    Kone ehdottaa:    Paikaa               ║");
    // The number is written over the finished row from column 39 on. One digit leaves a blank
    // before "Paikaa"; "100" takes the two remaining blanks and the "P" as well, so the row keeps
    // its width whatever the number.
    koneRow.replace(38, number.size(), number);

    // Rows 8 to 20 were rows 12 to 24 of the writing frame, whose right
    // edge still stands in column 78.
    auto framed = [](const std::string& text) {
        std::string bytes = cp437(text);
        // The padding is done on code page 437 bytes, one for each column, so that the edge lands
        // in column 78 also after frame characters and Finnish letters.
        bytes.resize(77, ' ');
        return testing_support::utf8(bytes) + "■  ";
    };
    EXPECT_EQ(screenRow(8), framed(std::string(23, ' ') + repeated("■", 8) + " Selvä " + repeated("■", 8)));
    // 23 blanks, 8 blocks, the 7 columns of " Selvä " and 8 blocks make 46 blinking cells; the
    // other 32, up to the frame's edge in column 78, keep their cyan.
    EXPECT_EQ(rowAttributes(8), (AttributeRuns{{46, BlinkingLightGreen}, {32, Cyan}, {2, LightGray}}));
    EXPECT_EQ(screenRow(14), framed("Mene."));
    EXPECT_EQ(rowAttributes(14).at(0), (std::pair<int, int>{5, LightCyan}));
    EXPECT_EQ(screenRow(18), framed(std::string(17, ' ') + "╔" + repeated("═", 43) + "╗"));
    EXPECT_EQ(screenRow(19), framed(std::string(17, ' ') + "║    Minkätyyppisen siirtymisen haluan      ║"));
    EXPECT_EQ(screenRow(20), framed(testing_support::utf8(koneRow)));
    // This row was row 25, the bottom edge of the frame. The box line is just as wide, 79 columns,
    // and covers it wholly, so from here on no edge shows in column 78.
    EXPECT_EQ(screenRow(21), padded("╔" + repeated("═", 16) + "╩" + repeated("═", 43) + "╩" + repeated("═", 16) + "╗"));
    EXPECT_EQ(screenRow(22), padded("║L=LOPETUS | P=Haluan suorituksen siirtyvään haluamaani paikkaan(paluusuoritus)"));
    EXPECT_EQ(screenRow(23), padded("║         Muut napit = Sopii (oletus) (Suoraa suoritusta)" + std::string(21, ' ') + "║"));
    EXPECT_EQ(screenRow(24), padded("╚" + repeated("═", 77) + "╝"));

    const int digits = static_cast<int>(number.size());
    // The digits take their cells from the red part: 38 + 24 = 62 columns of indent and box for
    // any number, then 16 cyan cells of the old frame row.
    EXPECT_EQ(rowAttributes(20),
              (AttributeRuns{{38, Red}, {digits, BlinkingLightRed}, {24 - digits, Red}, {16, Cyan}, {2, LightGray}}));
    // Only the second run is checked: the text after the left edge, here up to column 79. On the
    // next row the text ends after 56 columns.
    EXPECT_EQ(rowAttributes(22).at(1), (std::pair<int, int>{78, Green}));
    EXPECT_EQ(rowAttributes(23).at(1), (std::pair<int, int>{56, Green}));
    // Waiting for the transition key, in grey.
    EXPECT_EQ(screenModel().attribute, LightGray);
    // The choice is typed but its target is still open, so nothing may have reached the disk yet.
    EXPECT_FALSE(placeOnDisk(0));
}

INSTANTIATE_TEST_SUITE_P(Numbers, TransitionBoxTest,
                         ::testing::Values(SuggestionCase{"OneDigit", 1, "1"}, SuggestionCase{"ThreeDigits", 100, "100"}),
                         CaseName());

// What the keys of a new place put into its file.
struct EntryCase {
    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::string keys;
    std::vector<std::string> description;
    std::string choice;
    // Both the target written for the choice and the current place after authorPlace returns.
    int target;
};

class EntryTest : public AuthoringTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryTest, WritesThePlaceWithItsFirstChoice) {
    const EntryCase& c = GetParam();
    // With place 1 on disk and place 0 being written, the suggestion is 2. Cases that accept it
    // expect that number.
    writePlaceFile(1, placeBytes({"Olemassa."}, {"x"}, {}));
    ScriptRun run = runScript(cp437(c.keys), [&] {
        clearScreen();
        authorPlace(state);
    });
    // Returned means that authorPlace finished by itself; a case whose keys do not complete the
    // place would end as ScriptUsedUp instead.
    ASSERT_EQ(run.stop, Stop::Returned);
    EXPECT_EQ(placeFileBytes(0), placeBytes(c.description, {c.choice}, {c.target}));
    EXPECT_EQ(state.currentPlace, c.target);
}

std::vector<std::string> fifteenLines() {
    std::vector<std::string> lines;
    // The lines differ from each other, so a lost, doubled or swapped one shows in the file.
    for (int i = 1; i <= 15; ++i) lines.push_back("Rivi " + std::to_string(i));
    return lines;
}

// Ends each line with Enter and adds no "#", so the caller decides whether and when the
// description is closed.
std::string typed(const std::vector<std::string>& lines) {
    std::string keys;
    for (const auto& line : lines) keys += line + "\r";
    return keys;
}

// A final "x" stands for any plain key that takes the suggestion. An empty description line is
// stored as one blank. As a choice, an empty line or one blank is asked again, while two blanks
// are accepted. The browser opens at place 0, "6" goes one place forward and "4" one back, and "q"
// in either case picks: "p6646Q" goes 0, 1, 2, 1, 2 and gives 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, EntryTest,
    ::testing::Values(
        EntryCase{"NoDescription", "#\rMene.\rx", {}, "Mene.", 2},
        EntryCase{"EmptyLinesStayAsBlankLines", "Eka.\r\rToka.\r\r#\rMene.\rx", {"Eka.", " ", "Toka.", " "}, "Mene.", 2},
        EntryCase{"OnlyALoneHashEnds", "# \r##\r #\r#\rMene.\rx", {"# ", "##", " #"}, "Mene.", 2},
        EntryCase{"FifteenLinesNeedNoHash", typed(fifteenLines()) + "Mene.\rx", fifteenLines(), "Mene.", 2},
        // A "#" after the 15th line is the end mark, typed late: no choice.
        EntryCase{"AHashAfterFifteenLinesIsNoChoice", typed(fifteenLines()) + "#\rMene.\rx", fifteenLines(), "Mene.", 2},
        EntryCase{"LongTypedLineKeeps80", std::string(100, 'a') + "\r#\rMene.\rx", {std::string(80, 'a')}, "Mene.", 2},
        EntryCase{"FinnishLetters", "Yö on pimeä ja äänetön.\r#\rÄlä pelkää.\rx", {"Yö on pimeä ja äänetön."}, "Älä pelkää.", 2},
        EntryCase{"EmptyAndBlankChoicesAskAgain", "#\r\r \r\rMene.\rx", {}, "Mene.", 2},
        EntryCase{"TwoBlanksAreAChoice", "#\r  \rx", {}, "  ", 2},
        EntryCase{"EnterTakesTheSuggestion", "#\rMene.\r\r", {}, "Mene.", 2},
        EntryCase{"UpperL", "#\rLopeta.\rL", {}, "Lopeta.", 999},
        EntryCase{"LowerL", "#\rLopeta.\rl", {}, "Lopeta.", 999},
        EntryCase{"BrowserPickAtOnce", "#\rTänne.\rPq", {}, "Tänne.", 0},
        EntryCase{"BrowserPaging", "#\rSinne.\rp6646Q", {}, "Sinne.", 2}),
    CaseName());

// The last description line is marked on the frame's bottom edge before it
// is typed (and only then); a description that its 15th line ends says that
// the next line is the choice.
TEST_F(AuthoringTest, TheLastDescriptionLineIsMarkedBeforeItIsTyped) {
    std::vector<std::string> lines = fifteenLines();
    std::vector<std::string> thirteen(lines.begin(), lines.begin() + 13);
    // After 14 lines the entry waits for the 15th, the last that fits, so this is the first case
    // with the mark. With 13 lines typed one more line is still to come before it.
    std::vector<std::string> fourteen(lines.begin(), lines.begin() + 14);
    const std::string Mark = " Viimeinen kuvausrivi ";
    struct Case {
        std::string keys;
        bool marked;
        // The notice belongs only to a description that ran full; one closed with "#" after 14
        // lines keeps the mark but has no notice.
        bool fullNotice;
    } cases[] = {
        {typed(thirteen), false, false},
        {typed(fourteen), true, false},
        {typed(fourteen) + "#\r", true, false},
        {typed(lines), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        ScriptRun run = runScript(cp437(c.keys), [&] {
            clearScreen();
            authorPlace(state);
        });
        ASSERT_EQ(run.stop, Stop::ScriptUsedUp);
        std::string screen = testing_support::utf8(console_test::screenText());
        // The result of the search is compared with the flag, so a mark that appears too early
        // fails just as a missing one does. The whole screen is searched, not row 25 alone.
        EXPECT_EQ(screen.find(Mark) != std::string::npos, c.marked) << screen;
        EXPECT_EQ(screen.find("Kuvaukseen mahtuu 15 riviä: seuraava rivi on valinnan teksti.") != std::string::npos,
                  c.fullNotice)
            << screen;
        if (c.keys == typed(fourteen)) {
            EXPECT_EQ(screenRow(25), padded(repeated("■", 28) + Mark + repeated("■", 29)));
            EXPECT_EQ(rowAttributes(25), (AttributeRuns{{28, Cyan}, {22, Yellow}, {29, Cyan}, {1, LightGray}}));
            console_test::expectCursor(2, 24);
            EXPECT_EQ(screenModel().attribute, LightGreen);
        }
        // The test runs several scripts in one body, so the console of each round is stopped
        // before the next round starts its own.
        stopConsole();
    }
}

// The suggestion would be 2, but "P666q" walks from 0 to 3 and picks that. Neither 2 nor 3 has a
// file, so the browser passes over and accepts free numbers too. runMaker then goes on to write
// place 3, which the heading box shows.
TEST_F(AuthoringTest, ABrowserPickWithoutAFileIsAuthoredNext) {
    writePlaceFile(1, placeBytes({"Olemassa."}, {"x"}, {}));
    ScriptRun run = runScript(projectLine() + "Alku.\r#\rMene.\rP666q", [&] { runMaker(state); });
    EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(placeFileBytes(0), placeBytes({"Alku."}, {"Mene."}, {3}));
    EXPECT_EQ(state.currentPlace, 3);
    EXPECT_EQ(screenRow(2), padded(std::string(20, ' ') + "║  No mitä nyt tapahtuu ??    ║"));
}

TEST_F(AuthoringTest, AddChoiceAppendsToAnExistingPlace) {
    std::string choices[] = {"Yksi.", "Kaksi."};
    writePlaceFile(4, placeBytes({"Neljä."}, {choices[0], choices[1]}, {5, 0}));
    state.currentPlace = 4;
    // addChoice is called here without runMaker, so the test itself sets the current place and
    // loads its record before the call.
    state.placeRecord = readPlace(state.projectName, 4);
    bool added = false;
    ScriptRun run = runScript(cp437("Kolme.\rL"), [&] { added = addChoice(state); });
    ASSERT_EQ(run.stop, Stop::Returned);
    EXPECT_TRUE(added);
    // The old choices keep their targets, also the 0 of "Kaksi.", which is a real place number;
    // the new one gets 999 from the "L".
    EXPECT_EQ(placeFileBytes(4), placeBytes({"Neljä."}, {"Yksi.", "Kaksi.", "Kolme."}, {5, 0, 999}));
    EXPECT_EQ(state.currentPlace, 999);
}

// The transition prompt ignores extended keys: Down's scan code is "P",
// PgDn's "Q", F7's "A"; none of them takes the suggestion (5) or opens the
// browser, and the key after them decides.
struct TransitionKeyCase {
    friend void PrintTo(const TransitionKeyCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::string keys;  // after the choice line
    int target;        // -1: still waiting for a key, nothing written
};

class TransitionKeyTest : public AuthoringTest, public ::testing::WithParamInterface<TransitionKeyCase> {};

// Places 0 to 4 all have files, so the suggestion is 5. A case that expects 5 has taken it, and 2
// can only come from the browser.
TEST_P(TransitionKeyTest, ExtendedKeysAreNoAnswer) {
    const std::string before = placeBytes({"Neljä."}, {"Yksi."}, {1});
    writePlaceFile(4, before);
    for (int n : {0, 1, 2, 3}) writePlaceFile(n, "x\r\n");
    state.currentPlace = 4;
    state.placeRecord = readPlace(state.projectName, 4);
    ScriptRun run = runScript("Kaksi.\r" + GetParam().keys, [&] { addChoice(state); });
    if (GetParam().target < 0) {
        EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
        // The new choice text was entered, but without a target the file must stay as it was, byte
        // for byte.
        EXPECT_EQ(placeFileBytes(4), before);
        return;
    }
    ASSERT_EQ(run.stop, Stop::Returned);
    // All keys must have been read: an answer taken too early, for example from the scan code "P",
    // would leave some over.
    EXPECT_EQ(scriptedKeysLeft(), 0u);
    EXPECT_EQ(placeFileBytes(4), placeBytes({"Neljä."}, {"Yksi.", "Kaksi."}, {1, GetParam().target}));
    EXPECT_EQ(state.currentPlace, GetParam().target);
}

// An extended key comes as a zero byte and then its scan code. The lengths are given because a C
// string would end at that zero: "\0A\0H" and "P66q" make 8 bytes. A key added to a case needs its
// length raised too.
INSTANTIATE_TEST_SUITE_P(
    Keys, TransitionKeyTest,
    ::testing::Values(TransitionKeyCase{"DownWaits", std::string("\0P", 2), -1},
                      TransitionKeyCase{"DownThenL", std::string("\0P" "L", 3), 999},
                      TransitionKeyCase{"PgDnThenEnter", std::string("\0Q\r", 3), 5},
                      TransitionKeyCase{"F7AndUpThenPOnTheBrowser", std::string("\0A\0H" "P66q", 8), 2},
                      TransitionKeyCase{"PlainKeyStillTakesTheSuggestion", "x", 5}),
    CaseName());

TEST_F(AuthoringTest, AddChoiceOnAFullPlaceChangesNothing) {
    std::vector<std::string> choices(10, "Valinta.");
    std::string bytes = placeBytes({"Täynnä."}, choices, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    writePlaceFile(4, bytes);
    state.currentPlace = 4;
    state.placeRecord = readPlace(state.projectName, 4);
    // Starts as true, so that the false expected below can come only from addChoice.
    bool added = true;
    ScriptRun run = runScript("Ei.\rL", [&] { added = addChoice(state); });
    ASSERT_EQ(run.stop, Stop::Returned);
    EXPECT_FALSE(added);
    // All five keys, "Ei.", Enter and "L", are still waiting: a full place is turned down before
    // the choice text is asked for.
    EXPECT_EQ(scriptedKeysLeft(), 5u);
    EXPECT_EQ(placeFileBytes(4), bytes);
    EXPECT_EQ(state.currentPlace, 4);
    EXPECT_EQ(state.placeRecord.targets[9], 10);
}

// Hand-made places with gaps: the new choice fills the first empty slot
// and no filled slot is replaced.
struct GapCase {
    friend void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::vector<std::string> choices;
    std::vector<int> targets;
    // Counted from 1, hence the "- 1" where the test uses it as an index.
    int expectedSlot;
};

class GapTest : public AuthoringTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GapTest, NewChoiceGoesIntoTheFirstEmptySlot) {
    const GapCase& c = GetParam();
    writePlaceFile(4, placeBytes({"Käsin tehty."}, c.choices, c.targets));
    state.currentPlace = 4;
    state.placeRecord = readPlace(state.projectName, 4);
    ScriptRun run = runScript("Uusi.\rL", [&] { addChoice(state); });
    ASSERT_EQ(run.stop, Stop::Returned);

    std::vector<std::string> choices = c.choices;
    std::vector<int> targets = c.targets;
    // The expected file is the original with one slot changed. For "GapInTheMiddle" the texts
    // become A, Uusi., C and the targets 1, 999, 3; the slots after them stay empty.
    choices.resize(10);
    targets.resize(10, 0);
    choices[c.expectedSlot - 1] = "Uusi.";
    targets[c.expectedSlot - 1] = 999;
    EXPECT_EQ(placeFileBytes(4), placeBytes({"Käsin tehty."}, choices, targets));
}

// A slot is empty when its text is, whatever its target: in the last case slot 5 has no text but
// the target 7, which is replaced with 999. A filled slot 10 does not make a place full while an
// earlier one is empty.
INSTANTIATE_TEST_SUITE_P(
    Slots, GapTest,
    ::testing::Values(
        GapCase{"FirstSlotEmpty", {"", "B", "C"}, {0, 2, 3}, 1},
        GapCase{"GapInTheMiddle", {"A", "", "C"}, {1, 0, 3}, 2},
        GapCase{"OnlyTheLastSlotFilled", {"", "", "", "", "", "", "", "", "", "J"}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 10}, 1},
        GapCase{"OneGapBeforeSlotTen", {"A", "B", "C", "D", "", "F", "G", "H", "I", "J"}, {1, 2, 3, 4, 7, 6, 7, 8, 9, 10}, 5}),
    CaseName());

struct FreePlaceCase {
    friend void PrintTo(const FreePlaceCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::vector<int> onDisk;
    int current;
    int expected;
};

class FreePlaceTest : public AuthoringTest, public ::testing::WithParamInterface<FreePlaceCase> {};

// Covers 0 to 998, as 999 is the target that ends the game and not a place. With -1 no number is
// left out.
std::vector<int> allPlacesBut(int missing) {
    std::vector<int> all;
    for (int n = 0; n <= 998; ++n)
        if (n != missing) all.push_back(n);
    return all;
}

TEST_P(FreePlaceTest, LowestNumberWithoutAFileThatIsNotTheCurrentPlace) {
    for (int n : GetParam().onDisk) writePlaceFile(n, "x\r\n");
    state.currentPlace = static_cast<PlaceNumber>(GetParam().current);
    EXPECT_EQ(suggestFreePlace(state), GetParam().expected);
}

// With 0, 1 and 3 on disk, writing place 2 gives 4, since 2 itself is passed by, and writing place
// 5 gives 2. A result of 0 means that no number is free: 0 is not offered as a suggestion even
// when it has no file.
INSTANTIATE_TEST_SUITE_P(
    Projects, FreePlaceTest,
    ::testing::Values(
        FreePlaceCase{"AuthoringTwo", {0, 1, 3}, 2, 4},
        FreePlaceCase{"AuthoringFive", {0, 1, 3}, 5, 2},
        FreePlaceCase{"NeverZero", {}, 0, 1},
        FreePlaceCase{"OnlyTheCurrentPlaceIsFree", allPlacesBut(7), 7, 0},
        FreePlaceCase{"OnlyTheHighestIsFree", allPlacesBut(998), 0, 998},
        FreePlaceCase{"AllTaken", allPlacesBut(-1), 0, 0}),
    CaseName());

// A name that a folder or a pipe takes has no place file, but no place
// could be written there: the suggestion passes it by.
TEST_F(AuthoringTest, ANameThatCannotTakeAPlaceIsNoSuggestion) {
    std::filesystem::create_directory(placePath(1));
    // Opening a pipe for reading normally waits until someone opens it for writing, so looking for
    // a free number must not hang on this name either.
    ASSERT_EQ(mkfifo(placePath(2).c_str(), 0644), 0);
    state.currentPlace = 0;
    // A search that asked only for ordinary files would answer 1 here, and one that passed by
    // folders alone would answer 2.
    EXPECT_EQ(suggestFreePlace(state), 3);
}

}  // namespace
