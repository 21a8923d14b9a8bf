// The place editor of F2, the removal of a place, the offer to bring it
// back and F3's question in English, on the scripted console: each screen
// laid out as its Finnish one (same rows used, same colours in the same
// order, nothing running to the edge that the Finnish screen does not),
// its English texts whole, no Finnish text of the kit left, and the keys
// that the English screens name doing what they say.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "maker/maker.h"
#include "tests/maker/maker_test_support.h"
#include "tests/support/child_run.h"

using namespace maker_testing;
using testing_support::cp437;

namespace {


// Keys with "{yes}" standing for the key of yes in the language of the run.
std::string withYes(std::string keys, const std::string& yes) {
    for (std::size_t at = keys.find("{yes}"); at != std::string::npos; at = keys.find("{yes}", at))
        keys.replace(at, 5, yes);
    return keys;
}

// The author's places, in English so that none of them reads as a text of
// the kit:
//   0  two choices, into 1 and to the end
//   1  a small place, led into by 0, 2 (ten times) and 5 (six times)
//   2  ten choices into 1, 5 six more: 17 into place 1 in all
//   3  fifteen lines, the first of 80 characters; nothing leads into it
//   4  ten choices, the tenth to the end (F3's Enter alone)
//   999 the end, with a file of its own
const std::vector<std::string> Description = {"You stand at the mouth of a cave.", " ", "Voices come from inside."};
const std::vector<std::string> Choices = {"Go inside.", "Run away."};
const std::string Place0 = placeBytes(Description, Choices, {1, 999});
const std::string Place1 = placeBytes({"A cave."}, {"Back."}, {0});

std::vector<std::string> numbered(const std::string& text, int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back(text + " " + std::to_string(i) + ".");
    return lines;
}

// One screen as it stood when the keys ran out.
struct Shot {
    std::array<std::array<Cell, ScreenColumns>, ScreenRows> cells{};
    std::string text;  // UTF-8, rows joined by line feeds
    std::string row(int row) const {
        std::string bytes;
        for (const Cell& cell : cells[static_cast<std::size_t>(row - 1)]) bytes += static_cast<char>(cell.character);
        return testing_support::utf8(bytes);
    }
};

Shot takeShot() {
    Shot shot;
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column)
            shot.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
                console_test::cell(column, row);
    shot.text = testing_support::utf8(console_test::screenText());
    return shot;
}

bool isBoxDrawing(unsigned char c) { return c >= 0xB3 && c <= 0xDA; }

// The last column of a row with a character on it; 0 for a blank row.
int lastUsedColumn(const Shot& shot, int row) {
    const auto& cells = shot.cells[static_cast<std::size_t>(row - 1)];
    for (int column = ScreenColumns; column >= 1; --column)
        if (cells[static_cast<std::size_t>(column - 1)].character != ' ') return column;
    return 0;
}

// The colours of a row left to right, each run of one colour once.
std::vector<int> colourOrder(const Shot& shot, int row) {
    std::vector<int> order;
    for (const Cell& cell : shot.cells[static_cast<std::size_t>(row - 1)])
        if (order.empty() || order.back() != cell.attribute) order.push_back(cell.attribute);
    return order;
}

// The English screen against the Finnish one of the same keys.
void expectSameLayout(const Shot& finnish, const Shot& english) {
    for (int row = 1; row <= ScreenRows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row) + "\nEnglish:\n" + english.text + "Finnish:\n" + finnish.text);
        const int fi = lastUsedColumn(finnish, row);
        const int en = lastUsedColumn(english, row);
        EXPECT_EQ(en == 0, fi == 0) << "a row used in one language only";
        EXPECT_EQ(colourOrder(english, row), colourOrder(finnish, row));
        // A text that reaches the row's last column (79 on the last row,
        // which the maker never fills so as not to scroll) has been cut
        // there, unless the Finnish row reaches it as well: a frame, a bar
        // or an author's line of 80 characters.
        const int edge = row == ScreenRows ? ScreenColumns - 1 : ScreenColumns;
        if (en >= edge) {
            EXPECT_GE(fi, edge) << "English text cut at column " << edge;
        }
        for (int column : {1, ScreenColumns}) {
            const Cell& a = finnish.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
            const Cell& b = english.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
            if (isBoxDrawing(a.character) || isBoxDrawing(b.character)) {
                EXPECT_EQ(b.character, a.character) << "the frame at column " << column;
            }
        }
    }
}

