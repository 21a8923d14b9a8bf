// The place editor, the removal and return of a place and F3 in the real
// maker in a real terminal (tmux), in English: the same walk is taken in
// Finnish and in English, and each English screen on the way has no
// Finnish text of the kit, is laid out as the Finnish one, and its keys
// (Y for yes) do what the screen says.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/maker/maker_test_support.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace maker_testing;
using testing_support::ScreenCell;
using testing_support::step;
using testing_support::TmuxSession;

namespace {

// The author's places, in English so that none of them reads as a text of
// the kit.
const std::string Place0 = placeBytes({"You stand at the mouth of a cave.", " ", "Voices come from inside."},
                                      {"Go inside.", "Run away."}, {1, 999});
const std::string Place1 = placeBytes({"A cave."}, {"Back."}, {0});
const std::string Rewritten0 = placeBytes({"Another maker's place."}, {"One."}, {1});
const std::string Rewritten1 = placeBytes({"Written meanwhile."}, {"Home."}, {0});

// What a walk waits for and types, in one language.
struct Language {
    std::string environment;  // assignments before the command; empty: the suite's own (Finnish)
    std::string yes;          // the key of yes
    std::string other;        // a key that is no yes
    std::string editing0;     // the editor's heading on place 0
    std::string editing1;
    std::string leave;        // the question of Esc with changes
    std::string changed;      // the notice of a file changed meanwhile
    std::string remove;       // the question of F8
    std::string restore;      // the offer to bring a place back
    std::string restoreFailed;
    std::string goTo;         // F3's question
};

Language finnish() {
    return {"",
            "k",
            "e",
            " Paikan 0 muokkaus",
            " Paikan 1 muokkaus",
            "Poistutaanko kirjoittamatta?  K = kyllä, muu = ei",
            "Paikan tiedosto on muuttunut toisaalla: mitään ei kirjoitettu. Esc poistuu.",
            "Poistetaanko paikka 1?  K = kyllä, muu näppäin = ei",
            "Tuodaanko paikka takaisin?  K = kyllä, muu näppäin = kirjoita paikka alusta",
            "Paikka kirjoitettiin sillä välin: kopiota ei tuotu. Paina jotain näppäintä.",
            " Mene paikkaan: "};
}

Language english(const std::string& environment) {
    return {environment,
            "y",
            "k",  // the Finnish yes is no yes in English
            " Editing place 0",
            " Editing place 1",
            "Leave without writing?  Y = yes, other = no",
            "The place's file was changed elsewhere: nothing was written. Esc leaves.",
            "Remove place 1?  Y = yes, any other key = no",
            "Bring the place back?  Y = yes, any other key = write the place anew",
            "The place was written meanwhile: the copy was not brought back. Press any key.",
            " Go to place: "};
}

struct Shot {
    std::vector<std::vector<ScreenCell>> cells;
    std::string text;
};

// The screen once it has stopped changing (a frame may reach the pane in
// pieces).
Shot shotOf(const TmuxSession& s) {
    Shot shot{s.cells(), s.screenText()};
    for (int tries = 0; tries < 40; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Shot again{s.cells(), s.screenText()};
        if (again.cells == shot.cells) break;
        shot = std::move(again);
    }
    return shot;
}

// The walk: F2 and Esc with a change (first the other key, then yes), a
// file changed meanwhile, an edit written with F2, F8 (the other key, then
// yes), the copy brought back, removed again and found taken meanwhile,
// and F3. The screens on the way by name; the files are checked as it
// goes.
std::map<std::string, Shot> walk(const Language& words, const std::filesystem::path& dir) {
    std::map<std::string, Shot> shots;
    testing_support::writeBytes(dir / "CAVE.0", Place0);
    testing_support::writeBytes(dir / "CAVE.1", Place1);
    const std::string maker = testing_support::shellQuote(testing_support::binaryDir() / "maker");
    const std::string command = words.environment.empty() ? maker : "env " + words.environment + " " + maker;
    TmuxSession s(command + " CAVE", dir);
    auto bytes = [&](const char* name) { return testing_support::readBytes(dir / name); };

    EXPECT_TRUE(step(s, "2)  Run away.", "", "F2"));
    EXPECT_TRUE(s.waitForRow(1, words.editing0)) << s.screenText();
    shots["editor"] = shotOf(s);
    EXPECT_TRUE(step(s, words.editing0, "x", "Escape"));
    EXPECT_TRUE(s.waitForText(words.leave)) << s.screenText();
    shots["leave"] = shotOf(s);
    s.sendText(words.other);
    EXPECT_TRUE(s.waitForTextGone(words.leave)) << s.screenText();
    EXPECT_EQ(s.row(3), "xYou stand at the mouth of a cave.");
    s.sendKey("Escape");
    EXPECT_TRUE(step(s, words.leave, words.yes));
    EXPECT_TRUE(s.waitForText("2)  Run away.")) << s.screenText();
    EXPECT_EQ(bytes("CAVE.0"), Place0);

    // Another maker writes place 0 while this one edits it.
    EXPECT_TRUE(step(s, "2)  Run away.", "", "F2"));
    EXPECT_TRUE(step(s, words.editing0, "z"));
    EXPECT_TRUE(s.waitForText("zYou stand")) << s.screenText();
    testing_support::writeBytes(dir / "CAVE.0", Rewritten0);
    s.sendKey("F2");
    EXPECT_TRUE(s.waitForText(words.changed)) << s.screenText();
    shots["changed"] = shotOf(s);
    EXPECT_EQ(bytes("CAVE.0"), Rewritten0);
    s.sendKey("Escape");
    EXPECT_TRUE(step(s, words.leave, words.yes));

    // An edit written.
    EXPECT_TRUE(step(s, "1)  One.", "", "F2"));
    EXPECT_TRUE(step(s, words.editing0, "", "End"));
    s.sendText(" Wind.");
    s.sendKey("F2");
    EXPECT_TRUE(s.waitForRow(1, "Another maker's place. Wind.")) << s.screenText();
    EXPECT_EQ(bytes("CAVE.0"), placeBytes({"Another maker's place. Wind."}, {"One."}, {1}));

    // Place 1 removed: the other key first keeps it.
    EXPECT_TRUE(step(s, "1)  One.", "1"));
    EXPECT_TRUE(step(s, "1)  Back.", "", "F2"));
    EXPECT_TRUE(step(s, words.editing1, "", "F8"));
    EXPECT_TRUE(s.waitForText(words.remove)) << s.screenText();
    shots["removal"] = shotOf(s);
    s.sendText(words.other);
    EXPECT_TRUE(s.waitForRow(1, words.editing1)) << s.screenText();
    EXPECT_EQ(bytes("CAVE.1"), Place1);
    s.sendKey("F8");
    EXPECT_TRUE(step(s, words.remove, words.yes));
    EXPECT_TRUE(s.waitForText("1)  One.")) << s.screenText();
    EXPECT_FALSE(std::filesystem::exists(dir / "CAVE.1"));
    EXPECT_EQ(bytes("CAVE.1.poistettu"), Place1);

    // Brought back on arrival.
    s.sendText("1");
    EXPECT_TRUE(s.waitForText(words.restore)) << s.screenText();
    shots["restore"] = shotOf(s);
    s.sendText(words.yes);
    EXPECT_TRUE(s.waitForText("1)  Back.")) << s.screenText();
    EXPECT_EQ(bytes("CAVE.1"), Place1);
    EXPECT_FALSE(std::filesystem::exists(dir / "CAVE.1.poistettu"));

    // Removed again, and written meanwhile by another maker: the copy stays.
    EXPECT_TRUE(step(s, "1)  Back.", "", "F2"));
    EXPECT_TRUE(step(s, words.editing1, "", "F8"));
    EXPECT_TRUE(step(s, words.remove, words.yes));
    EXPECT_TRUE(step(s, "1)  One.", "1"));
    EXPECT_TRUE(s.waitForText(words.restore)) << s.screenText();
    testing_support::writeBytes(dir / "CAVE.1", Rewritten1);
    s.sendText(words.yes);
    EXPECT_TRUE(s.waitForText(words.restoreFailed)) << s.screenText();
    shots["restore failed"] = shotOf(s);
    s.sendText(" ");
    EXPECT_TRUE(s.waitForText("1)  Home.")) << s.screenText();
    EXPECT_EQ(bytes("CAVE.1"), Rewritten1);
    EXPECT_EQ(bytes("CAVE.1.poistettu"), Place1);

    // F3.
    s.sendKey("F3");
    EXPECT_TRUE(s.waitForText(words.goTo)) << s.screenText();
    s.sendText("0");
    EXPECT_TRUE(s.waitForRow(25, words.goTo + "0")) << s.screenText();
    shots["go to"] = shotOf(s);
    s.sendKey("Enter");
    EXPECT_TRUE(s.waitForText("1)  One.")) << s.screenText();

    s.sendKey("C-c");
    EXPECT_EQ(s.waitForExit(), 255) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
    return shots;
}

bool isBoxDrawing(const std::string& glyph) { return glyph.rfind("\xE2\x94", 0) == 0 || glyph.rfind("\xE2\x95", 0) == 0; }

// The last column of a row with a character on it; 0 for a blank row.
int lastUsedColumn(const std::vector<ScreenCell>& row) {
    for (int column = static_cast<int>(row.size()); column >= 1; --column)
        if (row[static_cast<std::size_t>(column - 1)].glyph != " ") return column;
    return 0;
}

// The colours of a row left to right, each run of one colour once.
std::vector<std::pair<int, int>> colourOrder(const std::vector<ScreenCell>& row) {
    std::vector<std::pair<int, int>> order;
    for (const ScreenCell& cell : row) {
        const std::pair<int, int> colour{cell.foreground, cell.background};
        if (order.empty() || order.back() != colour) order.push_back(colour);
    }
    return order;
}

void expectSameLayout(const Shot& fi, const Shot& en) {
    ASSERT_EQ(en.cells.size(), 25u);
    ASSERT_EQ(fi.cells.size(), 25u);
    for (std::size_t r = 0; r < 25; ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1) + "\nEnglish:\n" + en.text + "\nFinnish:\n" + fi.text);
        const std::vector<ScreenCell>& a = fi.cells[r];
        const std::vector<ScreenCell>& b = en.cells[r];
        ASSERT_EQ(b.size(), 80u);
        EXPECT_EQ(lastUsedColumn(b) == 0, lastUsedColumn(a) == 0) << "a row used in one language only";
        EXPECT_EQ(colourOrder(b), colourOrder(a));
        // A text that reaches the row's last column (79 on the last row,
        // which the maker never fills so as not to scroll) has been cut
        // there, unless the Finnish row reaches it as well: a frame, a bar
        // or an author's line of 80 characters.
        const int edge = r + 1 == 25 ? 79 : 80;
        if (lastUsedColumn(b) >= edge) {
            EXPECT_GE(lastUsedColumn(a), edge) << "English text cut at column " << edge;
        }
        for (std::size_t column : {std::size_t{0}, std::size_t{79}}) {
            if (isBoxDrawing(a[column].glyph) || isBoxDrawing(b[column].glyph)) {
                EXPECT_EQ(b[column].glyph, a[column].glyph) << "the frame at column " << column + 1;
            }
        }
    }
}

