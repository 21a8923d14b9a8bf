// Revising a place in the real maker in a real terminal (tmux): the editor
// of F2 and the file it writes, Esc, a file changed meanwhile, removing a
// place and bringing it back, and F3 (also in --play).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/maker/maker_test_support.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace maker_testing;
using testing_support::step;
using testing_support::TmuxSession;

namespace {

// The tests start the maker in a temporary directory holding two linked places, drive it with
// keys, and compare both the screen and the exact bytes of the files. The maker runs as a separate
// process, so a test waits for a text on the screen before it sends keys that depend on it or
// reads a file that should have changed. Choice 1 of place 0 leads to place 1 and the only choice
// there leads back, which the removal and F3 tests rely on.
const std::string Place0 = placeBytes({"Olet luolan suulla.", " ", "Sisältä kuuluu ääniä."},
                                      {"Mene sisään.", "Juokse pois."}, {1, 999});
const std::string Place1 = placeBytes({"Luola."}, {"Takaisin."}, {0});

// The directory belongs to the fixture, and googletest builds a new fixture for each test, so
// edits and removals in one test don't reach another.
class EditorInTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::writeBytes(dir.path / "LUOLA.0", Place0);
        testing_support::writeBytes(dir.path / "LUOLA.1", Place1);
    }
    std::filesystem::path place(const std::string& suffix) const { return dir.path / ("LUOLA." + suffix); }
    std::string bytes(const std::string& suffix) const { return testing_support::readBytes(place(suffix)); }
    // Quoted because it becomes part of a command line, to which a test may append options such as
    // --play.
    std::string maker() const { return testing_support::shellQuote(testing_support::binaryDir() / "maker"); }

    testing_support::TempDir dir;
};