class EnglishEditorTest : public MakerTest {
protected:
    void SetUp() override {
        MakerTest::SetUp();
        writePlaceFile(0, Place0);
        writePlaceFile(1, Place1);
        writePlaceFile(2, placeBytes({"A tunnel."}, numbered("Into the cave", 10), std::vector<int>(10, 1)));
        std::vector<std::string> full = numbered("Line", 15);
        full[0] = std::string(80, 'a');
        writePlaceFile(3, placeBytes(full, {"On."}, {0}));
        std::vector<int> tenth(10, 0);
        tenth[9] = 999;
        writePlaceFile(4, placeBytes({"A crossing."}, numbered("Way", 10), tenth));
        writePlaceFile(5, placeBytes({"A pit."}, numbered("Down into the cave", 6), std::vector<int>(6, 1)));
        writePlaceFile(999, placeBytes({"The end."}, {"Again."}, {0}));
    }
    void TearDown() override {
        useLanguage("fi");
        MakerTest::TearDown();
    }
    ScriptRun run(const std::string& keys) {
        return runScript(projectLine() + cp437(keys), [&] { runMaker(state); });
    }
    // The screen of `keys` in `language`; the places as they were before.
    Shot shotIn(const std::string& language, const std::string& keys) {
        EXPECT_TRUE(useLanguage(language)) << "no catalogue for " << language;
        state = MakerState{};
        MakerTest::SetUp();
        EXPECT_EQ(run(withYes(keys, language == "fi" ? "k" : "y")).stop, Stop::ScriptUsedUp);
        Shot shot = takeShot();
        stopConsole();
        useLanguage("fi");
        std::filesystem::remove(placePath(1) + ".poistettu");
        writePlaceFile(0, Place0);
        writePlaceFile(1, Place1);
        return shot;
    }
};

// ---- Every screen ----------------------------------------------------------------------------

struct ScreenCase {
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::string keys;                               // "{yes}": the key of yes
    std::vector<std::pair<int, std::string>> rows;  // English rows, whole
    // Finnish rows that no other test shows: the Finnish screen is the
    // same bytes as before its texts were marked.
    std::vector<std::pair<int, std::string>> finnishRows = {};
};

class EnglishEditorScreenTest : public EnglishEditorTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(EnglishEditorScreenTest, IsLaidOutAsTheFinnishOneWithItsTextsWhole) {
    const ScreenCase& c = GetParam();
    const Shot finnish = shotIn("fi", c.keys);
    const Shot english = shotIn("en", c.keys);
    // The Finnish screen shows texts of the kit, and the English one none.
    EXPECT_FALSE(testing_support::finnishTextsIn(finnish.text).empty()) << finnish.text;
    EXPECT_EQ(testing_support::finnishTextsIn(english.text), std::vector<std::string>{}) << english.text;
    expectSameLayout(finnish, english);
    for (const auto& [row, text] : c.rows) {
        std::string wanted = text == "{copy}" ? "  " + placePath(1) + ".poistettu" : text;
        EXPECT_EQ(english.row(row), padded(wanted)) << "row " << row << "\n" << english.text;
    }
    for (const auto& [row, text] : c.finnishRows)
        EXPECT_EQ(finnish.row(row), padded(text)) << "row " << row << "\n" << finnish.text;
}

const std::string FullPlace = F3 + "3" + Enter + F2;

