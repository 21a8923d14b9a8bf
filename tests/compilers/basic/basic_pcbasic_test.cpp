// Generated BASIC programs run in PC-BASIC with scripted answers: each must
// follow the chosen path to the end line without an interpreter error.
#include <functional>
#include <string>
#include <vector>

#include "tests/compilers/basic/basic_fixture.h"
#include "tests/compilers/frontend/front_end_fixture.h"

namespace {

using namespace basic_test;
using testing_support::cp437;
using testing_support::TempDir;
using testing_support::utf8;

using testing_support::repeated;

// Gathers everything one run gave into a single text, so that a failed check shows why the game
// stopped. GoogleTest evaluates the streamed part only when a check fails, so passing runs pay
// nothing for it.
std::string describe(const PcBasicRun& run) {
    return "output:\n" + run.output + "\nerror: " + run.error + "\nexit status: " + std::to_string(run.exitStatus) +
           "\nstandard error:\n" + run.standardError;
}

TEST_F(BasicTest, WorkedExamplesPlayToTheEnd) {
    writeLuola(dir);
    for (const GameSettings& settings : {plainSettings(), colourSettings()}) {
        std::string program = compileBasic(compile, dir, "LUOLA", 1, settings);
        PcBasicRun run = runPcBasic(program, {"x", "A", "A", "S"});
        EXPECT_EQ(run.error, "") << describe(run);
        EXPECT_EQ(run.blockEntries(), (std::vector<long>{0, 0, 100, 0, 999})) << describe(run);
        // Leaves the test here on an empty trace, because back() on an empty vector is undefined.
        ASSERT_FALSE(run.trace.empty());
        EXPECT_EQ(run.trace.back(), 999);
        EXPECT_NE(run.output.find("Kyltissä lukee 'Vaara'."), std::string::npos) << describe(run);
        // The separator comes from the settings under test, so one check serves both the plain and
        // the coloured program.
        EXPECT_NE(run.output.find("S" + std::string(settings.separator.view()) + " Lähde kotiin."),
                  std::string::npos)
            << describe(run);
    }
}

// One game and the route through it. Places and settings are functions, so nothing is written
// until the case is played, and then into the folder passed in.
struct OddCase {
    const char* name;
    std::function<void(const TempDir&)> writePlaces;
    std::function<GameSettings()> settings;
    int highest;
    // Passed on as raw bytes, so letters outside ASCII go through cp437 here, while the shown
    // texts stay UTF-8.
    std::vector<std::string> answers;
    // First lines of the blocks entered, from the starting block to 999: one entry more than there
    // are answers.
    std::vector<long> path;
    std::vector<std::string> shown;  // texts the game must print (UTF-8)
};

const std::vector<OddCase>& oddCases() {
    static const std::vector<OddCase> cases = {
        {"quotes and control characters in keys, separator, texts and frame",
         [](const TempDir& d) {
             writePlaceFile(d, "P", 0,
                            {{"\aKello soi.", "Sarake\tkaksi"},
                             {"Mene.", "Jää.", "Pois."},
                             {"999", "0", "999"}});
         },
         [] {
             GameSettings s = plainSettings();
             s.separator.assign("\")");
             // The length is given because the second key is a zero byte, at which a plain C
             // string would end. The ten keys are the quote, the zero byte, the semicolon and
             // DFGHJKL, so the answer ; takes choice 3 to 999.
             setKeys(s, std::string_view("\"\0;DFGHJKL", 10));
             s.scrolling = true;
             s.frameChar = '\r';
             return s;
         },
         0, {";"}, {0, 999}, {"\"\") Mene.", ";\") Pois.", "Jää."}},
        {"a double quote as frame character, code page 437 keys, colours",
         [](const TempDir& d) {
             writePlaceFile(d, "P", 0, {{"Missä?"}, {"Eteen.", "Loppuun."}, {"0", "999"}});
         },
         [] {
             GameSettings s = colourSettings();
             s.frameChar = '"';
             // In code page 437 each letter is one byte, which makes exactly ten keys; in UTF-8 ä
             // and ö would take two bytes each and shift the keys after them.
             setKeys(s, cp437("äöABCDEFGH"));
             return s;
         },
         0, {cp437("ä"), cp437("ö")}, {0, 0, 999}, {repeated("\"", 80), "ö# Loppuun."}},
        {"colour numbers 16 to 31",
         [](const TempDir& d) { writePlaceFile(d, "P", 0, {{"Kuvaus."}, {"Ulos."}, {"999"}}); },
         [] {
             GameSettings s = plainSettings();
             s.scrolling = true;
             s.useColours = true;
             // Rows are counted from 1 and the array from 0, hence the - 1.
             s.lineColours[1 - 1] = LineColour{31, 19};
             s.lineColours[16 - 1] = LineColour{20, 21};
             s.lineColours[17 - 1] = LineColour{16, 31};
             return s;
         },
         0, {"A"}, {0, 999}, {"Kuvaus.", "A) Ulos."}},
        {"ten choices, a gap, lower-case keys, empty separator, odd targets",
         [](const TempDir& d) {
             writePlaceFile(d, "P", 0,
                            {{"Alku."},
                             {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10"},
                             {"1", "2", "12", "0", "999", "", "abc", "7 ", "655", "1"}});
             // The empty choice 2 is the gap. Choice 3 is still printed with its key e, but the
             // path expects the answer e to enter block 100 a second time instead of going to 999;
             // q then leads back to 0.
             writePlaceFile(d, "P", 1, {{"Aukko."}, {"Takaisin.", "", "Kolmas."}, {"0", "", "999"}});
             writePlaceFile(d, "P", 12, {{"Kaksitoista."}, {"Loppuun."}, {"999"}});
             // Block 655 starts at 65500, still below the interpreter's last line number 65529, so
             // the game can go there and back.
             writePlaceFile(d, "P", 655, {{"Kaukana."}, {"Alkuun."}, {"0"}});
         },
         [] {
             GameSettings s = plainSettings();
             s.separator.clear();
             setKeys(s, "qwertyuiop");
             return s;
         },
         999, {"q", "e", "q", "o", "q", "e", "q"}, {0, 100, 100, 0, 65500, 0, 1200, 999},
         {"q C1", "p C10", "e Kolmas.", "Kaukana."}},
        {"no place 0, scrolling and colours",
         [](const TempDir& d) {
             // Without a place 0 the game begins at the lowest block present, 300, and target 7
             // leads to 700.
             writePlaceFile(d, "P", 3, {{"Kolmas."}, {"Eteenpäin."}, {"7"}});
             writePlaceFile(d, "P", 7, {{}, {"Loppuun."}, {"999"}});
         },
         colourSettings, 9, {"A", "A"}, {300, 700, 999}, {"A# Eteenpäin.", "A# Loppuun."}},
        {"a separator cut at the end of the line",
         [](const TempDir& d) { writePlaceFile(d, "P", 0, {{}, {"Mene."}, {"999"}}); },
         [] {
             GameSettings s = plainSettings();
             s.separator.assign(repeated("x", 255));
             return s;
         },
         0, {"A"}, {0, 999}, {"A" + repeated("x", 70)}},
        {"a separator full of double quotes cut at the end of the line",
         [](const TempDir& d) { writePlaceFile(d, "P", 0, {{}, {"Mene."}, {"999"}}); },
         [] {
             GameSettings s = plainSettings();
             // 85 pieces of three characters give 255, as long as the separator in the case above,
             // yet only 15 pieces, 45 characters, have to appear on the screen instead of 70.
             s.separator.assign(repeated("ab\"", 85));
             return s;
         },
         0, {"A"}, {0, 999}, {"A" + repeated("ab\"", 15)}},
        {"targets outside 0-999, which lead to the end",
         [](const TempDir& d) {
             // The answer S plays choice 2, whose target is -5. The other three targets are not
             // played, but their lines must still load without an error.
             writePlaceFile(d, "P", 0, {{"Alku."}, {"a", "b", "c", "d"}, {"$FFFF", "-5", "999999", "$8000"}});
         },
         plainSettings, 0, {"S"}, {0, 999}, {"F) d"}},
        {"control bytes past the end of the line, cut ahead of a whole piece",
         [](const TempDir& d) {
             std::string pairs;
             // Makes 74 bytes: 37 control bytes, each followed by a letter, starting again from a
             // after z. The case looks for the second text line, so cutting the first must leave
             // the rest of the program intact.
             for (int i = 0; i < 37; ++i) pairs += std::string("\x01") + static_cast<char>('a' + i % 26);
             writePlaceFile(d, "P", 0, {{pairs, "Toinen rivi."}, {"Mene."}, {"999"}});
         },
         plainSettings, 0, {"A"}, {0, 999}, {"Toinen rivi.", "A) Mene."}},
    };
    return cases;
}

TEST_F(BasicTest, OddProjectsRunToTheEnd) {
    for (const OddCase& c : oddCases()) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, since they all use the name P and place files left from one
        // case would join the next game.
        TempDir project;
        c.writePlaces(project);
        std::string program = compileBasic(compile, project, "P", c.highest, c.settings());
        PcBasicRun run = runPcBasic(program, c.answers);
        EXPECT_EQ(run.error, "") << describe(run);
        // The whole path: the game stops at line 999, also where blocks of
        // places 10 and up are numbered above it.
        EXPECT_EQ(run.blockEntries(), c.path) << describe(run);
        ASSERT_FALSE(run.trace.empty());
        EXPECT_EQ(run.trace.back(), 999) << describe(run);
        for (const std::string& text : c.shown)
            EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << describe(run);
    }
}

// The forms that the generator avoids, each as the plain rules would
// write it, break the game in the interpreter.
TEST_F(BasicTest, UnescapedLiteralsAndHighBackgroundsBreakTheGame) {
    struct Fault {
        std::string program;
        std::vector<std::string> answers;
        std::string error;
    };
    // Written by hand instead of by compileBasic, so that the interpreter meets the raw forms.
    const Fault faults[] = {
        // a double quote as command key
        {"0 Input A$\r\n1 if A$=\"\"\" then goto 999\r\n2 Goto 0\r\n999 rem Loppu\r\n", {"A"},
         "Syntax error"},
        // the frame of carriage returns (question 3 answered with Enter alone)
        {"0 Print \"" + repeated("\r", 80) + "\"\r\n1 Input A$\r\n999 rem Loppu\r\n", {"A"},
         "Direct statement in file"},
        // a background of 30 from the colour editor
        {"0 Color 0,30\r\n1 Cls\r\n999 rem Loppu\r\n", {}, "Illegal function call"},
    };
    for (const Fault& fault : faults) {
        PcBasicRun run = runPcBasic(fault.program, fault.answers);
        EXPECT_EQ(run.error, fault.error) << describe(run);
        EXPECT_FALSE(run.reachedEnd()) << describe(run);
    }
}

// The classic interpreters hold no line above 65529: a block there cannot
// be reached, which is why the generator notes it for the list.
TEST_F(BasicTest, BlocksPastTheLineLimitFailAndAreNoted) {
    writePlaceFile(dir, "P", 0, {{"Alku."}, {"Kauas."}, {"656"}});
    writePlaceFile(dir, "P", 656, {{"Kaukana."}, {"Loppuun."}, {"999"}});
    std::string program = compileBasic(compile, dir, "P", 999, plainSettings());
    PcBasicRun run = runPcBasic(program, {"A", "A"});
    // Any error will do here; what matters is that the second answer, which would lead from place
    // 656 to 999, never gets the game to its end.
    EXPECT_NE(run.error, "") << describe(run);
    EXPECT_FALSE(run.reachedEnd()) << describe(run);

    // Read from the same compile object that compileBasic was given, so the note belongs to the
    // program just run.
    EXPECT_NE(frontend_test::desktopReport(compile, BasicExtension)
                  .find(" - paikan 656 rivinumerot menevät yli 65529 (viimeinen 65608)"),
              std::string::npos);
}

}  // namespace

// Line 999 sorts between the blocks of places 9 and 10: a bare rem there
// lets the game run on into place 10 after it has ended.
TEST_F(BasicTest, EndLineStopsBeforeTheBlocksAboveIt) {
    const std::string blockTen = "1000 Print \"paikka 10\"\r\n1001 Input A$\r\n";
    PcBasicRun bare = runPcBasic("0 Goto 999\r\n999 rem Loppu\r\n" + blockTen, {"A"});
    EXPECT_NE(bare.output.find("paikka 10"), std::string::npos) << describe(bare);

    PcBasicRun ended = runPcBasic("0 Goto 999\r\n999 end:rem Loppu\r\n" + blockTen, {"A"});
    EXPECT_EQ(ended.error, "") << describe(ended);
    EXPECT_EQ(ended.output.find("paikka 10"), std::string::npos) << describe(ended);
    ASSERT_FALSE(ended.trace.empty());
    EXPECT_EQ(ended.trace.back(), 999);
}
