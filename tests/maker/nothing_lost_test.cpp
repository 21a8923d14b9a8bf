// The real maker in tmux, typed to as a new author types: nothing typed
// is lost or ends up where it was not meant to go. A line stops at what
// its file keeps; a folder or a file that cannot take the place is named
// before the place is typed; a write that fails at the end keeps the place
// until the author says; a full description cannot push its lines into the
// choice and the transition prompt; a mistyped project name lists the
// projects there are; a target outside the game ends it; and the command
// line names the project and the place to begin at.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/maker/maker_test_support.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace maker_testing;
using testing_support::shellQuote;
using testing_support::step;
using testing_support::TmuxSession;

namespace {

std::string makerCommand(const std::string& arguments = "") {
    std::string command = shellQuote(testing_support::binaryDir() / "maker");
    return arguments.empty() ? command : command + " " + arguments;
}

// The number of times `piece` stands on the screen.
int countOnScreen(const TmuxSession& s, const std::string& piece) {
    std::string text = s.screenText();
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

// Long enough that a key sent after it was not typed ahead of the screen.
void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

class NothingLost : public ::testing::Test {
protected:
    std::string placeFile(const std::string& name) const { return testing_support::readBytes(dir.path / name); }
    void copySample() const {
        for (int n = 0; n < 6; ++n) {
            std::string name = "LUOLA." + std::to_string(n);
            std::filesystem::copy_file(testing_support::sourceDir() / "examples" / name, dir.path / name);
        }
    }

    testing_support::TempDir dir;
};

// A typed line stops at the 80 characters that its place file keeps: the
// screen shows no more than the file gets. (No text of these screens has
// a "q" or a "z".)
TEST_F(NothingLost, ALineStopsAtTheEightyCharactersThatTheFileKeeps) {
    TmuxSession maker(makerCommand(), dir.path);
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "PELI", "Enter"));
    ASSERT_TRUE(step(maker, "Kuvaile mistä tilanteesta", std::string(100, 'q')));
    ASSERT_TRUE(maker.waitForText(std::string(79, 'q'))) << maker.screenText();
    pause();
    EXPECT_EQ(countOnScreen(maker, "q"), 80) << maker.screenText();
    maker.sendKey("Enter");
    maker.sendText("#");
    maker.sendKey("Enter");
    ASSERT_TRUE(step(maker, "No, mitä sitten teet  ?", std::string(90, 'z')));
    ASSERT_TRUE(maker.waitForText(std::string(79, 'z'))) << maker.screenText();
    pause();
    EXPECT_EQ(countOnScreen(maker, "z"), 80) << maker.screenText();
    maker.sendKey("Enter");
    ASSERT_TRUE(step(maker, "Kone ehdottaa:", "L"));
    ASSERT_TRUE(maker.waitForText("B)Lopettaa?")) << maker.screenText();
    EXPECT_EQ(placeFile("PELI.0"), placeBytes({std::string(80, 'q')}, {std::string(80, 'z')}, {999}));
}

struct FolderCase {
    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* project;  // as typed
    const char* reason;   // the first line under the box
};

class FolderTest : public NothingLost, public ::testing::WithParamInterface<FolderCase> {};