// English by the locale (en_US.UTF-8), and by LANGUAGE=en with a Finnish
// locale.
struct EnvironmentCase {
    friend void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::string (*environment)();
};

class EditorInEnglishInTerminal : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(EditorInEnglishInTerminal, EveryScreenIsEnglishAndLaidOutAsTheFinnishOne) {
    testing_support::TempDir finnishDir, englishDir;
    const std::map<std::string, Shot> fi = walk(finnish(), finnishDir.path);
    const std::map<std::string, Shot> en = walk(english(GetParam().environment()), englishDir.path);
    ASSERT_EQ(en.size(), 7u);
    for (const auto& [name, shot] : en) {
        SCOPED_TRACE(name);
        ASSERT_EQ(fi.count(name), 1u);
        EXPECT_FALSE(testing_support::finnishTextsIn(fi.at(name).text).empty()) << fi.at(name).text;
        EXPECT_EQ(testing_support::finnishTextsIn(shot.text), std::vector<std::string>{}) << shot.text;
        expectSameLayout(fi.at(name), shot);
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, EditorInEnglishInTerminal,
                         ::testing::Values(EnvironmentCase{"EnUsUtf8", testing_support::englishEnvironment},
                                           EnvironmentCase{"LanguageEn", testing_support::languageEnEnvironment}),
                         CaseName());

}  // namespace
