// The place browser: paging, picking, and what it shows of each number.
#include <gtest/gtest.h>

#include "game/place_file.h"
#include "maker/maker.h"
#include "tests/maker/maker_test_support.h"

using namespace maker_testing;

namespace {

// Each test scripts a string of keys into browsePlaces through browse() and then checks the screen
// left behind: text by row, colours as runs of equal attributes across the 80 columns. A script
// without a pick runs dry while the browser still waits, so the screen shows the last place drawn.
// The paging cases are a table run through one parameterised test, which checks both the number
// returned and the number on view.
constexpr int Heading = attribute(Yellow, Cyan);

class BrowserTest : public MakerTest {
protected:
    // The assignment happens only after browsePlaces returns, so "-" survives when the keys run
    // out first. That tells "nothing picked" apart from a pick of place 0, which gives "0".
    std::string browse(std::string_view keys, ScriptRun* outcome = nullptr) {
        std::string picked = "-";
        ScriptRun run = runScript(keys, [&] { picked = std::string(browsePlaces(state).view()); });
        if (outcome != nullptr) *outcome = run;
        return picked;
    }
};

TEST_F(BrowserTest, ScreenOfAnExistingPlaceShowsItsDescriptionOnly) {
    // The choice "Mene sisään." is in the file but must not appear: rows 7 to 25 are checked to be
    // blank.
    writePlaceFile(0, placeBytes({"Olet luolan suulla.", " ", "Sisältä kuuluu ääniä."}, {"Mene sisään."}, {1}));
    ScriptRun run;
    browse("", &run);
    ASSERT_EQ(run.stop, Stop::ScriptUsedUp);

    EXPECT_EQ(screenRow(1), padded("     Etsi haluamsi paikka, minne tahdot mennä ja paina Q= näppäintä           "));
    EXPECT_EQ(screenRow(2), padded("       (num loc päällä) 6 ja 4 liikkvat eteen ja taakse."));
    EXPECT_EQ(screenRow(3), padded(std::string(27, ' ') + "Paikka = 0"));
    EXPECT_EQ(screenRow(4), padded("Olet luolan suulla."));
    EXPECT_EQ(screenRow(5), padded(""));
    EXPECT_EQ(screenRow(6), padded("Sisältä kuuluu ääniä."));
    for (int row = 7; row <= 25; ++row) EXPECT_EQ(screenRow(row), padded("")) << row;

    // Only the written cells of the heading get its background.
    EXPECT_EQ(rowAttributes(1), (AttributeRuns{{78, Heading}, {2, LightGray}}));
    // 7 leading spaces and 49 characters of text make the 56 coloured cells; the 24 never written
    // stay light gray.
    EXPECT_EQ(rowAttributes(2), (AttributeRuns{{56, Heading}, {24, LightGray}}));
    EXPECT_EQ(rowAttributes(3), (AttributeRuns{{80, LightGray}}));
    EXPECT_EQ(rowAttributes(4), (AttributeRuns{{19, LightGreen}, {61, LightGray}}));
    // The green of the description must not leak into whatever is written next.
    EXPECT_EQ(screenModel().attribute, LightGray);
}

TEST_F(BrowserTest, FreeNumbersAndThePlaceBeingAuthored) {
    // Place 1 has no file, so being the current place is all that sets it apart from a free
    // number.
    state.currentPlace = 1;
    ScriptRun run;
    browse("6", &run);
    EXPECT_EQ(screenRow(3), padded(std::string(27, ' ') + "Paikka = 1"));
    EXPECT_EQ(screenRow(4), padded(std::string(17, ' ') + "****OLET NYT TÄSSÄ PAIKASSA****"));
    // The 17 spaces of indent are written in green too: 17 + 31 characters = 48.
    EXPECT_EQ(rowAttributes(4), (AttributeRuns{{48, LightGreen}, {32, LightGray}}));
    EXPECT_EQ(screenRow(5), padded(""));
    stopConsole();

    // Two presses reach place 2, which has neither a file nor the author in it.
    browse("66", &run);
    EXPECT_EQ(screenRow(4), padded(std::string(21, ' ') + "*********Tyhjä*********"));
}

TEST_F(BrowserTest, TheCurrentPlaceWithAFileShowsItsDescription) {
    writePlaceFile(2, placeBytes({"Olemassa oleva."}, {"x"}, {}));
    // A file takes precedence over the notice for the current place.
    state.currentPlace = 2;
    browse("66");
    EXPECT_EQ(screenRow(4), padded("Olemassa oleva."));
}

TEST_F(BrowserTest, LinesUpTo255CharactersAreShown) {
    std::string longLine;
    for (int i = 0; i < 30; ++i) longLine += "0123456789";  // 300
    // Written raw, with CRLF line ends, to control the exact line length.
    writePlaceFile(0, std::string(longLine) + "\r\nToinen rivi.\r\n");
    browse("");
    EXPECT_EQ(screenRow(4), longLine.substr(0, 80));
    EXPECT_EQ(screenRow(5), longLine.substr(80, 80));
    EXPECT_EQ(screenRow(6), longLine.substr(160, 80));
    // 255 = 3 * 80 + 15, so the fourth row gets 15 characters. The remaining 45 are dropped, and
    // the next line starts on a row of its own.
    EXPECT_EQ(screenRow(7), padded(longLine.substr(240, 15)));
    EXPECT_EQ(screenRow(8), padded("Toinen rivi."));
}

struct PagingCase {
    friend void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // Extended keys contain a NUL byte, so those cases pass an explicit length; without it the
    // string would end at the first NUL.
    std::string keys;
    std::string picked;  // "-" when the keys ran out before a pick
    int shown;           // the number on view at the end
};

class PagingTest : public BrowserTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PagingTest, FourAndSixPageQPicks) {
    const PagingCase& c = GetParam();
    EXPECT_EQ(browse(c.keys), c.picked);
    EXPECT_EQ(screenRow(3), padded(std::string(27, ' ') + "Paikka = " + std::to_string(c.shown)));
}