// A project whose place 0 could not be written is not taken: the title
// screen says why and asks again, and a good name goes on.
TEST_P(FolderTest, TheTitleScreenSaysWhyAndAsksAgain) {
    testing_support::writeBytes(dir.path / "TIEDOSTO", "ei kansio");
    ASSERT_EQ(mkfifo((dir.path / "F.0").c_str(), 0644), 0);
    TmuxSession maker(makerCommand(), dir.path);
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", GetParam().project, "Enter"));
    ASSERT_TRUE(maker.waitForRow(17, std::string("▒▒▒▒") + GetParam().reason)) << maker.screenText();
    EXPECT_TRUE(maker.row(13).starts_with("▒▒▒▒║ ║>  ")) << maker.screenText();  // the box is empty again
    EXPECT_EQ(maker.screenText().find("Kuvaile"), std::string::npos);
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "PELI", "Enter"));
    ASSERT_TRUE(maker.waitForText("Kuvaile mistä tilanteesta peli lähtee käyntiin")) << maker.screenText();
    EXPECT_EQ(testing_support::directoryEntries(dir.path), (std::vector<std::string>{"F.0", "TIEDOSTO"}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, FolderTest,
    ::testing::Values(FolderCase{"NoFolder", "eiole/PELI", "Kansiota \"eiole\" ei ole."},
                      FolderCase{"AFileForAFolder", "TIEDOSTO/PELI", "\"TIEDOSTO\" ei ole kansio."},
                      FolderCase{"APipeForPlaceZero", "F", "Paikan 0 tiedostoa ei voi kirjoittaa:"}),
    CaseName());

// Arriving at a place whose name is taken by a pipe or a folder: the maker
// says so instead of starting the place, and goes back.
TEST_F(NothingLost, APlaceWhoseFileCannotBeWrittenIsNotStarted) {
    testing_support::writeBytes(dir.path / "F.0", placeBytes({"Alku."}, {"Putkeen.", "Kansioon."}, {1, 2}));
    ASSERT_EQ(mkfifo((dir.path / "F.1").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.path / "F.2");
    TmuxSession maker(makerCommand(), dir.path);
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "F", "Enter"));
    for (std::string choice : {"1", "2"}) {
        ASSERT_TRUE(step(maker, "2)  Kansioon.", choice));
        ASSERT_TRUE(maker.waitForText("Paikkaa " + choice + " ei voi kirjoittaa:")) << maker.screenText();
        std::string reason = choice == "1" ? "\"F.1\" ei ole tavallinen tiedosto (se on putki, laite tai pistoke)."
                                           : "\"F.2\" on kansio, ei paikkatiedosto.";
        EXPECT_EQ(maker.row(2), reason);
        EXPECT_EQ(maker.screenText().find("No mitä nyt tapahtuu"), std::string::npos);
        pause();
        ASSERT_TRUE(step(maker, "niin palaat paikkaan 0.", "x"));
    }
    ASSERT_TRUE(maker.waitForText("2)  Kansioon.")) << maker.screenText();
    EXPECT_EQ(maker.row(1), "Alku.");
}

// A write that fails at the end (here a file size limit of 0, a disk that
// takes nothing more) keeps the typed place on the screen with the cause;
// once the cause is mended, Y writes it.
TEST_F(NothingLost, AFailedWriteKeepsThePlaceUntilTheAuthorTriesAgain) {
    TmuxSession maker("sh -c \"ulimit -S -f 0 && exec " + makerCommand() + "\"", dir.path);
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "PELI", "Enter"));
    ASSERT_TRUE(step(maker, "Kuvaile mistä tilanteesta", "Olet pimeässä.", "Enter"));
    maker.sendText("Kaukana on valo.");
    maker.sendKey("Enter");
    maker.sendText("#");
    maker.sendKey("Enter");
    ASSERT_TRUE(step(maker, "No, mitä sitten teet  ?", "Kulje valoon.", "Enter"));
    ASSERT_TRUE(step(maker, "Kone ehdottaa:", "L"));
    ASSERT_TRUE(maker.waitForText("Paikkaa ei voitu tallentaa tiedostoon \"PELI.0\":")) << maker.screenText();
    EXPECT_EQ(maker.row(1), "Olet pimeässä.");
    EXPECT_EQ(maker.row(2), "Kaukana on valo.");
    EXPECT_EQ(maker.row(5), "1)  Kulje valoon.");
    EXPECT_TRUE(maker.waitForText("levy on täynnä (File too large)")) << maker.screenText();
    EXPECT_TRUE(testing_support::directoryEntries(dir.path).empty());

    rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(prlimit(maker.pid(), RLIMIT_FSIZE, &unlimited, nullptr), 0);
    pause();
    maker.sendText("y");
    ASSERT_TRUE(maker.waitForText("B)Lopettaa?")) << maker.screenText();
    EXPECT_EQ(placeFile("PELI.0"), placeBytes({"Olet pimeässä.", "Kaukana on valo."}, {"Kulje valoon."}, {999}));
    maker.sendText("B");
    ASSERT_EQ(maker.waitForExit(), 0) << maker.screenText();
}