INSTANTIATE_TEST_SUITE_P(
    Screens, EnglishEditorScreenTest,
    ::testing::Values(
        ScreenCase{"TheEditor",
                   F2,
                   {{1, " Editing place 0"},
                    {2, "══ Description, 3/15 lines " + repeated("═", 53)},
                    {6, "══ Choices, 2/10 " + repeated("═", 63)},
                    {7, "1) leads to place 1"},
                    {9, "2) leads to place 999 (end of the game)"},
                    {11, "3) new choice, leads to place 6"},
                    {23, "Description line 1/15, column 1, characters 33/80"},
                    {24, " F2 Write  Esc Leave without writing  F4 Remove line  F8 Remove place"},
                    {25, " Arrows, Home, End move; Enter splits a description line; Backspace, Del delete"}}},
        ScreenCase{"OnATarget",
                   F2 + repeated(Down, 3) + End,
                   {{23, "Target of choice 1: number 0-999, E = end of the game (999), B = browse places"}}},
        ScreenCase{"OnAChoice", F2 + repeated(Down, 4) + End, {{23, "Choice 1, column 11, characters 10/80"}}},
        ScreenCase{"ALetterRefusedOnATarget",
                   F2 + repeated(Down, 3) + "x",
                   {{23, "The target is a place number 0-999: E = end of the game, B = browse places."}},
                   {{23, "Kohde on paikan numero 0-999: L = pelin loppu, P = valitse selaimesta."}}},
        ScreenCase{"LeavingWithChanges",
                   F2 + "x" + Esc,
                   {{23, "The changes are not written. Leave without writing?  Y = yes, other = no"}}},
        ScreenCase{"AFullLine", FullPlace + End + "x",
                   {{23, "The line already has 80 characters; no more fit in the file."}},
                   {{23, "Rivillä on jo 80 merkkiä, enempää ei mahdu tiedostoon."}}},
        ScreenCase{"ASixteenthLine", FullPlace + Down + Enter,
                   {{23, "The description already has 15 lines; no more fit."}},
                   {{23, "Kuvauksessa on jo 15 riviä, enempää ei mahdu."}}},
        ScreenCase{"AJoinPast80", FullPlace + Down + Bs,
                   {{23, "The two lines do not fit on one line (80 characters)."}},
                   {{23, "Rivit eivät mahdu yhdelle riville (80 merkkiä)."}}},
        ScreenCase{"TheRemoval",
                   "1" + F2 + F8,
                   {{1, " Removing place 1"},
                    {3, "These choices lead to place 1; after the removal the maker asks for it again:"},
                    {5, "  place 0, choice 1: Go inside."},
                    {6, "  place 2, choice 1: Into the cave 1."},
                    {19, "  place 5, choice 4: Down into the cave 4."},
                    {20, "  ... and 2 more."},
                    {21, "The place's file will be kept as"},
                    {22, "{copy}"},
                    {23, "and the next time the place is reached, the maker offers it back."},
                    {24, "Remove place 1?  Y = yes, any other key = no"}},
                   {{19, "  paikka 5, valinta 4: Down into the cave 4."},
                    {20, "  ... ja vielä 2 muuta."},
                    {21, "Paikan tiedosto jää talteen nimellä"},
                    {23, "ja kun paikkaan tullaan seuraavan kerran, maker tarjoaa sen takaisin."}}},
        ScreenCase{"TheRemovalOfAPlaceNothingLeadsInto", FullPlace + F8,
                   {{5, "  No other place leads to this place."}},
                   {{5, "  Mikään toinen paikka ei vie tähän paikkaan."}}},
        ScreenCase{"PlaceZeroIsNotRemoved", F2 + F8,
                   {{23, "Place 0 cannot be removed: the game starts there. Press any key."}},
                   {{23, "Paikkaa 0 ei voi poistaa: peli alkaa siitä. Paina jotain näppäintä."}}},
        ScreenCase{"TheEndIsNotRemoved", "2" + F2 + F8,
                   {{23, "Place 999 cannot be removed: it is the end of the game. Press any key."}},
                   {{23, "Paikkaa 999 ei voi poistaa: se on pelin loppu. Paina jotain näppäintä."}}},
        ScreenCase{"TheOfferToBringARemovedPlaceBack",
                   "1" + F2 + F8 + "{yes}" + "1",
                   {{1, " Place 1 has been removed"},
                    {3, "The place's file is kept as"},
                    {4, "{copy}"},
                    {6, "and its description is:"},
                    {7, "A cave."},
                    {24, "Bring the place back?  Y = yes, any other key = write the place anew"}},
                   {{3, "Paikan tiedosto on tallessa nimellä"}, {6, "ja sen kuvaus on:"}}},
        ScreenCase{"TheQuestionOfF3", F3 + "12", {{25, " Go to place: 12   Enter goes, Esc cancels"}}},
        ScreenCase{"TheQuestionOfF3WithATenthChoice",
                   F3 + "4" + Enter + F3,
                   {{25, " Go to place:      Enter goes, Esc cancels, Enter alone: choice 10 (999)"}}}),
    CaseName());

