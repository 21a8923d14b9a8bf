// The real compile-ti85 and compile-ti86 in English, with their answers
// piped in and with the project and count as arguments: the banner keeps
// the Finnish one's frame line for line, every line stays within a row,
// and none of the kit's Finnish texts shows. The program text they write
// is not looked at here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/compilers/calculator/calculator_fixtures.h"
#include "tests/compilers/frontend/catalogue_texts.h"
#include "tests/support/tmux_session.h"

using namespace calculator_testing;
using testing_support::readBytes;
using testing_support::shellQuote;
using testing_support::TempDir;

namespace {

struct Shown {
    int exitCode = -1;
    std::string text;  // UTF-8
    std::vector<std::string> lines;
};

// `arguments` after the program, standard input from `input`, in the
// environment `environment` (assignments for /bin/sh).
Shown runIn(const std::filesystem::path& dir, const std::string& environment, std::string_view program,
            const std::string& arguments, std::string_view input) {
    testing_support::writeBytes(dir / "answers.in", input);
    Shown shown;
    shown.exitCode = testing_support::runCommand(
        dir, environment + " " + shellQuote(testing_support::binaryDir() / program) + arguments +
                 " <answers.in >shown.out 2>&1");
    shown.text = readBytes(dir / "shown.out");
    shown.lines = testing_support::splitCrlfLines(shown.text);
    return shown;
}

// The characters of a UTF-8 line (its columns on the terminal).
std::size_t columns(const std::string& line) {
    std::size_t count = 0;
    for (unsigned char c : line)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// Where the banner's glyph ╧ stands in a line, by column.
std::vector<std::size_t> frameColumns(const std::string& line) {
    std::vector<std::size_t> at;
    const std::string glyph = "╧";
    std::size_t column = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, glyph.size(), glyph) == 0) at.push_back(column);
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
    }
    return at;
}

void writeProject(const std::filesystem::path& dir) {
    for (int n = 0; n <= 3; ++n) writePlace(dir, "LUOLA", n, {{"A dark room."}, {"Go on", "Stop"}, {std::to_string(n + 1), "$FFFF"}});
}

const char* const Programs[] = {"compile-ti85", "compile-ti86"};

TEST(CalculatorsInEnglish, PipedAnswersShowEnglishQuestionsBannerAndSummary) {
    std::string everything;  // all that the English runs showed
    for (const std::string& environment :
         {testing_support::englishEnvironment(), testing_support::languageEnEnvironment()}) {
        for (std::string_view program : Programs) {
            TempDir finnishDir;
            TempDir englishDir;
            writeProject(finnishDir.path);
            writeProject(englishDir.path);
            const Shown finnish = runIn(finnishDir.path, "LC_ALL=C.UTF-8", program, "", "LUOLA\n7\n");
            const Shown english = runIn(englishDir.path, environment, program, "", "LUOLA\n7\n");
            EXPECT_EQ(finnish.exitCode, 0) << program;
            ASSERT_EQ(english.exitCode, 0) << program << "\n" << english.text;
            EXPECT_TRUE(std::filesystem::exists(englishDir.path / "LUOLA.txt"));

            // Line for line the Finnish run's shape: the same lines, the
            // banner's glyphs in the same columns, every line within 79.
            ASSERT_EQ(english.lines.size(), finnish.lines.size()) << english.text << "\n" << finnish.text;
            for (std::size_t i = 0; i < english.lines.size(); ++i) {
                EXPECT_EQ(frameColumns(english.lines[i]), frameColumns(finnish.lines[i]))
                    << program << " line " << i + 1 << ":\n" << english.lines[i] << "\n" << finnish.lines[i];
                EXPECT_LT(columns(english.lines[i]), 80u) << english.lines[i];
                // Each line with words of the kit's has them in English.
                if (!testing_support::finnishTextsIn(finnish.lines[i]).empty()) {
                    EXPECT_NE(english.lines[i], finnish.lines[i]);
                }
            }
            EXPECT_EQ(testing_support::finnishTextsIn(english.text), std::vector<std::string>{}) << english.text;
            everything += english.text;
            // The summary names the four places and the file, and lists the
            // four choices that lead out of the game.
            EXPECT_NE(english.text.find("Compiled 4 places into LUOLA.txt."), std::string::npos) << english.text;
            EXPECT_NE(english.text.find("\"$FFFF\" (-1)"), std::string::npos) << english.text;
        }
    }
    // Each of the banner's and the questions' texts shows whole, none cut
    // at the banner's frame.
    for (const std::string& text : catalogue_texts::englishTextsOf({"compilers/calculator/calculator_driver.cpp"}))
        EXPECT_NE(everything.find(text), std::string::npos) << "not shown whole: \"" << text << "\"";
}

