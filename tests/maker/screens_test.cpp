// The title screen with the project question, and the GAME OVER screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "game/place_file.h"
#include "maker/maker.h"
#include "tests/maker/maker_test_support.h"

using namespace maker_testing;

namespace {

// Runs the title screen, the maker's main loop and the game-over prompt on scripted keys, then
// checks the screen, the maker state and the place files. runScript gets the keys and the code to
// run, and its stop value separates code that returned from code still waiting when the keys ran
// out. The screen model is read after the run, so where one test runs several scripts, stopConsole
// comes after the checks and before the next run. Expected rows are written in UTF-8 but
// positioned in code page 437, where one character is one byte.
constexpr int Title = attribute(White, Blue);
constexpr int BlinkingLightRed = attribute(LightRed, Black, true);

class ScreensTest : public MakerTest {};

// Lays `overlay` over a background row from the 1-based `column`. The work is done in code page
// 437 because "▒" takes three bytes in UTF-8 and a column would then not be a byte offset. With
// column 5 the text starts at offset 4, and a 67-character box edge covers columns 5 to 71. The
// overlay must end by column 80, or the row grows longer than the screen.
std::string pattern(std::string_view overlay, int column) {
    std::string bytes = testing_support::cp437(repeated("▒", 79) + " ");
    std::string text = testing_support::cp437(overlay);
    bytes.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return testing_support::utf8(bytes);
}

TEST_F(ScreensTest, TitleScreenWithTheProjectBox) {
    // With no keys at all the title stops at its input, so the screen is checked exactly as it was
    // first drawn.
    ScriptRun run = runScript("", [&] { showTitle(state.projectName); });
    ASSERT_EQ(run.stop, Stop::ScriptUsedUp);

    const std::string side = "║" + std::string(65, ' ') + "║";
    const std::string pat = repeated("▒", 79) + " ";
    EXPECT_EQ(screenRow(1), pat);
    EXPECT_EQ(screenRow(2), pat);
    EXPECT_EQ(screenRow(3), pat);
    EXPECT_EQ(screenRow(4), pattern("T  a  r  i  n  a  k  o  n  e", 9));
    EXPECT_EQ(screenRow(5), pat);
    EXPECT_EQ(screenRow(6), pattern("Kirjoita oma seikkailupelisi pelaamalla sitä", 18));
    EXPECT_EQ(screenRow(7), pat);
    // The caption takes 22 characters, so 21 + 22 + 22 = 65 fill the space between the corners,
    // the same width as in `side`.
    EXPECT_EQ(screenRow(8), pattern("╔" + repeated("═", 21) + "[Aloita uusi projekti]" + repeated("═", 22) + "╗", 5));
    EXPECT_EQ(screenRow(9), pattern(side, 5));
    // Rows 10 to 14 hold the two text lines and the input box inside the
    // big box: overlay them one over the other as the screen does.
    auto inside = [&](std::string_view text) {
        // Offset 6 is column 7, two columns right of the big box's left edge. The input box is 57
        // characters wide and so covers columns 7 to 63.
        std::string row = testing_support::cp437(pattern(side, 5));
        std::string t = testing_support::cp437(text);
        row.replace(6, t.size(), t);
        return testing_support::utf8(row);
    };
    EXPECT_EQ(screenRow(10), inside("Anna projektisi nimi, jos se on oletushakemistossa."));
    EXPECT_EQ(screenRow(11), inside("Muuten kirjoita myös polku nimen alkuun"));
    EXPECT_EQ(screenRow(12), inside("╔" + repeated("═", 55) + "╗"));
    EXPECT_EQ(screenRow(13), inside("║>" + std::string(54, ' ') + "║"));
    EXPECT_EQ(screenRow(14), inside("╚" + repeated("═", 55) + "╝"));
    EXPECT_EQ(screenRow(15), pattern("╚" + repeated("═", 65) + "╝", 5));
    for (int row = 16; row <= 24; ++row) EXPECT_EQ(screenRow(row), pat) << row;
    EXPECT_EQ(screenRow(25), padded(""));

    // The colour covers all 80 columns of all 25 rows, also the blank column 80 and the blank row
    // 25.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowAttributes(row), (AttributeRuns{{80, Title}})) << row;
    // The box edge is in column 7 and the ">" in column 8, so typing starts in column 9.
    EXPECT_EQ(screenModel().cursorColumn, 9);
    EXPECT_EQ(screenModel().cursorRow, 13);
}

TEST_F(ScreensTest, TheProjectIsTakenAsTypedAndTheColoursAreReset) {
    // The second name shows that blanks at both ends are kept, the third that a bare Enter gives
    // an empty name.
    for (std::string typed : {std::string("LUOLA"), std::string("  a:\\pelit\\Luola  "), std::string("")}) {
        // An old name is set first, so that the empty answer must really replace something.
        state.projectName.assign("vanha");
        ScriptRun run = runScript(typed + "\r", [&] { showTitle(state.projectName); });
        ASSERT_EQ(run.stop, Stop::Returned);
        EXPECT_EQ(state.projectName.view(), typed);
        EXPECT_EQ(screenModel().attribute, LightGray);
        stopConsole();
    }
}

TEST_F(ScreensTest, ALongProjectRunsOverTheInputBox) {
    std::string typed(60, 'p');
    ScriptRun run = runScript(typed + "\r", [&] { showTitle(state.projectName); });
    ASSERT_EQ(run.stop, Stop::Returned);
    // Back in code page 437, offset 8 is column 9, where the typed text starts.
    std::string row = testing_support::cp437(screenRow(13));
    EXPECT_EQ(row.substr(8, 60), typed);  // columns 9 to 68, over the edge at 63
    EXPECT_EQ(state.projectName.view(), typed);
}

// A name is used up to 75 characters, so that "name.999" fits the 79
// characters of a file name. A longer one is cut, and the title screen
// shows it as it is used until a key is pressed.
TEST_F(ScreensTest, ANameOf75CharactersIsTakenWhole) {
    // The longest name that is not cut: the title returns on Enter, with no further key for a
    // notice.
    std::string typed(75, 'n');
    ScriptRun run = runScript(typed + "\r", [&] { showTitle(state.projectName); });
    ASSERT_EQ(run.stop, Stop::Returned);
    EXPECT_EQ(state.projectName.view(), typed);
}

// A row of the title screen before anything is typed (code page 437).
std::string titleRow(int row) {
    // A project of its own keeps the fixture's name untouched. The helper also opens and closes
    // its own console run, so it has to be called before the run whose screen is to be compared.
    Project project;
    runScript("", [&] { showTitle(project); });
    std::string bytes = console_test::rowCharacters(row);
    stopConsole();
    return bytes;
}

TEST_F(ScreensTest, ALongerNameIsCutAndShownAsItIsUsed) {
    // 76 is the first length that is cut; 126 goes well past the limit.
    for (int length : {76, 126}) {
        std::string typed;
        // Changing letters show where the cut falls; with one repeated letter a shifted text would
        // look the same.
        for (int i = 0; i < length; ++i) typed += static_cast<char>('a' + i % 26);
        std::string row13 = titleRow(13), row14 = titleRow(14);
        ScriptRun waiting = runScript(typed + "\r", [&] { showTitle(state.projectName); });
        EXPECT_EQ(waiting.stop, Stop::ScriptUsedUp) << length;  // the notice waits for a key
        EXPECT_EQ(state.projectName.view(), typed.substr(0, 75)) << length;
        // Only the 75 characters, over a freshly drawn title screen.
        row13.replace(8, 72, typed.substr(0, 72));
        // Columns 9 to 80 hold 72 characters, so the last 75 - 72 = 3 run on into columns 1 to 3
        // of the next row.
        row14.replace(0, 3, typed.substr(72, 3));
        EXPECT_EQ(testing_support::cp437(screenRow(13)), row13) << length;
        EXPECT_EQ(testing_support::cp437(screenRow(14)), row14) << length;
        EXPECT_EQ(screenRow(17), pattern("Nimi on liian pitkä: siitä käytetään vain 75 ensimmäistä merkkiä.", 5));
        EXPECT_EQ(screenRow(18), pattern("Paina jotain näppäintä.", 5));
        stopConsole();

        // An extended key, a zero byte and a code, also answers the notice. The length 2 is given
        // because a plain C string would end at the zero byte.
        ScriptRun run = runScript(typed + "\r" + std::string("\0Q", 2), [&] { showTitle(state.projectName); });
        EXPECT_EQ(run.stop, Stop::Returned) << length;
        EXPECT_EQ(screenModel().attribute, LightGray);
        stopConsole();
    }
}

// With 78 characters, place 0 and place 1 were one file "name." before the
// cut; now each place keeps its own file.
TEST_F(ScreensTest, EveryPlaceOfALongNameHasItsOwnFile) {
    // Fills the folder's path up to 78 characters. The path must be shorter than 75 for the cut
    // name to stay in the folder, and above 78 the unsigned subtraction would wrap around.
    std::string typed = dir.file("");
    typed.append(78 - typed.size(), 'L');
    std::string used = typed.substr(0, 75);
    // The space answers the notice about the cut name and is not part of the description. The last
    // Enter accepts place 1 as the choice's target, so the maker goes straight on to that place.
    ScriptRun run = runScript(typed + "\r" + " " + "Alku.\r#\rMene.\r\r", [&] { runMaker(state); });
    EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
    // Place 1 is new: its authoring screen, not place 0 shown again.
    EXPECT_EQ(screenRow(2), padded(std::string(20, ' ') + "║  No mitä nyt tapahtuu ??    ║"));
    EXPECT_EQ(state.currentPlace, 1);
    EXPECT_EQ(testing_support::readBytes(used + ".0"), placeBytes({"Alku."}, {"Mene."}, {1}));
    // Only place 0 is on disk: place 1 is still being written when the keys run out.
    EXPECT_EQ(testing_support::directoryEntries(dir.path),
              std::vector<std::string>{std::filesystem::path(used + ".0").filename().string()});
}

TEST_F(ScreensTest, AnEmptyProjectNamesFilesByThePointAndNumber) {
    ScriptRun run;
    {
        // The empty name gives the relative file name ".0", so the run needs the test folder as
        // its working directory. `run` is declared outside the block because it is checked after
        // it.
        testing_support::CurrentDirectory inDir(dir.path);
        run = runScript("\r#\rMene.\rL", [&] { runMaker(state); });
    }
    EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(testing_support::readBytes(dir.path / ".0"), placeBytes({}, {"Mene."}, {999}));
}

// A name with no place file in a folder of other projects' place files:
// the projects are listed, one that differs only in case first, then in
// byte order, four at most; E asks again, K starts the new project. Files
// that are no place files (no number, a number the maker would not write,
// a folder) name no project.
TEST_F(ScreensTest, ANewNameBesideOtherProjectsListsThem) {
    // Created out of order, so the sorted list cannot come from the order of creation. The four
    // shown are luola, ALFA, BETA and DELTA; GAMMA and ZETA are left to the "... ja muita" line.
    for (const char* name : {"ZETA.0", "luola.3", "BETA.12", "ALFA.999", "GAMMA.1", "DELTA.2"})
        testing_support::writeBytes(dir.file(name), placeBytes({"x"}, {"y"}, {999}));
    // In turn: no number, leading zeros, a negative number, one above 999, and no digits.
    for (const char* name : {"MUU", "NOLLA.007", "MIINUS.-1", "SUURI.1000", "TEKSTI.txt"})
        testing_support::writeBytes(dir.file(name), "x\r\n");
    // The number is valid here; only being a folder rules it out.
    std::filesystem::create_directory(dir.file("KANSIO.4"));
    const std::string folder = dir.file("");
    struct Case {
        std::string keys;
        Stop stop;
        std::string row1;
    } cases[] = {
        {projectLine(), Stop::ScriptUsedUp, ""},
        {projectLine() + "x", Stop::ScriptUsedUp, ""},
        {projectLine() + "e", Stop::ScriptUsedUp, ""},
        {projectLine() + "k", Stop::ScriptUsedUp, std::string(16, ' ') + "╔" + repeated("═", 46) + "╗"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The cases share one folder, which works because none of them writes a place file. The
        // "x" case expects the same list as the case with no further key: other keys are ignored.
        ScriptRun run = runScript(c.keys, [&] { runMaker(state); });
        EXPECT_EQ(run.stop, c.stop);
        if (c.keys.ends_with("k")) {
            EXPECT_EQ(screenRow(1), padded(c.row1));
        } else if (c.keys.ends_with("e")) {
            EXPECT_EQ(screenRow(17), pattern("", 1));  // asked again, with no list
            EXPECT_EQ(screenModel().cursorRow, 13);
        } else {
            EXPECT_EQ(screenRow(17), pattern("Projektilla \"LUOLA\" ei ole vielä paikkoja. Kansiossa on projektit:", 5));
            std::string rows;
            // Five rows: four projects and the line that says there are more.
            for (int row = 18; row <= 22; ++row) rows += console_test::rowText(row) + "\n";
            std::string first = testing_support::cp437("▒▒▒▒▒▒") + folder + "luola";
            EXPECT_EQ(console_test::rowText(18).substr(0, first.size()), first) << rows;
            EXPECT_NE(rows.find(folder + "ALFA"), std::string::npos) << rows;
            EXPECT_LT(rows.find(folder + "ALFA"), rows.find(folder + "BETA")) << rows;
            EXPECT_LT(rows.find(folder + "BETA"), rows.find(folder + "DELTA")) << rows;
            EXPECT_NE(rows.find("... ja muita"), std::string::npos) << rows;
            for (const char* other : {"GAMMA", "ZETA", "MUU", "NOLLA", "MIINUS", "SUURI", "TEKSTI", "KANSIO"})
                EXPECT_EQ(rows.find(folder + other), std::string::npos) << other << "\n" << rows;
        }
        stopConsole();
    }
    // Even K has only opened the authoring screen; no place file exists yet.
    EXPECT_FALSE(placeOnDisk(0));
}

// Shown on screen rows 2 to 17. The empty entries are checked too, as blank rows. Trailing blanks
// matter, since they carry the banner's colour.
const char* const Banner[] = {
    "             ████       ███      █████         █████  ████████",
    "           ██    ██    ██ ██     ███ ██       ██ ███  ███     ",
    "           ██         ██   ██    ███  ██     ██  ███  ███     ",
    "           ██   ████ █████████   ███   ██   ██   ███  ██████  ",
    "            ██    ██ ██      ██  ███    ██ ██    ███  ███     ",
    "              ████  ██        ██ ███      ██     ███  ████████",
    "",
    "",
    "              █████      ██         ██  ████████    ██████████   ",
    "           ███     ███    ██       ██   ███         ███     ███  ",
    "         ██           ██   ██     ██    ███         ███     ██   ",
    "         ██           ██    ██   ██     ██████      █████████    ",
    "           ███     ███       ██ ██      ███         ███   ██     ",
    "              █████           ███       ████████    ███    ██    ",
    "",
    "",
};

TEST_F(ScreensTest, GameOverBannerAndQuestion) {
    state.currentPlace = EndPlace;
    ScriptRun run = runScript("", [&] {
        clearScreen();
        gameOverPrompt(state);
    });
    ASSERT_EQ(run.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(screenRow(1), padded(""));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(screenRow(2 + i), padded(Banner[i])) << i;
        // Entries 0 to 5 are 62 characters wide and 8 to 13 are 65; 0 marks the blank rows, whose
        // colours are not checked. For entry 0 the remaining 80 - 62 = 18 columns are light gray.
        int width = i < 6 ? 62 : (i >= 8 && i < 14 ? 65 : 0);
        if (width > 0) {
            EXPECT_EQ(rowAttributes(2 + i), (AttributeRuns{{width, BlinkingLightRed}, {80 - width, LightGray}})) << i;
        }
    }
    EXPECT_EQ(screenRow(18), padded("Haluatko nyt:   A) Mennä alkuun ja jatkaa pelin tekemistä vai  B)Lopettaa?"));
    EXPECT_EQ(rowAttributes(18), (AttributeRuns{{74, Green}, {6, LightGray}}));
    EXPECT_EQ(screenModel().cursorRow, 19);
}

struct GameOverCase {
    // GoogleTest finds this by its name and prints the case's name instead of the raw bytes of the
    // struct.
    friend void PrintTo(const GameOverCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::string keys;
    int exitCode;  // -1: went back to place 0
};

// ScreensTest already brings GoogleTest's Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class GameOverKeysTest : public ScreensTest, public ::testing::WithParamInterface<GameOverCase> {};

TEST_P(GameOverKeysTest, OnlyAAndBAnswerInEitherCase) {
    state.currentPlace = EndPlace;
    bool again = false;
    ScriptRun run = runScript(GetParam().keys, [&] {
        clearScreen();
        again = gameOverPrompt(state);
    });
    // A makes the prompt return true with the state set to place 0. B ends the program inside the
    // prompt, so the exit code is checked, along with the place and the question left as they
    // were.
    if (GetParam().exitCode < 0) {
        ASSERT_EQ(run.stop, Stop::Returned);
        EXPECT_TRUE(again);
        EXPECT_EQ(state.currentPlace, 0);
        EXPECT_EQ(screenModel().attribute, LightGray);
    } else {
        EXPECT_EQ(run.exitCode, GetParam().exitCode);
        EXPECT_EQ(state.currentPlace, EndPlace);
        EXPECT_EQ(screenRow(18), padded("Haluatko nyt:   A) Mennä alkuun ja jatkaa pelin tekemistä vai  B)Lopettaa?"));
    }
    // Each case's keys therefore end with exactly one key beyond the answer.
    EXPECT_EQ(scriptedKeysLeft(), 1u);  // the key after the answer is not read
}

// Literals are split after a hex escape because it would take in following letters such as "a" or
// "c" as digits. Keys with a zero byte need their length: "\0A" "bx" is 4 bytes, where the
// extended key is skipped, b answers and x is left over.
INSTANTIATE_TEST_SUITE_P(Keys, GameOverKeysTest,
                         ::testing::Values(GameOverCase{"UpperA", "Ax", -1}, GameOverCase{"LowerA", "ax", -1},
                                           GameOverCase{"OtherKeysIgnored", "xyz0\r\x1b" "ax", -1},
                                           GameOverCase{"UpperB", "Bx", 0}, GameOverCase{"LowerB", "bx", 0},
                                           GameOverCase{"ExtendedKeyIgnored", std::string("\0\x1e" "cbx", 5), 0},
                                           // F7 and F8 have the scan codes of A and B.
                                           GameOverCase{"F7IsNoA", std::string("\0A" "bx", 4), 0},
                                           GameOverCase{"F8IsNoB", std::string("\0B\0b" "ax", 6), -1}),
                         CaseName());

}  // namespace
