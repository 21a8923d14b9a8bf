// The BASIC game compiled in English: none of the kit's Finnish in the
// program, which PC-BASIC runs to its end; and the remark of its end line
// stays one remark whatever words the catalogue gives it.
#include <gtest/gtest.h>

#include "tests/compilers/basic/basic_fixture.h"
#include "tests/compilers/pascal/english_fixtures.h"

using namespace basic_test;
using namespace english_fixtures;
using namespace testing_support;

namespace {

// Goes behind the checks on a run, so that a failure shows the whole output and standard error
// too: the error field holds no more than a message found in the output.
std::string describe(const PcBasicRun& run) {
    return "output:\n" + run.output + "\nerror: " + run.error + "\nstandard error:\n" + run.standardError;
}

}  // namespace

TEST(BasicInEnglish, TheGameCompiledInEnglishRunsInPcBasicToItsEnd) {
    for (bool scrolling : {false, true}) {
        SCOPED_TRACE(scrolling ? "scrolling and colours" : "plain");
        TempDir dir;
        writeGame(dir.path, scrolling);
        ASSERT_EQ(runInEnglish(dir.path, "compile-basic --again GAME"), 0) << readBytes(dir.path / "out");
        const std::string program = readBytes(dir.path / "GAME.bas");
        EXPECT_EQ(finnishTextsIn(utf8(program)), std::vector<std::string>{}) << utf8(program);
        EXPECT_TRUE(program.ends_with("\r\n999 end:rem End\r\n")) << program;

        PcBasicRun run = runPcBasic(program, {"C"});  // go home: the end
        EXPECT_EQ(run.error, "") << describe(run);
        EXPECT_EQ(run.blockEntries(), (std::vector<long>{0, 999})) << describe(run);
        run = runPcBasic(program, {"A", "A"});
        EXPECT_EQ(run.error, "") << describe(run);
        EXPECT_EQ(run.blockEntries(), (std::vector<long>{0, 100, 999})) << describe(run);
        EXPECT_NE(run.output.find("A) Light the torch."), std::string::npos) << describe(run);
    }
}

TEST_F(BasicTest, AnyWordsOfTheCatalogueLeaveTheEndLineOneRemark) {
    const std::filesystem::path folder = catalogueFolder(dir.path, hostileText);
    ASSERT_FALSE(folder.empty()) << readBytes(dir.path / "msgfmt.log");
    writeGame(dir.path);
    std::string program;
    {
        EnglishCatalogue english(folder);
        ASSERT_TRUE(english.found);
        GameSettings settings = plainSettings();
        setKeys(settings, "ABCDEFGHIJ");
        program = compileBasic(compile, dir, "GAME", 9, settings);
    }
    // The last line, and a line of its own.
    ASSERT_TRUE(program.ends_with("\r\n"));
    // The search starts at size - 3 to pass over the closing CR LF, which begins at size - 2, and
    // the + 2 steps past the CR LF found. In "a\r\nb\r\n" (6 bytes) it finds 1, so start is 3 and
    // the line is "b". The program must hold an earlier line.
    const std::size_t start = program.rfind("\r\n", program.size() - 3) + 2;
    const std::string end = program.substr(start, program.size() - 2 - start);
    EXPECT_EQ(end.rfind("999 end:rem ", 0), 0u) << end;
    // A CR LF inside the remark would move start past it and fail the check of the prefix; this
    // one catches a CR or LF that stands alone.
    EXPECT_EQ(end.find_first_of("\r\n"), std::string::npos) << end;
    EXPECT_LE(end.size(), BasicLineLimit);
    EXPECT_NE(end.find("End"), std::string::npos) << end;
    PcBasicRun run = runPcBasic(program, {"A", "A"});
    EXPECT_EQ(run.error, "") << describe(run);
    EXPECT_EQ(run.blockEntries(), (std::vector<long>{0, 100, 999})) << describe(run);
}