// The cursor stands where the English field or answer begins.
TEST_F(EnglishEditorTest, TheCursorFollowsTheEnglishTexts) {
    ASSERT_TRUE(useLanguage("en"));
    ASSERT_EQ(run(F2 + repeated(Down, 5) + End).stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(9), padded("2) leads to place 999 (end of the game)"));
    console_test::expectCursor(22, 9);  // after "999"
    stopConsole();
    ASSERT_EQ(run(F2 + repeated(Down, 7) + End).stop, Stop::ScriptUsedUp);
    console_test::expectCursor(32, 11);  // after "3) new choice, leads to place 6"
    stopConsole();
    ASSERT_EQ(run(F3 + "12").stop, Stop::ScriptUsedUp);
    console_test::expectCursor(17, 25);  // after " Go to place: 12"
}

// ---- The keys that the English screens name ------------------------------------------------

TEST_F(EnglishEditorTest, YRemovesAPlaceAndAnyOtherKeyKeepsIt) {
    ASSERT_TRUE(useLanguage("en"));
    for (const std::string other : {"k", "n", "e"}) {
        ASSERT_EQ(run("1" + F2 + F8 + other).stop, Stop::ScriptUsedUp);
        EXPECT_EQ(screenRow(1), padded(" Editing place 1")) << other;
        EXPECT_EQ(placeFileBytes(1), Place1) << other;
        stopConsole();
    }
    ASSERT_EQ(run("1" + F2 + F8 + "Y").stop, Stop::ScriptUsedUp);
    EXPECT_FALSE(placeOnDisk(1));
    EXPECT_EQ(testing_support::readBytes(placePath(1) + ".poistettu"), Place1);
    EXPECT_EQ(screenRow(1), padded(Description[0]));
}

TEST_F(EnglishEditorTest, YLeavesWithoutWritingAndAnyOtherKeyGoesOnEditing) {
    ASSERT_TRUE(useLanguage("en"));
    // K, the Finnish yes, is an English "other key": the change stays and
    // F2 writes it.
    ASSERT_EQ(run(F2 + "x" + Esc + "k" + F2).stop, Stop::ScriptUsedUp);
    EXPECT_EQ(placeFileBytes(0), placeBytes({"x" + Description[0], " ", Description[2]}, Choices, {1, 999}));
    stopConsole();
    writePlaceFile(0, Place0);
    ASSERT_EQ(run(F2 + "x" + Esc + "y").stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded(Description[0]));
    EXPECT_EQ(placeFileBytes(0), Place0);
}

TEST_F(EnglishEditorTest, YBringsARemovedPlaceBackAndAnyOtherKeyAuthorsItAnew) {
    ASSERT_TRUE(useLanguage("en"));
    ASSERT_EQ(run("1" + F2 + F8 + "y" + "1" + "k").stop, Stop::ScriptUsedUp);
    EXPECT_FALSE(placeOnDisk(1));
    EXPECT_TRUE(std::filesystem::exists(placePath(1) + ".poistettu"));
    EXPECT_EQ(console_test::screenText().find("Bring the place back?"), std::string::npos) << console_test::screenText();
    stopConsole();
    ASSERT_EQ(run("1y").stop, Stop::ScriptUsedUp);
    EXPECT_EQ(placeFileBytes(1), Place1);
    EXPECT_FALSE(std::filesystem::exists(placePath(1) + ".poistettu"));
    EXPECT_EQ(screenRow(1), padded("A cave."));
}