TEST_F(EditorInTerminal, EditingLinesChoicesAndTargetsAndWritingWithF2) {
    TmuxSession s(maker(), dir.path);
    // A step waits for the first text, then types the second and presses the key. LUOLA matches
    // the files from SetUp, so the maker opens place 0 instead of asking for a new one.
    ASSERT_TRUE(step(s, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(step(s, "2)  Juokse pois.", "", "F2"));
    ASSERT_TRUE(s.waitForText("Paikan 0 muokkaus")) << s.screenText();
    // Row 3 holds the first description line, so editing starts at its first character.
    EXPECT_EQ(s.cursor(), std::make_pair(1, 3));

    // A description line changed, one added and the empty one removed.
    s.sendKey("End");
    s.sendText(" Tuulee.");
    s.sendKey("Enter");
    s.sendText("Uusi rivi.");
    s.sendKey("Down F4");
    // Choice 1: another target and a longer text.
    s.sendKey("Down End BSpace");
    // The BSpace before this took away the old target 1, so the field now reads 7 and not 17.
    s.sendText("7");
    s.sendKey("Down End");
    s.sendText(" Heti.");
    // Choice 2 removed: the free slot closes up into its place, and a new
    // choice typed there leads to the suggested place 2.
    s.sendKey("Down F4");
    // The wait shows that F4 has been carried out. The target 999 went with the removed choice,
    // and the slot offers 2 instead.
    ASSERT_TRUE(s.waitForText("2) uusi valinta, vie paikkaan 2")) << s.screenText();
    s.sendKey("Down");
    s.sendText("Kurkista.");
    ASSERT_TRUE(s.waitForText("3) uusi valinta, vie paikkaan 3")) << s.screenText();
    EXPECT_EQ(s.row(3), "Olet luolan suulla. Tuulee.");
    EXPECT_EQ(s.row(4), "Uusi rivi.");
    EXPECT_EQ(s.row(5), "Sisältä kuuluu ääniä.");

    s.sendKey("F2");
    ASSERT_TRUE(s.waitForText("2)  Kurkista.")) << s.screenText();
    // The place itself starts on row 1, two rows higher than its text stood in the editor.
    EXPECT_EQ(s.row(1), "Olet luolan suulla. Tuulee.");
    EXPECT_EQ(s.row(6), "1)  Mene sisään. Heti.");
    // Targets 7 and 2 are written although neither place has a file yet.
    EXPECT_EQ(bytes("0"), placeBytes({"Olet luolan suulla. Tuulee.", "Uusi rivi.", "Sisältä kuuluu ääniä."},
                                     {"Mene sisään. Heti.", "Kurkista."}, {7, 2}));
    s.sendKey("C-c");
    EXPECT_EQ(s.waitForExit(), 255) << s.screenText();
    // The terminal settings must be restored even when the maker is ended with Ctrl-C.
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

TEST_F(EditorInTerminal, EscLeavesTheFileAndAFileChangedMeanwhileIsNotOverwritten) {
    TmuxSession s(maker(), dir.path);
    ASSERT_TRUE(step(s, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(step(s, "2)  Juokse pois.", "", "F2"));
    // The typed x makes a change, which is what Esc asks about.
    ASSERT_TRUE(step(s, "Paikan 0 muokkaus", "x", "Escape"));
    ASSERT_TRUE(step(s, "Poistutaanko kirjoittamatta?", "k"));
    ASSERT_TRUE(s.waitForText("2)  Juokse pois.")) << s.screenText();
    EXPECT_EQ(s.row(1), "Olet luolan suulla.");
    EXPECT_EQ(bytes("0"), Place0);

    // Another maker writes place 0 while this one edits it.
    ASSERT_TRUE(step(s, "2)  Juokse pois.", "", "F2"));
    ASSERT_TRUE(step(s, "Paikan 0 muokkaus", "y"));
    // The other file must be written only after the editor has loaded place 0; the y on the screen
    // proves that it has.
    ASSERT_TRUE(s.waitForText("yOlet luolan suulla.")) << s.screenText();
    const std::string other = placeBytes({"Toisen makerin paikka."}, {"Yksi."}, {999});
    testing_support::writeBytes(place("0"), other);
    s.sendKey("F2");
    ASSERT_TRUE(s.waitForText("Paikan tiedosto on muuttunut toisaalla: mitään ei kirjoitettu. Esc poistuu."))
        << s.screenText();
    EXPECT_EQ(s.row(3), "yOlet luolan suulla.");  // what was typed stays on the screen
    EXPECT_EQ(bytes("0"), other);
    s.sendKey("Escape");
    // The refused write leaves the edit unsaved, so Esc still asks before dropping it.
    ASSERT_TRUE(step(s, "Poistutaanko kirjoittamatta?", "k"));
    ASSERT_TRUE(s.waitForText("1)  Yksi.")) << s.screenText();
    // After leaving, the place is shown from the file as it is now, not from the text read before
    // the edit.
    EXPECT_EQ(s.row(1), "Toisen makerin paikka.");
    EXPECT_EQ(bytes("0"), other);
}

TEST_F(EditorInTerminal, RemovingAPlaceAndBringingItBack) {
    TmuxSession s(maker(), dir.path);
    ASSERT_TRUE(step(s, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(step(s, "2)  Juokse pois.", "1"));
    ASSERT_TRUE(step(s, "1)  Takaisin.", "", "F2"));
    ASSERT_TRUE(step(s, "Paikan 1 muokkaus", "", "F8"));
    ASSERT_TRUE(s.waitForText("Poistetaanko paikka 1?  K = kyllä, muu näppäin = ei")) << s.screenText();
    // The question lists the choices that lead to the place, here choice 1 of place 0, which will
    // point at a missing place after the removal.
    EXPECT_EQ(s.row(5), "  paikka 0, valinta 1: Mene sisään.");
    s.sendText("k");
    ASSERT_TRUE(s.waitForText("2)  Juokse pois.")) << s.screenText();
    EXPECT_FALSE(std::filesystem::exists(place("1")));
    // The removed place is kept byte for byte under a second suffix, which is what makes the
    // return below possible.
    EXPECT_EQ(bytes("1.poistettu"), Place1);

    // The choice into it now asks for the place, offering the copy first.
    s.sendText("1");
    ASSERT_TRUE(s.waitForText("Tuodaanko paikka takaisin?")) << s.screenText();
    EXPECT_EQ(s.row(7), "Luola.");
    s.sendText("k");
    ASSERT_TRUE(s.waitForText("1)  Takaisin.")) << s.screenText();
    EXPECT_EQ(bytes("1"), Place1);
    // Bringing the place back uses up the copy, so only LUOLA.1 is left.
    EXPECT_FALSE(std::filesystem::exists(place("1.poistettu")));
}

TEST_F(EditorInTerminal, F3GoesToAnExistingAMissingAndTheEndPlace) {
    TmuxSession s(maker(), dir.path);
    ASSERT_TRUE(step(s, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(step(s, "2)  Juokse pois.", "", "F3"));
    ASSERT_TRUE(step(s, "Mene paikkaan:", "1", "Enter"));
    ASSERT_TRUE(step(s, "1)  Takaisin.", "", "F3"));
    ASSERT_TRUE(step(s, "Mene paikkaan:", "999", "Enter"));
    // 999 brings up the closing question instead of a place; A goes on from place 0.
    ASSERT_TRUE(step(s, "B)Lopettaa?", "A"));
    ASSERT_TRUE(step(s, "2)  Juokse pois.", "", "F3"));
    ASSERT_TRUE(step(s, "Mene paikkaan:", "5", "Enter"));
    ASSERT_TRUE(s.waitForText("No mitä nyt tapahtuu ??")) << s.screenText();
    EXPECT_EQ(s.paneTitle(), "maker: LUOLA, paikka 5");
    s.sendKey("C-c");
    EXPECT_EQ(s.waitForExit(), 255) << s.screenText();
    // Arriving at a missing place creates nothing by itself: leaving at the first question must
    // not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(place("5")));
}

TEST_F(EditorInTerminal, InPlayF3OnlyShowsAndF2EditsNothing) {
    TmuxSession s(maker() + " --play", dir.path);
    ASSERT_TRUE(step(s, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(step(s, "2)  Juokse pois.", "", "F3"));
    ASSERT_TRUE(step(s, "Mene paikkaan:", "7", "Enter"));
    // In play a missing place gets only this notice, not the question that starts writing it.
    ASSERT_TRUE(s.waitForText("Paikkaa 7 ei ole vielä kirjoitettu.")) << s.screenText();
    s.sendKey("F2");
    s.sendKey("F3");
    // F2 was sent just before F3, so reaching this prompt shows that no editor had opened to take
    // the keys.
    ASSERT_TRUE(step(s, "Mene paikkaan:", "1", "Enter"));
    ASSERT_TRUE(s.waitForText("1)  Takaisin.")) << s.screenText();
    EXPECT_EQ(s.screenText().find("muokkaus"), std::string::npos) << s.screenText();
    // An exact listing also catches stray files, such as a LUOLA.7 made by the visit.
    EXPECT_EQ(testing_support::directoryEntries(dir.path), (std::vector<std::string>{"LUOLA.0", "LUOLA.1"}));
}

}  // namespace
