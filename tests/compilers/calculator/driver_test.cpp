// The driver: banner and questions, the walk over the place numbers, its
// two ends, and the faults of reading the answers and writing the output.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/console.h"
#include "tests/compilers/calculator/calculator_fixtures.h"
#include "tests/compilers/calculator/program_text_checker.h"

using namespace calculator_testing;
using testing_support::cp437;
using testing_support::readBytes;
using testing_support::TempDir;

namespace {

std::vector<std::string> outputLines(const std::string& output) { return testing_support::splitCrlfLines(output); }

// The place numbers whose blocks the text holds, in order.
std::vector<int> compiledPlaces(const std::string& text) {
    std::vector<int> places;
    for (const std::string& line : outputLines(text))
        if (line.starts_with(":Lbl P")) places.push_back(std::stoi(line.substr(6)));
    return places;
}

const std::string GiveUpStart = cp437("Hei kuules emmää löydä enään mitään ");

struct TestProject {
    TempDir dir;
    std::string name = dir.file("LUOLA");

    void place(int number, const PlaceLines& lines = {{"Paikka"}, {"Mene"}, {"999"}}) {
        writePlace(dir.path, "LUOLA", number, lines);
    }
    void places(std::initializer_list<int> numbers) {
        for (int n : numbers) place(n);
    }
    CompilerRun run(const CalculatorProgram& program, std::string_view count) {
        return runCompiler(program, answers(name, count));
    }
    std::string output() const { return readBytes(name + ".txt"); }
};

}  // namespace

TEST(CalculatorDriver, BannerAndQuestions) {
    struct Case {
        const CalculatorProgram& program;
        ShownTexts shown;
    } cases[] = {{Ti85Program, ti85Shown()}, {Ti86Program, ti86Shown()}};
    for (const Case& cs : cases) {
        const ShownTexts& c = cs.shown;
        TestProject project;
        project.place(0);
        CompilerRun run = project.run(cs.program, "0");
        ASSERT_EQ(run.exitCode, 0);
        std::vector<std::string> lines = outputLines(run.output);
        const std::string& frame = BannerFrame;
        const std::string& edge = BannerEdge;
        const std::string& empty = BannerEmptyLine;
        std::vector<std::string> expected = {" ", " ", " ", " ", edge, c.titleLine, empty};
        ASSERT_EQ(lines.size(), 11 + c.afterBanner.size() + 2);
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
        for (std::size_t i : {7u, 8u}) {  // the two credit lines
            EXPECT_EQ(lines[i].size(), 78u);
            EXPECT_TRUE(lines[i].starts_with(frame + " ") && lines[i].ends_with(" " + frame)) << lines[i];
            EXPECT_NE(lines[i], empty);
        }
        EXPECT_EQ(lines[9], empty);
        EXPECT_EQ(lines[10], edge);
        for (std::size_t i = 0; i < c.afterBanner.size(); ++i) EXPECT_EQ(lines[11 + i], c.afterBanner[i]);
        EXPECT_EQ(lines[11 + c.afterBanner.size()], c.projectQuestion);
        EXPECT_EQ(c.projectQuestion.size(), 78u);
        EXPECT_EQ(lines.back(), c.countQuestion);
    }
}

TEST(CalculatorDriver, WorkedExampleReplacesAnEarlierOutput) {
    for (const CalculatorProgram* program : {&Ti85Program, &Ti86Program}) {
        TestProject project;
        project.place(0, exampleStartPlace());
        project.place(1, exampleCavePlace());
        testing_support::writeBytes(project.name + ".txt", std::string(5000, 'v'));
        CompilerRun run = project.run(*program, "1");
        EXPECT_EQ(run.exitCode, 0);
        std::string text = project.output();
        EXPECT_EQ(text, program == &Ti85Program ? exampleTi85Text() : exampleTi86Text());
        EXPECT_EQ(checkProgramText(text, program->model), std::vector<std::string>{});
    }
}

TEST(CalculatorDriver, WalkEndsAfterTheFirstPlaceAtTheCount) {
    struct Case {
        std::initializer_list<int> places;
        std::string_view count;
        std::vector<int> compiled;
    } cases[] = {
        {{0, 1, 2}, "2", {0, 1, 2}},
        {{0, 1, 2, 3}, "1", {0, 1}},
        {{0, 1, 3}, "3", {0, 1, 3}},        // place 2 one miss
        {{0, 1, 2, 5}, "3", {0, 1, 2, 5}},  // the count's own place missing
        {{0, 1}, "-4", {0}},
        {{2, 3}, "-4", {2}},                // no place 0: on to the first place found
        {{0, 1, 2}, "65537", {0, 1}},       // low 16 bits
        {{0, 1, 2}, "$1", {0, 1}},
    };
    for (const CalculatorProgram* program : {&Ti85Program, &Ti86Program}) {
        for (const Case& c : cases) {
            TestProject project;
            project.places(c.places);
            CompilerRun run = project.run(*program, c.count);
            EXPECT_EQ(run.exitCode, 0);
            std::string text = project.output();
            EXPECT_EQ(compiledPlaces(text), c.compiled) << "count " << c.count;
            EXPECT_EQ(checkProgramText(text, program->model), std::vector<std::string>{}) << text;
            EXPECT_EQ(run.output.find(GiveUpStart), std::string::npos);
        }
    }
}

TEST(CalculatorDriver, CountOf70000IsPlace4464) {
    TestProject project;
    for (int n = 0; n <= 4470; ++n) testing_support::writeBytes(project.dir.path / ("LUOLA." + std::to_string(n)), "");
    CompilerRun run = project.run(Ti86Program, "70000");
    EXPECT_EQ(run.exitCode, 0);
    std::vector<int> compiled = compiledPlaces(project.output());
    ASSERT_EQ(compiled.size(), 4465u);
    EXPECT_EQ(compiled.back(), 4464);
}

