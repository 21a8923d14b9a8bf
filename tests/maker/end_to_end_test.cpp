// The real maker in a real terminal (tmux): the walk of a new project from
// the title screen to key B, Ctrl-C in the middle of a description, and the
// sample game of examples/, played again and compared byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/maker/maker_test_support.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace maker_testing;
using testing_support::TmuxSession;

namespace {

class MakerInTerminal : public ::testing::Test {
protected:
    MakerInTerminal() : maker(testing_support::shellQuote(testing_support::binaryDir() / "maker"), dir.path) {}

    void typeLine(std::string_view utf8) {
        maker.sendText(utf8);
        maker.sendKey("Enter");
    }
    std::string placeFile(int number) const {
        return testing_support::readBytes(dir.path / ("LUOLA." + std::to_string(number)));
    }

    testing_support::TempDir dir;
    TmuxSession maker;
};

TEST_F(MakerInTerminal, WalkOfANewProjectFromTheTitleToKeyB) {
    ASSERT_TRUE(maker.waitForText("[Aloita uusi projekti]")) << maker.screenText();
    EXPECT_EQ(maker.row(4), repeated("▒", 8) + "T  a  r  i  n  a  k  o  n  e" + repeated("▒", 43));
    EXPECT_EQ(maker.cell(1, 1).background, 1);
    EXPECT_EQ(maker.cell(1, 1).foreground, 15);
    typeLine("LUOLA");

    // Place 0: described, one choice, the suggestion 1 taken with Enter.
    ASSERT_TRUE(step(maker, "Kuvaile mistä tilanteesta peli lähtee käyntiin", "Olet luolan suulla.", "Enter"));
    typeLine("Sisältä kuuluu ääniä.");
    typeLine("#");
    ASSERT_TRUE(step(maker, "No, mitä sitten teet  ?", "Mene sisään.", "Enter"));
    ASSERT_TRUE(maker.waitForText("Kone ehdottaa:  1 Paikaa")) << maker.screenText();
    testing_support::ScreenCell suggestion = maker.cell(39, 20);  // the box's suggestion row
    EXPECT_EQ(suggestion.glyph, "1");
    EXPECT_EQ(suggestion.foreground, 12);
    EXPECT_TRUE(suggestion.blink);
    maker.sendKey("Enter");

    // Place 1: its choice ends the game.
    ASSERT_TRUE(step(maker, "No mitä nyt tapahtuu ??", "Luola on pimeä.", "Enter"));
    typeLine("#");
    ASSERT_TRUE(step(maker, "No, mitä sitten teet  ?", "Sytytä tuli.", "Enter"));
    ASSERT_TRUE(step(maker, "Kone ehdottaa:  2 Paikaa", "L"));

    ASSERT_TRUE(maker.waitForText("B)Lopettaa?")) << maker.screenText();
    EXPECT_TRUE(maker.cell(14, 2).blink);
    EXPECT_EQ(maker.cell(14, 2).foreground, 12);
    maker.sendText("A");

    // Back at place 0: one choice and the row for adding one.
    ASSERT_TRUE(maker.waitForText("0) HEI!! Mul on idea mitä tässä vois vielä tehdä")) << maker.screenText();
    EXPECT_EQ(maker.row(1), "Olet luolan suulla.");
    EXPECT_EQ(maker.row(2), "Sisältä kuuluu ääniä.");
    EXPECT_EQ(maker.row(5), "1)  Mene sisään.");
    maker.sendText("0");
    ASSERT_TRUE(step(maker, "No, mitä sitten teet  ?", "Kurkista sisään.", "Enter"));
    ASSERT_TRUE(step(maker, "Kone ehdottaa:  2 Paikaa", "P"));
    ASSERT_TRUE(step(maker, "Paikka = 0", "6"));
    ASSERT_TRUE(maker.waitForText("Paikka = 1")) << maker.screenText();
    EXPECT_EQ(maker.row(4), "Luola on pimeä.");
    maker.sendText("q");

    // Place 1 is shown; its choice leads to the end, and B quits.
    ASSERT_TRUE(maker.waitForText("1)  Sytytä tuli.")) << maker.screenText();
    EXPECT_EQ(maker.row(1), "Luola on pimeä.");
    maker.sendText("1");
    ASSERT_TRUE(step(maker, "B)Lopettaa?", "B"));
    ASSERT_EQ(maker.waitForExit(), 0) << maker.screenText();
    EXPECT_EQ(maker.sttyAfter(), maker.sttyBefore());

    EXPECT_EQ(placeFile(0), placeBytes({"Olet luolan suulla.", "Sisältä kuuluu ääniä."},
                                       {"Mene sisään.", "Kurkista sisään."}, {1, 1}));
    EXPECT_EQ(placeFile(1), placeBytes({"Luola on pimeä."}, {"Sytytä tuli."}, {999}));
    EXPECT_EQ(testing_support::directoryEntries(dir.path), (std::vector<std::string>{"LUOLA.0", "LUOLA.1"}));
}

TEST_F(MakerInTerminal, CtrlCInADescriptionEndsWith255AndRestoresTheTerminal) {
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(step(maker, "Kuvaile mistä tilanteesta peli lähtee käyntiin", "Ensimmäinen rivi.", "Enter"));
    maker.sendText("Kesken jää");
    ASSERT_TRUE(step(maker, "Kesken jää", "", "C-c"));
    ASSERT_EQ(maker.waitForExit(), 255) << maker.screenText();
    EXPECT_EQ(maker.sttyAfter(), maker.sttyBefore());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

// Key A reads place 0 straight away, without asking whether its file is
// there: a place 0 that went away meanwhile is a fatal error, not a new
// place to author.
TEST_F(MakerInTerminal, KeyAReadsPlaceZeroWithoutAProbe) {
    testing_support::writeBytes(dir.path / "LUOLA.0", placeBytes({"Alku."}, {"Loppuun."}, {999}));
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(step(maker, "1)  Loppuun.", "1"));
    ASSERT_TRUE(maker.waitForText("B)Lopettaa?")) << maker.screenText();
    std::filesystem::remove(dir.path / "LUOLA.0");
    maker.sendText("A");
    ASSERT_EQ(maker.waitForExit(), 2) << maker.screenText();
    EXPECT_TRUE(maker.waitForText("Runtime error 002 at ")) << maker.screenText();
    EXPECT_EQ(maker.sttyAfter(), maker.sttyBefore());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

// Extended keys are one key each: Down at the transition prompt does not
// take the suggestion (its scan code is "P"), the browser pages with PgDn,
// PgUp, Right, Left and Home and never picks with PgDn ("Q"), and on GAME
// OVER F7 and F8 (the scan codes of "A" and "B") do nothing.
TEST_F(MakerInTerminal, ExtendedKeysAreOneKeyEach) {
    testing_support::writeBytes(dir.path / "LUOLA.0", placeBytes({"Alku."}, {"Loppuun."}, {999}));
    testing_support::writeBytes(dir.path / "LUOLA.1", placeBytes({"Ykkönen."}, {"Loppuun."}, {999}));
    testing_support::writeBytes(dir.path / "LUOLA.2", placeBytes({"Kakkonen."}, {"Loppuun."}, {999}));
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(step(maker, "1)  Loppuun.", "", "PageDown Down F7"));
    maker.sendText("0");
    ASSERT_TRUE(step(maker, "No, mitä sitten teet  ?", "Selaimesta.", "Enter"));
    ASSERT_TRUE(step(maker, "Kone ehdottaa:  3 Paikaa", "", "Down PageDown"));
    maker.sendText("P");
    ASSERT_TRUE(step(maker, "Paikka = 0", "", "PageDown"));
    ASSERT_TRUE(maker.waitForText("Paikka = 1")) << maker.screenText();
    EXPECT_TRUE(maker.waitForRow(4, "Ykkönen.")) << maker.screenText();
    maker.sendKey("PageDown");
    ASSERT_TRUE(step(maker, "Paikka = 2", "", "PageUp"));
    ASSERT_TRUE(step(maker, "Paikka = 1", "", "Right Right"));
    ASSERT_TRUE(step(maker, "Paikka = 3", "", "Left"));
    ASSERT_TRUE(step(maker, "Paikka = 2", "", "Home"));
    ASSERT_TRUE(step(maker, "Paikka = 0", "", "Right Up End Insert Delete F1"));
    maker.sendText("q");

    // Place 1 is shown: the pick was 1, not the suggestion 3. (Its
    // description on row 1: on the browser's page it stands lower.)
    ASSERT_TRUE(maker.waitForRow(1, "Ykkönen.")) << maker.screenText();
    EXPECT_EQ(placeFile(0), placeBytes({"Alku."}, {"Loppuun.", "Selaimesta."}, {999, 1}));

    // GAME OVER: F8 is no B (the A after it goes back to place 0) ...
    maker.sendText("1");
    ASSERT_TRUE(step(maker, "B)Lopettaa?", "", "F8 Down"));
    maker.sendText("A");
    ASSERT_TRUE(maker.waitForText("2)  Selaimesta.")) << maker.screenText();
    // ... and F7 is no A (the B after it quits).
    maker.sendText("1");
    ASSERT_TRUE(step(maker, "B)Lopettaa?", "", "F7 PageDown"));
    maker.sendText("B");
    ASSERT_EQ(maker.waitForExit(), 0) << maker.screenText();
    EXPECT_EQ(maker.sttyAfter(), maker.sttyBefore());
}

// Two makers in two terminals on one folder: A shows place 0, B adds a
// choice to it, then A adds one. Both choices stay.
TEST_F(MakerInTerminal, TwoMakersOnOneProjectKeepBothChoices) {
    testing_support::writeBytes(dir.path / "LUOLA.0", placeBytes({"Alku."}, {"Yksi."}, {999}));
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(maker.waitForText("1)  Yksi.")) << maker.screenText();

    TmuxSession other(testing_support::shellQuote(testing_support::binaryDir() / "maker"), dir.path);
    ASSERT_TRUE(step(other, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(step(other, "1)  Yksi.", "0"));
    ASSERT_TRUE(step(other, "No, mitä sitten teet  ?", "Toisesta ikkunasta.", "Enter"));
    ASSERT_TRUE(step(other, "Kone ehdottaa:  1 Paikaa", "L"));
    ASSERT_TRUE(step(other, "B)Lopettaa?", "B"));
    ASSERT_EQ(other.waitForExit(), 0) << other.screenText();

    maker.sendText("0");
    ASSERT_TRUE(step(maker, "No, mitä sitten teet  ?", "Tästä ikkunasta.", "Enter"));
    ASSERT_TRUE(step(maker, "Kone ehdottaa:  1 Paikaa", "L"));
    ASSERT_TRUE(step(maker, "B)Lopettaa?", "A"));
    ASSERT_TRUE(maker.waitForText("3)  Tästä ikkunasta.")) << maker.screenText();
    EXPECT_EQ(maker.row(5), "2)  Toisesta ikkunasta.");
    EXPECT_EQ(placeFile(0), placeBytes({"Alku."}, {"Yksi.", "Toisesta ikkunasta.", "Tästä ikkunasta."}, {999, 999, 999}));
}

// The sample game of examples/: written here by playing it in the real
// maker, then compared with the files in examples/ byte for byte. With
// TARINAKONE_UPDATE_EXAMPLES=1 in the environment the files are copied
// into examples/ instead (scripts/make-examples).
struct Step {
    enum Kind { WaitFor, Line, Keys } kind;
    const char* text;
};

const Step SampleGame[] = {
    {Step::WaitFor, "[Aloita uusi projekti]"},
    {Step::Line, "LUOLA"},
    // Place 0, the start.
    {Step::WaitFor, "Kuvaile mistä tilanteesta peli lähtee käyntiin"},
    {Step::Line, "Heräät kylmältä kiveltä vuoren juurelta."},
    {Step::Line, "Edessäsi aukeaa musta luolan suu, ja sieltä kuuluu"},
    {Step::Line, "vesipisaroiden tasainen tippuminen."},
    {Step::Line, ""},
    {Step::Line, "Taskussasi on tulitikkuja ja puolikas leipä."},
    {Step::Line, "#"},
    {Step::Line, "Mene luolaan."},
    {Step::WaitFor, "Kone ehdottaa:  1 Paikaa"},
    {Step::Keys, "Enter"},
    // Place 1.
    {Step::WaitFor, "No mitä nyt tapahtuu ??"},
    {Step::Line, "Luolassa on pimeää ja kosteaa. Jalkasi osuu johonkin puiseen:"},
    {Step::Line, "se on vanha soihtu, jonka joku on unohtanut tänne."},
    {Step::Line, "#"},
    {Step::Line, "Sytytä soihtu tulitikulla."},
    {Step::WaitFor, "Kone ehdottaa:  2 Paikaa"},
    {Step::Keys, "Enter"},
    // Place 2.
    {Step::WaitFor, "No mitä nyt tapahtuu ??"},
    {Step::Line, "Soihdun valossa näet kaksi käytävää."},
    {Step::Line, "Vasemmalta kuuluu veden kohinaa, oikealta käy lämmin tuulahdus."},
    {Step::Line, "#"},
    {Step::Line, "Mene vasemmalle."},
    {Step::WaitFor, "Kone ehdottaa:  3 Paikaa"},
    {Step::Keys, "Enter"},
    // Place 3.
    {Step::WaitFor, "No mitä nyt tapahtuu ??"},
    {Step::Line, "Käytävä päättyy maanalaisen järven rantaan."},
    {Step::Line, "Veden pohjalla kimaltaa jotain kullankeltaista."},
    {Step::Line, "#"},
    {Step::Line, "Sukella järveen."},
    {Step::WaitFor, "Kone ehdottaa:  4 Paikaa"},
    {Step::Keys, "Enter"},
    // Place 4: its choice ends the game.
    {Step::WaitFor, "No mitä nyt tapahtuu ??"},
    {Step::Line, "Löydät järven pohjalta kultaisen avaimen!"},
    {Step::Line, "Uit takaisin rantaan ja kiiruhdat avaimen kanssa ulos luolasta."},
    {Step::Line, ""},
    {Step::Line, "Olet rikas. Tarina päättyy onnellisesti."},
    {Step::Line, "#"},
    {Step::Line, "Juhli löytöäsi."},
    {Step::WaitFor, "Kone ehdottaa:  5 Paikaa"},
    {Step::Keys, "L"},
    {Step::WaitFor, "B)Lopettaa?"},
    {Step::Keys, "A"},
    // Place 1 gets a way back to the start, picked on the browser.
    {Step::WaitFor, "1)  Mene luolaan."},
    {Step::Keys, "1"},
    {Step::WaitFor, "1)  Sytytä soihtu tulitikulla."},
    {Step::Keys, "0"},
    {Step::WaitFor, "No, mitä sitten teet  ?"},
    {Step::Line, "Palaa luolan suulle."},
    {Step::WaitFor, "Kone ehdottaa:  5 Paikaa"},
    {Step::Keys, "P"},
    {Step::WaitFor, "Paikka = 0"},
    {Step::Keys, "q"},
    // Place 2 gets its second passage, which leads to a new place 5.
    {Step::WaitFor, "1)  Mene luolaan."},
    {Step::Keys, "1"},
    {Step::WaitFor, "2)  Palaa luolan suulle."},
    {Step::Keys, "1"},
    {Step::WaitFor, "1)  Mene vasemmalle."},
    {Step::Keys, "0"},
    {Step::WaitFor, "No, mitä sitten teet  ?"},
    {Step::Line, "Mene oikealle."},
    {Step::WaitFor, "Kone ehdottaa:  5 Paikaa"},
    {Step::Keys, "Enter"},
    {Step::WaitFor, "No mitä nyt tapahtuu ??"},
    {Step::Line, "Lämmin tuulahdus tuleekin lohikäärmeen sieraimista!"},
    {Step::Line, "Lohikäärme avaa toisen silmänsä ja katsoo sinua nälkäisenä."},
    {Step::Line, "#"},
    {Step::Line, "Juokse karkuun!"},
    {Step::WaitFor, "Kone ehdottaa:  6 Paikaa"},
    {Step::Keys, "P"},
    {Step::WaitFor, "Paikka = 0"},
    {Step::Keys, "q"},
    // Place 5 gets a second, braver ending.
    {Step::WaitFor, "1)  Mene luolaan."},
    {Step::Keys, "1"},
    {Step::WaitFor, "2)  Palaa luolan suulle."},
    {Step::Keys, "1"},
    {Step::WaitFor, "2)  Mene oikealle."},
    {Step::Keys, "2"},
    {Step::WaitFor, "1)  Juokse karkuun!"},
    {Step::Keys, "0"},
    {Step::WaitFor, "No, mitä sitten teet  ?"},
    {Step::Line, "Tervehdi lohikäärmettä kohteliaasti."},
    {Step::WaitFor, "Kone ehdottaa:  6 Paikaa"},
    {Step::Keys, "l"},
    {Step::WaitFor, "B)Lopettaa?"},
    {Step::Keys, "a"},
    // The start place gets a way home, and the author quits.
    {Step::WaitFor, "1)  Mene luolaan."},
    {Step::Keys, "0"},
    {Step::WaitFor, "No, mitä sitten teet  ?"},
    {Step::Line, "Palaa kotiin nukkumaan."},
    {Step::WaitFor, "Kone ehdottaa:  6 Paikaa"},
    {Step::Keys, "L"},
    {Step::WaitFor, "B)Lopettaa?"},
    {Step::Keys, "B"},
};

constexpr int SamplePlaces = 6;

TEST_F(MakerInTerminal, SampleGameIsWhatTheMakerWrites) {
    for (const Step& step : SampleGame) {
        switch (step.kind) {
        case Step::WaitFor:
            ASSERT_TRUE(maker.waitForText(step.text)) << step.text << "\n" << maker.screenText();
            break;
        case Step::Line:
            typeLine(step.text);
            break;
        case Step::Keys:
            maker.sendKey(step.text);
            break;
        }
    }
    ASSERT_EQ(maker.waitForExit(), 0) << maker.screenText();

    const std::filesystem::path examples = testing_support::sourceDir() / "examples";
    const char* update = std::getenv("TARINAKONE_UPDATE_EXAMPLES");
    for (int n = 0; n < SamplePlaces; ++n) {
        std::string name = "LUOLA." + std::to_string(n);
        if (update != nullptr && std::string_view(update) == "1")
            std::filesystem::copy_file(dir.path / name, examples / name,
                                       std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(placeFile(n), testing_support::readBytes(examples / name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path / ("LUOLA." + std::to_string(SamplePlaces))));
}

}  // namespace

namespace {

// maker --play on a copy of the sample game, one of whose places has a
// hand-made choice into place 7, which nobody has written: the walk shows
// the places without the row for adding a choice, stays with a notice at
// the unwritten place, and afterwards every file is as it was.
TEST(MakerPlay, TheWalkWritesNothing) {
    testing_support::TempDir dir;
    const std::filesystem::path examples = testing_support::sourceDir() / "examples";
    for (int n = 0; n < SamplePlaces; ++n) {
        std::string name = "LUOLA." + std::to_string(n);
        std::filesystem::copy_file(examples / name, dir.path / name);
    }
    std::vector<std::string> lines = testing_support::splitCrlfLines(testing_support::readBytes(dir.path / "LUOLA.3"));
    lines[16] = "Ui toiselle rannalle.";
    lines[26] = "7";
    std::string edited;
    for (int i = 0; i < 35; ++i) edited += lines[i] + "\r\n";
    testing_support::writeBytes(dir.path / "LUOLA.3", edited);

    std::vector<std::string> names = testing_support::directoryEntries(dir.path);
    std::vector<std::string> bytes;
    for (const std::string& name : names) bytes.push_back(testing_support::readBytes(dir.path / name));

    TmuxSession play(testing_support::shellQuote(testing_support::binaryDir() / "maker") + " --play", dir.path);
    ASSERT_TRUE(step(play, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(play.waitForText("2)  Palaa kotiin nukkumaan.")) << play.screenText();
    EXPECT_EQ(play.screenText().find("HEI!!"), std::string::npos) << play.screenText();
    play.sendText("0");  // adds nothing
    play.sendText("1");
    ASSERT_TRUE(step(play, "1)  Sytytä soihtu tulitikulla.", "1"));
    ASSERT_TRUE(step(play, "2)  Mene oikealle.", "1"));
    ASSERT_TRUE(step(play, "2)  Ui toiselle rannalle.", "2"));
    ASSERT_TRUE(play.waitForText("Paikkaa 7 ei ole vielä kirjoitettu.")) << play.screenText();
    EXPECT_EQ(play.row(1), "Käytävä päättyy maanalaisen järven rantaan.");
    play.sendText("1");
    ASSERT_TRUE(step(play, "1)  Juhli löytöäsi.", "1"));
    ASSERT_TRUE(step(play, "B)Lopettaa?", "A"));
    ASSERT_TRUE(step(play, "2)  Palaa kotiin nukkumaan.", "2"));
    ASSERT_TRUE(step(play, "B)Lopettaa?", "B"));
    ASSERT_EQ(play.waitForExit(), 0) << play.screenText();
    EXPECT_EQ(play.sttyAfter(), play.sttyBefore());

    EXPECT_EQ(testing_support::directoryEntries(dir.path), names);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(testing_support::readBytes(dir.path / names[i]), bytes[i]) << names[i];
}

// --help in a real terminal: the text is shown, nothing else starts, and
// the terminal is as it was.
TEST(MakerHelp, HelpInATerminalStartsNothing) {
    testing_support::TempDir dir;
    TmuxSession help(testing_support::shellQuote(testing_support::binaryDir() / "maker") + " --help", dir.path);
    ASSERT_EQ(help.waitForExit(), 0) << help.screenText();
    EXPECT_EQ(help.row(1), "Käyttö: maker [--play] [--place N] [PROJEKTI]");
    EXPECT_TRUE(help.waitForText("--play     pelaa peliä paikasta 0 kirjoittamatta yhtään tiedostoa")) << help.screenText();
    EXPECT_EQ(help.sttyAfter(), help.sttyBefore());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

}  // namespace
