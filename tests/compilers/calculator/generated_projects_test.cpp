// Whole projects as the maker writes them, with random texts of every kind
// of byte, compiled by both programs and checked as program text.
#include <gtest/gtest.h>

#include <random>

#include "tests/compilers/calculator/calculator_fixtures.h"
#include "tests/compilers/calculator/program_text_checker.h"

using namespace calculator_testing;
using testing_support::readBytes;
using testing_support::TempDir;

namespace {

std::string randomText(std::mt19937& random, std::size_t maxLength) {
    static const std::string special = testing_support::cp437("\"':-\t;äöåÄÖÅéü╧") + "\x7f\xff";
    std::uniform_int_distribution<std::size_t> length(1, maxLength);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> printable(32, 126);
    std::uniform_int_distribution<int> high(128, 254);
    std::string text;
    for (std::size_t i = length(random); i > 0; --i) {
        int k = kind(random);
        if (k < 5) text += static_cast<char>(printable(random));
        else if (k < 8) text += special[std::uniform_int_distribution<std::size_t>(0, special.size() - 1)(random)];
        else text += static_cast<char>(high(random));
    }
    if (text == " ") text = "x";
    return text;
}

// Places 0 to count - 1 as the maker leaves them: description lines of text
// or one blank, choices 1 to c, targets to places of the project or 999.
int writeRandomProject(std::mt19937& random, const std::filesystem::path& dir) {
    int count = std::uniform_int_distribution<int>(1, 25)(random);
    std::uniform_int_distribution<int> target(-1, count - 1);
    for (int n = 0; n < count; ++n) {
        PlaceLines place;
        int lines = std::uniform_int_distribution<int>(0, 15)(random);
        for (int i = 0; i < lines; ++i)
            place.description.push_back(std::uniform_int_distribution<int>(0, 6)(random) == 0 ? " "
                                                                                                 : randomText(random, 80));
        int choices = std::uniform_int_distribution<int>(1, 10)(random);
        for (int k = 0; k < choices; ++k) {
            place.choices.push_back(randomText(random, 80));
            int t = target(random);
            place.targets.push_back(std::to_string(t < 0 ? 999 : t));
        }
        writePlace(dir, "PELI", n, place);
    }
    return count;
}

// The lines of a text without its menu parts: what both programs share.
std::string textParts(const std::string& text) {
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start) + 2;
        std::string line = text.substr(start, end - start);
        bool menu = line.starts_with(":Menu(") || line.starts_with(":Lbl A") || line.starts_with(":Lbl B") ||
                    line.starts_with(":Lbl C") || line == " \r\n";
        if (!menu) kept += line;
        start = end;
    }
    return kept;
}

}  // namespace

TEST(CalculatorGeneratedProjects, BothTextsPassTheChecker) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 random(seed);
        TempDir dir;
        int count = writeRandomProject(random, dir.path);
        // Every other project with a count past its last place: the walk
        // then ends by giving up.
        std::string typed = std::to_string(seed % 2 == 0 ? count - 1 : count + 3);
        std::string texts[2];
        for (const CalculatorProgram* program : {&Ti85Program, &Ti86Program}) {
            CompilerRun run = runCompiler(*program, answers(dir.file("PELI"), typed));
            ASSERT_EQ(run.exitCode, 0) << "seed " << seed;
            std::string text = readBytes(dir.file("PELI.txt"));
            EXPECT_EQ(checkProgramText(text, program->model), std::vector<std::string>{}) << "seed " << seed;
            texts[program == &Ti86Program] = text;
        }
        EXPECT_EQ(textParts(texts[0]), textParts(texts[1])) << "seed " << seed;
    }
}