TEST(CalculatorDriver, CountIsReadAfterBlanksTabsAndEmptyLines) {
    TestProject project;
    project.places({0, 1, 2, 3});
    CompilerRun run = runCompiler(Ti85Program, project.name + "\r\n\r\n \t\r\n  \t2 ja muuta\r\n3\r\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(compiledPlaces(project.output()), (std::vector<int>{0, 1, 2}));

    // Input ending after the project name: the count is 0.
    TestProject shortInput;
    shortInput.places({0, 1});
    EXPECT_EQ(runCompiler(Ti86Program, shortInput.name + "\n").exitCode, 0);
    EXPECT_EQ(compiledPlaces(shortInput.output()), std::vector<int>{0});
}

TEST(CalculatorDriver, BadCountIsFatalBeforeTheOutputExists) {
    TestProject project;
    project.place(0);
    CompilerRun run = project.run(Ti85Program, "12abc");
    EXPECT_EQ(run.exitCode, 106);
    EXPECT_NE(run.output.find("Runtime error 106"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(project.name + ".txt"));
}

TEST(CalculatorDriver, OutputThatCannotBeCreatedIsFatal) {
    TempDir dir;
    CompilerRun run = runCompiler(Ti86Program, answers(dir.file("EI/LUOLA"), "3"));
    EXPECT_EQ(run.exitCode, 3);  // path not found
    EXPECT_NE(run.output.find("Runtime error 003 at "), std::string::npos);
    EXPECT_EQ(run.output.find(GiveUpStart), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "EI"));
}

// The give-up comes at exactly 500 misses (TI-85) and 13 (TI-86): with
// places 0-3 and a count of 5 the numbers from 4 on are misses, so a place
// at 3 + limit is still compiled and one at 4 + limit is not.
TEST(CalculatorDriver, GiveUpAtTheMissLimit) {
    struct Case {
        const CalculatorProgram* program;
        int limit;
    } cases[] = {{&Ti85Program, 500}, {&Ti86Program, 13}};
    for (auto [program, limit] : cases) {
        for (int last : {3 + limit, 4 + limit}) {
            TestProject project;
            project.places({0, 1, 2, 3});
            project.place(last);
            CompilerRun run = project.run(*program, "5");
            EXPECT_EQ(run.exitCode, 0);
            bool gaveUp = last == 4 + limit;
            std::string text = project.output();
            EXPECT_EQ(compiledPlaces(text), gaveUp ? (std::vector<int>{0, 1, 2, 3}) : (std::vector<int>{0, 1, 2, 3, last}))
                << "limit " << limit;
            EXPECT_EQ(checkProgramText(text, program->model), std::vector<std::string>{}) << text;
            bool message = program->showsGiveUpMessage && gaveUp;
            EXPECT_EQ(run.output.find(GiveUpStart + project.name + cp437(" nimistä projektia")) != std::string::npos,
                      message);
        }
    }
}

TEST(CalculatorDriver, MissesAddUpOverTheWholeRun) {
    // Even numbers from 2 up are missing; the 13th miss is 26, so place 27
    // is never reached although the count is 40.
    TestProject project;
    for (int n = 0; n <= 41; ++n)
        if (n == 0 || n % 2 == 1) project.place(n);
    project.run(Ti86Program, "40");
    std::vector<int> compiled = compiledPlaces(project.output());
    ASSERT_FALSE(compiled.empty());
    EXPECT_EQ(compiled.back(), 25);
    EXPECT_EQ(compiled.size(), 14u);  // 0 and the odd numbers 1 to 25
}

// The TI-86 closes a given-up text with the end label too; without it
// every choice that ends the game names a label the file does not define.
TEST(CalculatorDriver, ProjectWithoutPlaces) {
    for (const CalculatorProgram* program : {&Ti85Program, &Ti86Program}) {
        TestProject project;
        CompilerRun run = project.run(*program, "3");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(project.output(), ":lbl P999\r\n");
        EXPECT_EQ(run.output.find(GiveUpStart) != std::string::npos, program->showsGiveUpMessage);
    }
}

TEST(CalculatorDriver, Ti86GiveUpTextEndsWithTheEndLabel) {
    TestProject project;
    project.places({0, 1, 2, 3});
    CompilerRun run = project.run(Ti86Program, "5");
    EXPECT_EQ(run.exitCode, 0);
    std::string text = project.output();
    EXPECT_TRUE(text.ends_with(":Menu(1,\"1\",P999) \r\n \r\n:lbl P999\r\n"));
    EXPECT_EQ(checkProgramText(text, CalculatorModel::Ti86), std::vector<std::string>{});
    EXPECT_NE(run.output.find(GiveUpStart), std::string::npos);
}

// A failed write or close of the output at the give-up is the fatal
// error like everywhere else, not a silent exit code 0.
TEST(CalculatorDriver, OutputWriteFailureAtGiveUpIsFatal) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const CalculatorProgram* program : {&Ti85Program, &Ti86Program}) {
        for (bool withPlace : {false, true}) {
            TestProject project;
            if (withPlace) project.place(0);
            std::filesystem::create_symlink("/dev/full", project.name + ".txt");
            CompilerRun run = project.run(*program, withPlace ? "0" : "7");
            EXPECT_EQ(run.exitCode, 101) << program->bannerText.substr(0, 5) << " place " << withPlace;
            EXPECT_NE(run.output.find("Runtime error 101"), std::string::npos);
        }
    }
}