// On a target, E is the end of the game and B the browser; the Finnish L
// and P are letters that a target does not take.
struct TargetKeyCase {
    friend void PrintTo(const TargetKeyCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::string keys;  // on the target of choice 1, then F2
    int target;        // choice 1's target in the file written
    int bells;
};

class EnglishTargetKeyTest : public EnglishEditorTest, public ::testing::WithParamInterface<TargetKeyCase> {};

TEST_P(EnglishTargetKeyTest, TheKeyNamedOnTheScreenActs) {
    ASSERT_TRUE(useLanguage("en"));
    ASSERT_EQ(run(F2 + repeated(Down, 3) + GetParam().keys + F2).stop, Stop::ScriptUsedUp);
    EXPECT_EQ(bellCount(), GetParam().bells);
    EXPECT_EQ(placeFileBytes(0), placeBytes(Description, Choices, {GetParam().target, 999}));
}

INSTANTIATE_TEST_SUITE_P(Keys, EnglishTargetKeyTest,
                         ::testing::Values(TargetKeyCase{"EIsTheEnd", "e", 999, 0},
                                           TargetKeyCase{"UpperCaseEToo", "E", 999, 0},
                                           TargetKeyCase{"LIsRefused", "l", 1, 1},
                                           TargetKeyCase{"PIsRefused", "p", 1, 1}),
                         CaseName());

TEST_F(EnglishEditorTest, BOnATargetOpensTheBrowser) {
    ASSERT_TRUE(useLanguage("en"));
    ASSERT_EQ(run(F2 + repeated(Down, 3) + "b").stop, Stop::ScriptUsedUp);
    EXPECT_EQ(bellCount(), 0);
    EXPECT_EQ(console_test::screenText().find("Editing place"), std::string::npos) << console_test::screenText();
}

// ---- Notices that need a fault ---------------------------------------------------------------

// The editor in a child whose files may not grow past 40 bytes: F2's write
// fails as on a full disk.
MakerState* gState = nullptr;
std::string gKeys;
void editInEnglishOnAFullDisk() {
    child_run::limitFileSize(40);
    ScriptRun run = runScript(gKeys, [] { runMaker(*gState); });
    std::fputs(testing_support::utf8(console_test::screenText()).c_str(), stdout);
    endProgram(run.stop == Stop::ScriptUsedUp ? 0 : 200);
}

TEST_F(EnglishEditorTest, AFailedWriteIsToldInEnglish) {
    ASSERT_TRUE(useLanguage("en"));
    gState = &state;
    gKeys = projectLine() + F2 + "x" + F2;
    const child_run::Outcome outcome = child_run::run(editInEnglishOnAFullDisk);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("\nNot written: disk is full"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find(". F2 tries again, Esc leaves.\n"), std::string::npos) << outcome.output;
    EXPECT_EQ(testing_support::finnishTextsIn(outcome.output), std::vector<std::string>{}) << outcome.output;
    EXPECT_EQ(placeFileBytes(0), Place0);
}

TEST_F(EnglishEditorTest, AProjectNameTooLongForTheCopyIsToldInEnglish) {
    // The name of place 1 has room for ".1" but not for ".1.poistettu".
    const std::string name(70, 'C');
    testing_support::CurrentDirectory here(dir.path);
    testing_support::writeBytes(dir.path / (name + ".0"), Place0);
    testing_support::writeBytes(dir.path / (name + ".1"), Place1);
    for (const auto& [language, notice] :
         {std::pair{"fi", "Projektin nimi on liian pitkä poistetun paikan kopiolle: paikkaa ei poistettu."},
          std::pair{"en", "The project name is too long for a removed place's copy: nothing was removed."}}) {
        state = MakerState{};
        state.projectName.assign(name);
        state.projectGiven = true;
        ASSERT_TRUE(useLanguage(language));
        ASSERT_EQ(runScript(cp437("1" + F2 + F8), [&] { runMaker(state); }).stop, Stop::ScriptUsedUp);
        EXPECT_EQ(screenRow(23), padded(notice));
        EXPECT_EQ(testing_support::readBytes(dir.path / (name + ".1")), Place1);
        stopConsole();
    }
}

// The copy's name taken by a folder: the file cannot be moved aside.
TEST_F(EnglishEditorTest, ARemovalThatFailsIsToldInEitherLanguage) {
    std::filesystem::create_directories(placePath(1) + ".poistettu/inside");
    for (const auto& [language, keys, start, end] :
         {std::tuple{"fi", "k", "Paikkaa ei poistettu: ", ". Paina jotain näppäintä."},
          std::tuple{"en", "y", "The place was not removed: ", ". Press any key."}}) {
        ASSERT_TRUE(useLanguage(language));
        ASSERT_EQ(run("1" + F2 + F8 + keys).stop, Stop::ScriptUsedUp);
        const std::string row = screenRow(24);
        EXPECT_EQ(row.rfind(start, 0), 0u) << row;
        EXPECT_NE(row.find(std::string(end) + " "), std::string::npos) << row;
        EXPECT_EQ(placeFileBytes(1), Place1);
        stopConsole();
    }
}

}  // namespace