TEST(CalculatorsInEnglish, CountAsArgumentAndNoPlaceSayItInEnglish) {
    for (std::string_view program : Programs) {
        TempDir dir;
        writeProject(dir.path);
        const Shown run = runIn(dir.path, testing_support::englishEnvironment(), program, " LUOLA 2", "");
        EXPECT_EQ(run.exitCode, 0) << run.text;
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.front(), "Compiled 3 places into LUOLA.txt.") << run.text;
        EXPECT_EQ(testing_support::finnishTextsIn(run.text), std::vector<std::string>{}) << run.text;

        const Shown none = runIn(dir.path, testing_support::englishEnvironment(), program, " NOTHING 4", "");
        EXPECT_EQ(none.exitCode, NoPlaceCode) << none.text;
        EXPECT_NE(none.text.find("NOTHING.txt"), std::string::npos) << none.text;
        EXPECT_EQ(none.text.find('%'), std::string::npos) << none.text;
        EXPECT_EQ(testing_support::finnishTextsIn(none.text), std::vector<std::string>{}) << none.text;
        EXPECT_FALSE(std::filesystem::exists(dir.path / "NOTHING.txt"));
    }
}

// Typed at a terminal: the same questions in English, the banner's frame
// in the Finnish one's cells.
TEST(CalculatorsInEnglish, TypedAtATerminal) {
    for (std::string_view program : Programs) {
        TempDir finnishDir;
        TempDir englishDir;
        writeProject(finnishDir.path);
        writeProject(englishDir.path);
        const std::string command = shellQuote(testing_support::binaryDir() / program);
        testing_support::TmuxSession finnish(command, finnishDir.path);
        testing_support::TmuxSession english("env " + testing_support::englishEnvironment() + " " + command,
                                             englishDir.path);
        ASSERT_TRUE(step(finnish, "Mikä projekti tulisi kääntää?", "LUOLA", "Enter"));
        ASSERT_TRUE(step(english, "Which project", "LUOLA", "Enter"));
        ASSERT_TRUE(step(finnish, "Paljonko siitä käännetään ?", "7", "Enter"));
        ASSERT_TRUE(step(english, "How much", "7", "Enter"));
        ASSERT_EQ(finnish.waitForExit(), 0) << finnish.screenText();
        ASSERT_EQ(english.waitForExit(), 0) << english.screenText();
        ASSERT_TRUE(english.waitForText("LUOLA.txt.")) << english.screenText();
        ASSERT_TRUE(finnish.waitForText("LUOLA.txt.")) << finnish.screenText();
        const std::vector<std::string> fi = finnish.screen();
        const std::vector<std::string> en = english.screen();
        ASSERT_EQ(en.size(), fi.size());
        for (std::size_t row = 0; row < en.size(); ++row)
            EXPECT_EQ(frameColumns(en[row]), frameColumns(fi[row])) << program << " row " << row + 1 << "\n"
                                                                   << english.screenText();
        EXPECT_EQ(testing_support::finnishTextsIn(english.screenText()), std::vector<std::string>{})
            << english.screenText();
    }
}

}  // namespace
