// The driver: banner and questions, the walk over the place numbers, its
// two ends, and the faults of reading the answers and writing the output.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/console.h"
#include "tests/compilers/calculator/calculator_fixtures.h"
#include "compilers/report/compile_report.h"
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
        ASSERT_EQ(lines.size(), 11 + c.afterBanner.size() + 3);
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
        EXPECT_EQ(lines[lines.size() - 2], c.countQuestion);
        EXPECT_EQ(lines.back(), cp437("Käännetty 1 paikka tiedostoon ") + project.name + ".txt.");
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

// A count above 999 is 999, also one that 16 bits cannot hold (70000,
// 65537 and 99999 would wrap round to 4464, 1 and -31073) or that passes
// 32 bits: the walk ends after place 999.
TEST(CalculatorDriver, CountAbove999IsTakenAs999) {
    TestProject project;
    for (int n = 0; n <= 1001; ++n) testing_support::writeBytes(project.dir.path / ("LUOLA." + std::to_string(n)), "");
    for (const char* count : {"1000", "70000", "65537", "99999", "$FFFF", "99999999999"}) {
        CompilerRun run = project.run(Ti86Program, count);
        EXPECT_EQ(run.exitCode, 0) << count;
        std::vector<int> compiled = compiledPlaces(project.output());
        ASSERT_EQ(compiled.size(), 1000u) << count;
        EXPECT_EQ(compiled.back(), 999) << count;
        EXPECT_TRUE(run.output.ends_with(cp437("Käännetty 1000 paikkaa tiedostoon ") + project.name + ".txt.\r\n"));
    }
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
    TestProject project;
    project.place(0);
    std::filesystem::create_directory(project.name + ".txt");
    CompilerRun run = project.run(Ti86Program, "3");
    EXPECT_EQ(run.exitCode, 5);  // access denied: a directory of that name
    EXPECT_NE(run.output.find("Runtime error 005 at "), std::string::npos);
    EXPECT_EQ(run.output.find(GiveUpStart), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(project.name + ".txt"));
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

// No place found before the give-up (a mistyped name, a wrong folder, no
// input at all): one line says so, the TI-86 message is still shown, no
// output file is written and an earlier one stays as it was; exit code 1.
TEST(CalculatorDriver, ProjectWithoutPlaces) {
    struct Case {
        const CalculatorProgram* program;
        bool noInput;  // an empty name and the count 0
        std::string lastProbed;
    } cases[] = {{&Ti85Program, false, "499"}, {&Ti86Program, false, "12"}, {&Ti85Program, true, "499"}};
    for (const Case& c : cases) {
        TestProject project;
        testing_support::writeBytes(project.name + ".txt", "aiempi");
        const std::string name = c.noInput ? "" : project.name;
        CompilerRun run = runCompiler(*c.program, c.noInput ? "" : answers(project.name, "3"));
        EXPECT_EQ(run.exitCode, NoPlaceCode);
        EXPECT_TRUE(run.output.ends_with(cp437("Ei yhtään paikkaa: ") + name + ".0 - " + name + "." +
                                         c.lastProbed + " puuttuvat, " + name + cp437(".txt jäi kirjoittamatta.\r\n")))
            << run.output;
        EXPECT_EQ(run.output.find(GiveUpStart) != std::string::npos, c.program->showsGiveUpMessage);
        EXPECT_EQ(project.output(), "aiempi");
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

// A failed write or close of the output, at the normal end or at the
// give-up, is the fatal error like everywhere else, not a silent exit
// code 0.
TEST(CalculatorDriver, OutputWriteFailureIsFatal) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const CalculatorProgram* program : {&Ti85Program, &Ti86Program}) {
        for (const char* count : {"0", "7"}) {
            TestProject project;
            project.place(0);
            std::filesystem::create_symlink("/dev/full", project.name + ".txt");
            CompilerRun run = project.run(*program, count);
            EXPECT_EQ(run.exitCode, 101) << program->bannerText.substr(0, 5) << " count " << count;
            EXPECT_NE(run.output.find("Runtime error 101"), std::string::npos);
        }
    }
}

// A target is the number of its target line as stored, before the filter
// (which would blank the sign of "-5"); one outside 0-999 leads to the end,
// P999, and the report names the choice, its line and the reason.
TEST(CalculatorDriver, TargetsOutsidePlacesLeadToTheEnd) {
    for (const CalculatorProgram* program : {&Ti85Program, &Ti86Program}) {
        TestProject project;
        project.place(0, {{"Alku"}, {"a", "b", "c", "d", "e"}, {"$FFFF", "$8000", "-5", "999999", "1"}});
        project.place(1, {{"Toinen"}, {"f"}, {"1000"}});
        CompilerRun run = project.run(*program, "1");
        EXPECT_EQ(run.exitCode, 0);
        const std::string text = project.output();
        const std::string menu = program == &Ti85Program
                                     ? ":Menu(1,\"1\",P999,2,\"2\",P999,3,\"3\",P999,4,\"4\",P999,5,\"5\",P1)\r\n"
                                     : ":Menu(1,\"1\",P999,2,\"2\",P999,3,\"3\",P999,4,\"4\",P999,5,\"5\",P1) \r\n";
        EXPECT_NE(text.find(menu), std::string::npos) << text;
        EXPECT_EQ(checkProgramText(text, program->model), std::vector<std::string>{}) << text;
        const std::string reason = ") ei ole paikka 0-999\r\n";
        EXPECT_TRUE(run.output.ends_with(cp437("Käännetty 2 paikkaa tiedostoon ") + project.name + ".txt.\r\n" +
                                         cp437("Huom! Nämä rikkovat tai muuttavat käännetyn pelin:\r\n") +
                                         " - paikan 0 valinta 1 vie loppuun: kohde \"$FFFF\" (-1" + reason +
                                         " - paikan 0 valinta 2 vie loppuun: kohde \"$8000\" (-32768" + reason +
                                         " - paikan 0 valinta 3 vie loppuun: kohde \"-5\" (-5" + reason +
                                         " - paikan 0 valinta 4 vie loppuun: kohde \"999999\" (16959" + reason +
                                         " - paikan 1 valinta 1 vie loppuun: kohde \"1000\" (1000" + reason))
            << run.output;
    }
}

// A name that holds a byte 0 is refused before any file is opened: the
// system would see "LUOLA.0" in "LUOLA.0\0.txt", read it as a place and
// then write the program over it.
TEST(CalculatorDriver, NameWithAByteZeroIsRefused) {
    for (const CalculatorProgram* program : {&Ti85Program, &Ti86Program}) {
        for (std::string_view tail : {std::string_view("\0", 1), std::string_view("\0X", 2)}) {
            TestProject project;
            project.place(0);
            const std::string before = readBytes(project.name + ".0");
            CompilerRun run = runCompiler(*program, answers(project.name + ".0" + std::string(tail), "5"));
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_TRUE(run.output.ends_with(
                cp437("Projektin nimessä on tavu 0: nimeä ei voi käyttää, yhtään tiedostoa ei avattu.\r\n")))
                << run.output;
            EXPECT_EQ(readBytes(project.name + ".0"), before);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(project.dir.path),
                                    std::filesystem::directory_iterator()),
                      1);
        }
    }
}

// Names are used up to 75 characters, so that "name.999" always fits in
// the 79 of a file name: with a longer name places 1 and 10 would be one
// file ("name.1" and "name.10" cut alike).
TEST(CalculatorDriver, LongNameIsCutTo75Characters) {
    TestProject project;
    const std::string used = project.dir.file(std::string(75 - project.dir.file("").size(), 'N'));
    ASSERT_EQ(used.size(), ProjectNameLimit);
    const std::string prefix = std::filesystem::path(used).filename().string();
    for (int n : {0, 1, 10}) writePlace(project.dir.path, prefix, n, {{"Paikka " + std::to_string(n)}, {"a"}, {"10"}});
    CompilerRun run = runCompiler(Ti86Program, answers(used + std::string(20, 'X'), "10"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string text = readBytes(used + ".txt");
    EXPECT_EQ(compiledPlaces(text), (std::vector<int>{0, 1, 10}));
    for (int n : {0, 1, 10}) EXPECT_NE(text.find("Paikka " + std::to_string(n)), std::string::npos);
    EXPECT_TRUE(run.output.ends_with(cp437("Käännetty 3 paikkaa tiedostoon ") + used + ".txt.\r\n"));
}
