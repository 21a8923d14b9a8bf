// Compiling again without questions: the desktop compilers' --again with
// the answers an interactive run saved, the calculators' PROJECT COUNT,
// and the README's Makefile that rebuilds every target of a game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_files.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

// The sample game's places in a fresh folder.
void copySample(const fs::path& dir) {
    // Only names that start with "LUOLA." are taken: rfind with position 0 can match nowhere but
    // at the start. copy_file throws if the target already exists, so each call needs a folder
    // without the sample in it.
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir() / "examples"))
        if (entry.path().filename().string().rfind("LUOLA.", 0) == 0) fs::copy_file(entry.path(), dir / entry.path().filename());
}

// The single quotes make the shell take the path as one word even with blanks in it. Callers
// append arguments and redirections after the closing quote.
std::string program(const char* name) { return "'" + (binaryDir() / name).string() + "'"; }

struct Desktop {
    const char* program;
    const char* extension;
};
const Desktop Desktops[] = {{"compile-pascal", ".pas"}, {"compile-basic", ".bas"}, {"compile-html", ".html"}};

// Without colours; with scrolling, frame "#" and colours edited (row 1
// foreground up twice, row 2 background up once).
const char* const AnswerSets[] = {"xLUOLA\r5\r)\rEABCDEFGHIJE", "xLUOLA\r5\r-\rK#\rQWERTYUIOPK9923q"};

// Runs each compiler twice in one folder with the same places: first on piped answers, which
// leaves LUOLA.vastaukset behind, then with --again, which has nothing but that file to take its
// answers from.
TEST(CompileAgain, GivesTheInteractiveCompilesFileByteForByte) {
    for (const Desktop& desktop : Desktops) {
        for (const char* answers : AnswerSets) {
            SCOPED_TRACE(std::string(desktop.program) + " " + answers);
            TempDir dir;
            copySample(dir.path);
            writeBytes(dir.path / "answers", answers);
            ASSERT_EQ(runCommand(dir.path, program(desktop.program) + " < answers > screens"), 0);
            const fs::path output = dir.path / (std::string("LUOLA") + desktop.extension);
            const std::string interactive = readBytes(output);
            ASSERT_TRUE(fs::exists(dir.path / "LUOLA.vastaukset"));
            // Without this removal, an --again run that wrote nothing would still pass, as the
            // comparison would read the interactive run's file.
            fs::remove(output);
            // Standard input is empty, so a question asked here could get no answer. Under
            // LC_ALL=C the output is decoded with utf8() before the Finnish text is sought; the
            // next test uses a UTF-8 locale and searches the bytes as they are.
            ASSERT_EQ(runCommand(dir.path, "LC_ALL=C " + program(desktop.program) + " --again LUOLA < /dev/null > out 2>&1"), 0);
            EXPECT_EQ(readBytes(output), interactive);
            const std::string out = utf8(readBytes(dir.path / "out"));
            EXPECT_NE(out.find("Käännetty 6 paikkaa tiedostoon LUOLA"), std::string::npos) << out;
            // Escape starts the terminal's control sequences, so a run that drew or coloured a
            // screen would leave one in the output.
            EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no screen";
        }
    }
}