// The 15th line is marked before it is typed; a 16th line typed on becomes
// the choice, under a notice, and the keys typed after it do not answer the
// transition prompt: only a key pressed once it shows does.
TEST_F(NothingLost, AFullDescriptionKeepsItsLinesOutOfTheTransitionPrompt) {
    TmuxSession maker(makerCommand(), dir.path);
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "PELI", "Enter"));
    ASSERT_TRUE(maker.waitForText("Kuvaile mistä tilanteesta")) << maker.screenText();
    std::vector<std::string> lines;
    for (int i = 1; i <= 15; ++i) lines.push_back("Rivi " + std::to_string(i) + ".");
    for (int i = 0; i < 14; ++i) {
        maker.sendText(lines[i]);
        maker.sendKey("Enter");
    }
    ASSERT_TRUE(maker.waitForText("Rivi 14.")) << maker.screenText();
    EXPECT_TRUE(maker.waitForRow(25, "■ Viimeinen kuvausrivi ■", std::chrono::seconds(2))) << maker.screenText();
    // Typed on without looking: the 15th and a 16th line, the end mark and
    // the first line of what was meant for the next place.
    for (const std::string& line : {lines[14], std::string("Rivi 16."), std::string("#"), std::string("Rivi 17.")}) {
        maker.sendText(line);
        maker.sendKey("Enter");
    }
    ASSERT_TRUE(maker.waitForText("Kone ehdottaa:")) << maker.screenText();
    EXPECT_TRUE(maker.waitForText("Kuvaukseen mahtuu 15 riviä: seuraava rivi on valinnan teksti.")) << maker.screenText();
    pause();
    EXPECT_TRUE(maker.waitForText("Kone ehdottaa:")) << maker.screenText();
    EXPECT_TRUE(testing_support::directoryEntries(dir.path).empty());
    maker.sendText("L");
    ASSERT_TRUE(maker.waitForText("B)Lopettaa?")) << maker.screenText();
    EXPECT_EQ(placeFile("PELI.0"), placeBytes(lines, {"Rivi 16."}, {999}));
}

// A name that differs from the folder's project in case: the projects are
// listed and the author chooses; --play says the same and ends with 1.
TEST_F(NothingLost, AMistypedNameListsTheProjectsOfTheFolder) {
    copySample();
    testing_support::writeBytes(dir.path / "MUU.0", placeBytes({"Muu."}, {"Loppu."}, {999}));
    TmuxSession maker(makerCommand(), dir.path);
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "luola", "Enter"));
    ASSERT_TRUE(maker.waitForText("Aloitetaanko uusi projekti?")) << maker.screenText();
    EXPECT_EQ(maker.row(17), "▒▒▒▒Projektilla \"luola\" ei ole vielä paikkoja. Kansiossa on projektit:▒▒▒▒▒▒▒▒▒");
    EXPECT_TRUE(maker.row(18).starts_with("▒▒▒▒▒▒LUOLA▒")) << maker.screenText();
    EXPECT_TRUE(maker.row(19).starts_with("▒▒▒▒▒▒MUU▒")) << maker.screenText();
    pause();
    maker.sendText("E");
    ASSERT_TRUE(maker.waitForTextGone("Aloitetaanko")) << maker.screenText();
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(maker.waitForText("1)  Mene luolaan.")) << maker.screenText();

    TmuxSession play(makerCommand("--play luola"), dir.path);
    ASSERT_EQ(play.waitForExit(), 1) << play.screenText();
    EXPECT_EQ(play.row(1), "Projektissa ei ole paikkaa 0: pelattavaa ei ole.");
    EXPECT_EQ(play.row(2), "Projektilla \"luola\" ei ole yhtään paikkaa.");
    EXPECT_EQ(play.row(3), "Kansiossa on projektit:");
    EXPECT_EQ(play.row(4), "  LUOLA");
    EXPECT_EQ(play.row(5), "  MUU");
}