// NotBelowZero goes 0, 0, 0, 1, 0: presses at the limit are not saved up. DownFrom998 shows the
// same at the top, where one 4 after 1000 sixes gives 997.
INSTANTIATE_TEST_SUITE_P(
    Keys, PagingTest,
    ::testing::Values(
        PagingCase{"PickAtOnce", "q", "0", 0},
        PagingCase{"UpperQ", "66Q", "2", 2},
        PagingCase{"NotBelowZero", "44464", "-", 0},
        PagingCase{"BackAndForth", "6664", "-", 2},
        PagingCase{"OtherKeysRedrawOnly", "6x5\r ", "-", 1},
        // Extended keys, each read whole: Right and PgDn page forward,
        // Left and PgUp back, Home goes to place 0, the rest only redraw
        // (PgDn's scan code is "Q", Down's "P", F7's "A").
        PagingCase{"RightAndPgDnPageForward", std::string("\0M\0Q\0M", 6), "-", 3},
        PagingCase{"LeftAndPgUpPageBack", std::string("6666\0K\0I", 8), "-", 2},
        PagingCase{"ArrowsBackNotBelowZero", std::string("\0K\0I\0K", 6), "-", 0},
        PagingCase{"HomeGoesToPlaceZero", std::string("666\0G", 5), "-", 0},
        PagingCase{"PgDnNeverPicks", std::string("\0Q", 2), "-", 1},
        PagingCase{"OtherExtendedKeysRedrawOnly", std::string("6\0H\0P\0O\0R\0S\0;\0A", 15), "-", 1},
        PagingCase{"PickAfterPaging", std::string("\0Q\0Q" "q", 5), "2", 2},
        PagingCase{"PgDnNotAbove998", repeated(std::string("\0Q", 2), 1000) + "Q", "998", 998},
        PagingCase{"NotAbove998", std::string(1000, '6') + "q", "998", 998},
        PagingCase{"DownFrom998", std::string(1000, '6') + "4q", "997", 997}),
    CaseName());

// Neither the current place 5 nor the 3 picked by the first call carries over into the next one.
TEST_F(BrowserTest, EveryCallStartsAtPlaceZero) {
    state.currentPlace = 5;
    EXPECT_EQ(browse("666q"), "3");
    stopConsole();
    EXPECT_EQ(browse("q"), "0");
}

}  // namespace