// Places 0-4 of the sample: place 2 leads to the missing place 5.
TEST(CompileAgain, PrintsTheInteractiveCompilesReportAndExitsAsItWould) {
    for (const Desktop& desktop : Desktops) {
        SCOPED_TRACE(desktop.program);
        TempDir dir;
        copySample(dir.path);
        fs::remove(dir.path / "LUOLA.5");
        writeBytes(dir.path / "answers", AnswerSets[0]);
        const std::string utf8Locale = "LC_ALL=C.UTF-8 ";
        // Both runs get the same locale, since their outputs are compared byte for byte below.
        ASSERT_EQ(runCommand(dir.path, utf8Locale + program(desktop.program) + " < answers > screens"), 0);
        ASSERT_EQ(runCommand(dir.path, utf8Locale + program(desktop.program) + " --again LUOLA < /dev/null > out"), 0);
        const std::string screens = readBytes(dir.path / "screens");
        const std::string out = readBytes(dir.path / "out");
        EXPECT_NE(out.find("vie paikkaan 5, jota ei käännetty"), std::string::npos) << out;
        // Keeps the unsigned subtraction on the next line from wrapping round. With 5000 bytes of
        // screens and 200 of report, the tail compared starts at byte 4800.
        ASSERT_GE(screens.size(), out.size());
        EXPECT_EQ(screens.substr(screens.size() - out.size()), out) << "the same lines below the last screen";

        // No place left: status 1 as the interactive compile, the file as it was.
        const std::string before = readBytes(dir.path / (std::string("LUOLA") + desktop.extension));
        // Place 5 is already gone, so this empties the project. LUOLA.vastaukset stays, so the
        // status 1 below comes from the missing places and not from missing answers, which give 2.
        for (int n = 0; n <= 4; ++n) fs::remove(dir.path / ("LUOLA." + std::to_string(n)));
        EXPECT_EQ(runCommand(dir.path, program(desktop.program) + " --again LUOLA < /dev/null > out"), 1);
        EXPECT_EQ(readBytes(dir.path / (std::string("LUOLA") + desktop.extension)), before);
    }
}

// Follows the second answer set into the saved file. Its last keys, "9923q", raise row 1's
// foreground from 7 to 9, move to row 2, raise its background from 0 to 1 and leave the editor.
TEST(CompileAgain, ColourAnswersAreKeptInTheFile) {
    TempDir dir;
    copySample(dir.path);
    writeBytes(dir.path / "answers", AnswerSets[1]);
    ASSERT_EQ(runCommand(dir.path, program("compile-pascal") + " < answers > /dev/null"), 0);
    const auto lines = splitCrlfLines(readBytes(dir.path / "LUOLA.vastaukset"));
    // Six settings and then one line for each of the 36 colour rows, so row n stands at index 5 +
    // n: row 1 at 6, row 36 at 41. The assertion also guards the indexing below.
    ASSERT_EQ(lines.size(), 6u + 36u);
    EXPECT_EQ(lines[0], "suurin=5");
    EXPECT_EQ(lines[1], "erotin=-");
    EXPECT_EQ(lines[2], "rullaus=K");
    EXPECT_EQ(lines[3], "reunamerkki=#");
    EXPECT_EQ(lines[4], "komentonapit=QWERTYUIOP");
    // The file is in code page 437, so a literal with "ä" must be converted before it is compared.
    EXPECT_EQ(lines[5], cp437("värit=K"));
    EXPECT_EQ(lines[6], "rivi 1 = 9 0");
    EXPECT_EQ(lines[7], "rivi 2 = 7 1");
    EXPECT_EQ(lines[41], "rivi 36 = 7 0");
}

