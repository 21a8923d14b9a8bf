// The real compile-ti85 and compile-ti86 with their answers piped in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/compilers/calculator/calculator_fixtures.h"
#include "tests/support/tmux_session.h"

using namespace calculator_testing;
using testing_support::cp437;
using testing_support::readBytes;
using testing_support::TempDir;

namespace {

// Runs the built calculator compilers as real processes and checks what they show, the exit code
// they end with and the LUOLA.txt they leave. Each test fills a fresh TempDir with place files
// first, because the program looks for the project there. The piped tests then go through
// runProgramIn, which hands the outcome back in this struct, both as raw bytes and split at CRLF.
// The last test types into a tmux session instead, so it reads the screen rather than a captured
// file.
struct ProcessRun {
    int exitCode = -1;
    std::string shown;  // standard output, as the bytes came (the C locale: code page 437)
    std::vector<std::string> shownLines;
};

// The redirections use bare file names, so they rely on the command running inside `dir`. Standard
// error is not captured, so `shown` holds standard output alone.
ProcessRun runProgramIn(const std::filesystem::path& dir, std::string_view program, std::string_view input) {
    testing_support::writeBytes(dir / "answers.in", input);
    ProcessRun run;
    run.exitCode = testing_support::runCommand(
        dir, "LC_ALL=C " + testing_support::shellQuote(testing_support::binaryDir() / program) +
                 " < answers.in > shown.out");
    run.shown = readBytes(dir / "shown.out");
    run.shownLines = testing_support::splitCrlfLines(run.shown);
    return run;
}

// Matches a whole line, so a message with other text before or after it does not count.
bool shows(const ProcessRun& run, const std::string& line) {
    return std::find(run.shownLines.begin(), run.shownLines.end(), line) != run.shownLines.end();
}

const std::string& Frame = BannerFrame;

}  // namespace

TEST(CalculatorEndToEnd, WorkedExampleOfBothPrograms) {
    struct Case {
        std::string_view program;
        std::string expected;
        ShownTexts shown;
    } cases[] = {
        {"compile-ti85", exampleTi85Text(), ti85Shown()},
        {"compile-ti86", exampleTi86Text(), ti86Shown()},
    };
    // A new directory for each program keeps one from being judged by the LUOLA.txt of the other.
    for (const Case& c : cases) {
        TempDir dir;
        writePlace(dir.path, "LUOLA", 0, exampleStartPlace());
        writePlace(dir.path, "LUOLA", 1, exampleCavePlace());
        // The second answer is the number of the last place, not how many there are: 1 compiles
        // places 0 and 1, hence "2 paikkaa" in the summary.
        ProcessRun run = runProgramIn(dir.path, c.program, "LUOLA\n1\n");
        EXPECT_EQ(run.exitCode, 0) << c.program;
        EXPECT_EQ(readBytes(dir.path / "LUOLA.txt"), c.expected) << c.program;

        // Everything shown but the two credit lines (8 and 9), which are
        // checked for their frame only.
        const std::string& edge = BannerEdge;
        const std::string& empty = BannerEmptyLine;
        // Items 7 and 8 are copied from the run itself, so they match whatever they say. The size
        // checks let a run that showed too little fail in the comparison instead of reading past
        // the end.
        std::vector<std::string> expected = {
            " ", " ", " ", " ", edge, c.shown.titleLine, empty, run.shownLines.size() > 7 ? run.shownLines[7] : "", run.shownLines.size() > 8 ? run.shownLines[8] : "",
            empty, edge};
        expected.insert(expected.end(), c.shown.afterBanner.begin(), c.shown.afterBanner.end());
        expected.push_back(c.shown.projectQuestion);
        expected.push_back(c.shown.countQuestion);
        expected.push_back(cp437("Käännetty 2 paikkaa tiedostoon LUOLA.txt."));
        EXPECT_EQ(run.shownLines, expected) << c.program;
        // In code page 437 a character is one byte, so size() is also the width on the screen.
        for (std::size_t i : {7u, 8u}) {
            ASSERT_GT(run.shownLines.size(), i);
            EXPECT_EQ(run.shownLines[i].size(), 78u);
            EXPECT_TRUE(run.shownLines[i].starts_with(Frame) && run.shownLines[i].ends_with(Frame));
        }
    }
}

TEST(CalculatorEndToEnd, GiveUpOfBothPrograms) {
    for (std::string_view program : {"compile-ti85", "compile-ti86"}) {
        TempDir dir;
        // Places 0 to 3 exist while the answer asks for 5, so the walk meets a gap at place 4.
        for (int n = 0; n <= 3; ++n) writePlace(dir.path, "LUOLA", n, {{"Paikka"}, {"Loppu"}, {"999"}});
        ProcessRun run = runProgramIn(dir.path, program, "LUOLA\r\n5\r\n");
        EXPECT_EQ(run.exitCode, 0);
        std::string text = readBytes(dir.path / "LUOLA.txt");
        EXPECT_TRUE(text.ends_with(" \r\n:lbl P999\r\n")) << program;
        bool message = shows(run, cp437("Hei kuules emmää löydä enään mitään LUOLA nimistä projektia"));
        // Comparing two bools checks both directions: compile-ti86 has to show the message and
        // compile-ti85 must not.
        EXPECT_EQ(message, program == "compile-ti86") << run.shown;
    }
}

TEST(CalculatorEndToEnd, BadCountEndsWithItsCode) {
    TempDir dir;
    writePlace(dir.path, "LUOLA", 0, exampleStartPlace());
    // Place 0 exists, so the missing LUOLA.txt can only come from the count "12abc", which is not
    // a number.
    ProcessRun run = runProgramIn(dir.path, "compile-ti86", "LUOLA\n12abc\n");
    EXPECT_EQ(run.exitCode, 106);
    EXPECT_NE(run.shown.find("Runtime error 106"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "LUOLA.txt"));
}

// Typed in a UTF-8 terminal, the banner's code page 437 bytes show as the
// box characters and letters they are.
TEST(CalculatorEndToEnd, TypedInAUtf8Terminal) {
    TempDir dir;
    writePlace(dir.path, "LUOLA", 0, exampleStartPlace());
    testing_support::TmuxSession session(testing_support::shellQuote(testing_support::binaryDir() / "compile-ti86"),
                                         dir.path);
    // Nothing may be typed before the question stands on the screen, so a failure here ends the
    // test.
    ASSERT_TRUE(session.waitForText("Mikä projekti tulisi kääntää?")) << session.screenText();
    EXPECT_TRUE(session.waitForText("╧╧╧           Ti-86 kääntäjä Tarinakone ohjelmaan")) << session.screenText();
    session.sendText("LUOLA");
    session.sendKey("Enter");
    // The blanks before the 5 must not spoil the number. Only place 0 exists, so the program gives
    // up at place 1 and reports one place.
    ASSERT_TRUE(step(session, "Paljonko siitä käännetään ?", "  5", "Enter"));
    ASSERT_EQ(session.waitForExit(), 0) << session.screenText();
    EXPECT_TRUE(session.waitForText("Hei kuules emmää löydä enään mitään LUOLA nimistä projektia"))
        << session.screenText();
    EXPECT_TRUE(session.waitForText("Käännetty 1 paikka tiedostoon LUOLA.txt.")) << session.screenText();
    std::string text = readBytes(dir.path / "LUOLA.txt");
    EXPECT_TRUE(text.starts_with(":Lbl P0\r\n") && text.ends_with(":lbl P999\r\n")) << text;
    // The terminal must be left with the settings it had before the program started.
    EXPECT_EQ(session.sttyAfter(), session.sttyBefore());
}