// A hand-made target outside 0-999 ends the game, as in every compiled
// game: GAME OVER, and no file of its own.
TEST_F(NothingLost, ATargetOutsideTheGameEndsIt) {
    const std::string place = placeBytes({"Alku."}, {"Miinus.", "Suuri.", "Tuhat."}, {0, 0, 0});
    std::vector<std::string> lines = testing_support::splitCrlfLines(place);
    lines[25] = "-5";
    lines[26] = "99999";
    lines[27] = "1000";
    std::string edited;
    for (int i = 0; i < 35; ++i) edited += lines[i] + "\r\n";
    testing_support::writeBytes(dir.path / "P.0", edited);
    TmuxSession maker(makerCommand(), dir.path);
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "P", "Enter"));
    for (const char* choice : {"1", "2", "3"}) {
        ASSERT_TRUE(step(maker, "3)  Tuhat.", choice));
        ASSERT_TRUE(maker.waitForText("B)Lopettaa?")) << choice << "\n" << maker.screenText();
        EXPECT_EQ(maker.paneTitle(), "maker: P, paikka 999");
        maker.sendText("A");
    }
    ASSERT_TRUE(step(maker, "3)  Tuhat.", "1"));
    ASSERT_TRUE(step(maker, "B)Lopettaa?", "B"));
    ASSERT_EQ(maker.waitForExit(), 0) << maker.screenText();
    EXPECT_EQ(testing_support::directoryEntries(dir.path), std::vector<std::string>{"P.0"});
    EXPECT_EQ(placeFile("P.0"), edited);
}

struct CommandCase {
    friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* arguments;
    std::string shows;  // a text of the first screen after the start
    std::string row1;   // its first row
    bool addRow;        // with the row for adding a choice
};

class CommandLineTest : public NothingLost, public ::testing::WithParamInterface<CommandCase> {};

// The project on the command line is taken without the title screen;
// --place N begins at place N (authored when it has no file), --play plays.
TEST_P(CommandLineTest, TheProjectAndThePlaceComeFromTheCommandLine) {
    copySample();
    const CommandCase& c = GetParam();
    TmuxSession maker(makerCommand(c.arguments), dir.path);
    ASSERT_TRUE(maker.waitForText(c.shows)) << maker.screenText();
    EXPECT_EQ(maker.row(1), c.row1);
    EXPECT_EQ(maker.screenText().find("HEI!!") != std::string::npos, c.addRow) << maker.screenText();
}

const std::string Place0 = "Heräät kylmältä kiveltä vuoren juurelta.";
const std::string Place3 = "Käytävä päättyy maanalaisen järven rantaan.";

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        CommandCase{"Project", "LUOLA", "1)  Mene luolaan.", Place0, true},
        CommandCase{"PlaceAndProject", "--place 3 LUOLA", "1)  Sukella järveen.", Place3, true},
        CommandCase{"ProjectAndMissingPlace", "LUOLA --place 7", "No mitä nyt tapahtuu ??",
                    std::string(20, ' ') + "╔" + repeated("═", 29) + "╗", false},
        CommandCase{"Play", "--play LUOLA", "1)  Mene luolaan.", Place0, false},
        CommandCase{"PlayFromAPlace", "--play --place 3 LUOLA", "1)  Sukella järveen.", Place3, false}),
    CaseName());

}  // namespace