TEST(CompileAgain, MissingOrBrokenAnswersEndWithStatusTwoAndNoFile) {
    // Complete but for the colour line, so that a case can append its own ending and be wrong in
    // that one point.
    const std::string good = crlfLines({"suurin=5", "erotin=)", "rullaus=E", "reunamerkki=*", "komentonapit=ABCDEFGHIJ"});
    struct Case {
        const char* what;
        // When false, no file is written, which must give the message for a missing file instead
        // of the one for an unreadable file.
        bool present;
        std::string bytes;
        const char* line;
    };
    // The bad values lie close to the limits: nine command keys where ten are needed, colour 32
    // where 31 is the highest, one colour row where 36 are expected.
    const Case cases[] = {
        {"none saved", false, "", "Ei tallennettuja vastauksia: LUOLA.vastaukset puuttuu"},
        {"empty", true, "", "Tallennettuja vastauksia ei voi lukea: LUOLA.vastaukset"},
        {"no colour line", true, good, "Tallennettuja vastauksia ei voi lukea"},
        {"yes-no not K or E", true, good + cp437("värit=X\r\n"), "Tallennettuja vastauksia ei voi lukea"},
        {"nine keys", true,
         crlfLines({"suurin=5", "erotin=)", "rullaus=E", "reunamerkki=*", "komentonapit=ABCDEFGHI", "värit=E"}),
         "Tallennettuja vastauksia ei voi lukea"},
        {"colour above 31", true, good + cp437("värit=K\r\nrivi 1 = 32 0\r\n"), "Tallennettuja vastauksia ei voi lukea"},
        {"rows cut short", true, good + cp437("värit=K\r\nrivi 1 = 7 0\r\n"), "Tallennettuja vastauksia ei voi lukea"},
        {"number not a number", true, crlfLines({"suurin=viisi"}), "Tallennettuja vastauksia ei voi lukea"},
    };
    for (const Desktop& desktop : Desktops) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(desktop.program) + ": " + c.what);
            TempDir dir;
            copySample(dir.path);
            if (c.present) writeBytes(dir.path / "LUOLA.vastaukset", c.bytes);
            EXPECT_EQ(runCommand(dir.path, program(desktop.program) + " --again LUOLA < /dev/null > out 2>&1"), 2);
            const std::string out = utf8(readBytes(dir.path / "out"));
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
            EXPECT_FALSE(fs::exists(dir.path / (std::string("LUOLA") + desktop.extension)));
        }
    }
}

TEST(CompileAgain, CalculatorCommandLineEqualsPipedAnswers) {
    for (const char* calculator : {"compile-ti85", "compile-ti86"}) {
        for (const char* count : {"3", "999", "-1"}) {
            SCOPED_TRACE(std::string(calculator) + " " + count);
            TempDir dir;
            copySample(dir.path);
            writeBytes(dir.path / "answers", std::string("LUOLA\n") + count + "\n");
            // The status is kept, not required to be 0: for each count the command line only has
            // to end as the piped run does.
            const int piped = runCommand(dir.path, program(calculator) + " < answers > piped 2>&1");
            // A run that leaves no LUOLA.txt counts as empty text, so the two runs must also agree
            // on writing nothing.
            const std::string pipedText = fs::exists(dir.path / "LUOLA.txt") ? readBytes(dir.path / "LUOLA.txt") : "";
            fs::remove(dir.path / "LUOLA.txt");
            EXPECT_EQ(runCommand(dir.path, program(calculator) + " LUOLA " + count + " < /dev/null > given 2>&1"), piped);
            const std::string givenText = fs::exists(dir.path / "LUOLA.txt") ? readBytes(dir.path / "LUOLA.txt") : "";
            EXPECT_EQ(givenText, pipedText);
            const std::string pipedOut = readBytes(dir.path / "piped");
            const std::string givenOut = readBytes(dir.path / "given");
            // An empty output would match the tail of anything, and the comparison below would
            // prove nothing.
            ASSERT_FALSE(givenOut.empty());
            ASSERT_GE(pipedOut.size(), givenOut.size());
            // The piped run also prints its questions, so only the end of its output is compared.
            EXPECT_EQ(pipedOut.substr(pipedOut.size() - givenOut.size()), givenOut) << "the same summary lines";
        }
    }
}

TEST(CompileAgain, CommandLineFormsAreChecked) {
    struct Case {
        const char* arguments;
        int status;
    };
    const Case cases[] = {
        {"compile-pascal --again", 2},      {"compile-basic LUOLA", 2},   {"compile-html --again A B", 2},
        {"compile-ti85 LUOLA", 2},          {"compile-ti86 LUOLA 2x", 2}, {"compile-ti85 LUOLA 3 4", 2},
        {"compile-ti86 --again LUOLA 3", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempDir dir;
        std::string command = c.arguments;
        // Splits at the first blank: "compile-ti86 LUOLA 2x" gives the name "compile-ti86" and the
        // rest " LUOLA 2x", which keeps its blank and follows the quoted path.
        std::string name = command.substr(0, command.find(' '));
        EXPECT_EQ(runCommand(dir.path, program(name.c_str()) + command.substr(name.size()) + " < /dev/null > out 2>&1"),
                  c.status);
        // The shell creates "out" for the redirection; a refused command line must add no other
        // file.
        EXPECT_TRUE(directoryEntries(dir.path) == std::vector<std::string>{"out"});
    }
    for (const char* name : {"compile-pascal", "compile-basic", "compile-html", "compile-ti85", "compile-ti86"}) {
        TempDir dir;
        ASSERT_EQ(runCommand(dir.path, "LC_ALL=C " + program(name) + " --help > out"), 0);
        const std::string help = utf8(readBytes(dir.path / "out"));
        const bool desktop = std::string(name).rfind("compile-ti", 0) != 0;
        EXPECT_NE(help.find(desktop ? "--again NIMI" : "NIMI MÄÄRÄ"), std::string::npos) << help;
    }
}

// The Makefile of the README's compiling section, run with make.
std::string readmeMakefile() {
    const std::string readme = readBytes(sourceDir() / "README.md");
    const std::string open = "```make\n";
    std::size_t start = readme.find(open);
    // Without a make block the result is empty, and the caller's first assertion then fails.
    if (start == std::string::npos) return {};
    start += open.size();
    return readme.substr(start, readme.find("```", start) - start);
}

TEST(CompileAgain, ReadmeMakefileRebuildsEveryTargetWhenAPlaceChanges) {
    const std::string makefile = readmeMakefile();
    // The tab matters, as make takes only tabbed lines as recipes. It also shows that the right
    // block was cut out of the README.
    ASSERT_NE(makefile.find("\tcompile-pascal --again"), std::string::npos) << makefile;
    TempDir dir;
    copySample(dir.path);
    writeBytes(dir.path / "Makefile", makefile);
    writeBytes(dir.path / "answers", AnswerSets[0]);
    // One interactive run is enough to save the answers that the Makefile's --again recipes read.
    ASSERT_EQ(runCommand(dir.path, program("compile-pascal") + " < answers > /dev/null"), 0);
    // Puts the built compilers first on the path, because the recipes call them by bare name.
    const std::string path = "PATH='" + binaryDir().string() + "':\"$PATH\" ";
    ASSERT_EQ(runCommand(dir.path, path + "make -s > made 2>&1"), 0) << readBytes(dir.path / "made");
    for (const char* target : {"LUOLA.pas", "LUOLA.bas", "LUOLA.html", "LUOLA.txt"})
        EXPECT_TRUE(fs::exists(dir.path / target)) << target;
    // With -q make builds nothing and tells by its status whether a target is out of date.
    EXPECT_EQ(runCommand(dir.path, path + "make -q"), 0) << "all up to date";

    // A changed place: every target again, with the change in it.
    const fs::path place = dir.path / "LUOLA.3";
    std::string bytes = readBytes(place);
    const std::size_t end = bytes.find("\r\n");
    // The first line starts at 0, so the position of its line end is also its length; the line end
    // itself stays.
    bytes.replace(0, end, "Muutettu rivi");
    writeBytes(place, bytes);
    // make compares file times, and a place written right after the build could carry the same
    // time as the targets. Two seconds past LUOLA.pas makes it clearly newer.
    fs::last_write_time(place, fs::last_write_time(dir.path / "LUOLA.pas") + std::chrono::seconds(2));
    // Confirms that make sees the change before the real build, so the rebuild below is not an
    // idle run.
    EXPECT_NE(runCommand(dir.path, path + "make -q"), 0);
    ASSERT_EQ(runCommand(dir.path, path + "make -s > made 2>&1"), 0) << readBytes(dir.path / "made");
    for (const char* target : {"LUOLA.pas", "LUOLA.bas", "LUOLA.html", "LUOLA.txt"})
        EXPECT_NE(readBytes(dir.path / target).find("Muutettu rivi"), std::string::npos) << target;
}

}  // namespace
