// Whole runs of compile-pascal in process: answers from the scripted
// keyboard, place files in a temporary directory, the output file read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/console.h"
#include "compilers/pascal/compile_pascal.h"
#include "tests/compilers/frontend/front_end_fixture.h"
#include "tests/compilers/pascal/pascal_fixtures.h"
#include "tests/support/test_files.h"

using namespace testing_support;
using namespace pascal_fixtures;

namespace {

// Banner key, name, highest number, then ")" as separator, no scrolling,
// keys A-J and no colours.
std::string answers(std::string_view project, std::string_view highest) {
    return "x" + std::string(project) + "\r" + std::string(highest) + "\r)\rEABCDEFGHIJE";
}

// Runs compile-pascal in `dir` with `keys`; gives the exit code (0 when it
// came back by itself, -1 when the keys ran out).
int runIn(const TempDir& dir, const std::string& keys) {
    CurrentDirectory inside(dir.path);
    const frontend_test::ScriptRun result = frontend_test::runScript(keys, runCompilePascal);
    return result.stop == frontend_test::Stop::Returned ? 0 : result.exitCode;
}

std::string screenText() {
    std::string text;
    for (const auto& row : screenModel().cells) {
        for (const Cell& cell : row) text += static_cast<char>(cell.character);
        text += '\n';
    }
    return text;
}

std::vector<std::string> calls(const std::string& bytes) {
    std::vector<std::string> result;
    for (const std::string& line : crlfSplit(bytes))
        if (line.starts_with(" P")) result.push_back(line);
    return result;
}

class CompilePascal : public ::testing::Test {
protected:
    void TearDown() override { stopConsole(); }
    TempDir dir;
};

}  // namespace

TEST_F(CompilePascal, TypedAnswersGiveTheWorkedExample) {
    writeLuolaFiles(dir.path);
    ASSERT_EQ(runIn(dir, answers("LUOLA", "5")), 0);
    EXPECT_EQ(outsideFreePascalBlock(readBytes(dir.path / "LUOLA.pas")), golden("LUOLA.pas"));
    // Nothing is wrong with this game: no list of problems.
    EXPECT_EQ(screenText().find(cp437("Huom! Nämä")), std::string::npos);
}

TEST_F(CompilePascal, NegativeHighestNumberCompilesNoPlace) {
    writeLuolaFiles(dir.path);
    ASSERT_EQ(runIn(dir, answers("LUOLA", "-1")), 0);
    std::vector<std::string> all = crlfSplit(outsideFreePascalBlock(readBytes(dir.path / "LUOLA.pas")));
    EXPECT_EQ(all.size(), 14u);
    EXPECT_TRUE(calls(readBytes(dir.path / "LUOLA.pas")).empty());
}

TEST_F(CompilePascal, PresentPlacesUpToTheHighestNumberInAscendingOrder) {
    for (int n : {7, 0, 3, 9})
        writeBytes(dir.path / ("LUOLA." + std::to_string(n)), makePlaceFile({{"Paikka"}, {"Mene"}, {"0"}}));
    ASSERT_EQ(runIn(dir, answers("LUOLA", "7")), 0);
    std::string bytes = readBytes(dir.path / "LUOLA.pas");
    EXPECT_EQ(calls(bytes), (std::vector<std::string>{" P0;", " P3;", " P7;"}));
    std::vector<std::string> all = crlfSplit(outsideFreePascalBlock(bytes));
    std::vector<std::string> headings;
    std::copy_if(all.begin(), all.end(), std::back_inserter(headings),
                 [](const std::string& l) { return l.starts_with("procedure "); });
    EXPECT_EQ(headings, (std::vector<std::string>{"procedure P0;", "procedure P3;", "procedure P7;"}));
}

TEST_F(CompilePascal, NumberAbove999ScansUpToAHandMadeFileFor999) {
    writeBytes(dir.path / "LUOLA.0", makePlaceFile({{"Alku"}, {"Loppuun"}, {"998"}}));
    writeBytes(dir.path / "LUOLA.998", makePlaceFile({{"Melkein"}, {"Loppuun"}, {"999"}}));
    writeBytes(dir.path / "LUOLA.999", makePlaceFile({{"Loppukuva"}, {"Alkuun"}, {"0"}}));
    ASSERT_EQ(runIn(dir, answers("LUOLA", "5000")), 0);
    std::vector<std::string> all = crlfSplit(readBytes(dir.path / "LUOLA.pas"));
    ASSERT_GE(all.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(all.end() - 11, all.end()),
              (std::vector<std::string>{"if paikka=0 then", " P0;", "if paikka=998 then", " P998;",
                                        "if paikka=999 then", " P999;", "if paikka=999 then", "goto 2;", "goto 1;",
                                        "2:", "end. "}));
}

TEST_F(CompilePascal, TargetWithoutACompiledPlaceIsListedAfterTheFileIsComplete) {
    writeBytes(dir.path / "LUOLA.0", makePlaceFile({{"Alku"}, {"Eteenpäin", "Loppuun"}, {"4", "999"}}));
    ASSERT_EQ(runIn(dir, answers("LUOLA", "9")), 0);
    std::string bytes = readBytes(dir.path / "LUOLA.pas");
    EXPECT_TRUE(bytes.ends_with("2:\r\nend. \r\n"));
    EXPECT_NE(screenText().find(cp437("Huom! Nämä rikkovat käännetyn pelin:")), std::string::npos) << utf8(screenText());
    EXPECT_NE(screenText().find(cp437(" - paikan 0 valinta 1 vie paikkaan 4, jota ei käännetty")), std::string::npos)
        << utf8(screenText());
}

// Line numbers are a BASIC limit: a Pascal game of high place numbers with
// full places lists its missing target but no line numbers.
TEST_F(CompilePascal, LineNumberOverflowIsNeverListed) {
    writeBytes(dir.path / "LUOLA.0", makePlaceFile({{"Alku"}, {"Eteenpäin"}, {"998"}}));
    writeBytes(dir.path / "LUOLA.998",
               makePlaceFile({{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"},
                              {"Alkuun", "Ei minnekään", "c", "d", "e", "f", "g", "h", "i", "j"},
                              {"0", "4", "0", "0", "0", "0", "0", "0", "0", "999"}}));
    ASSERT_EQ(runIn(dir, answers("LUOLA", "998")), 0);
    const std::string shown = screenText();
    EXPECT_NE(shown.find(cp437(" - paikan 998 valinta 2 vie paikkaan 4, jota ei käännetty")), std::string::npos)
        << utf8(shown);
    EXPECT_EQ(shown.find("rivinumerot"), std::string::npos) << utf8(shown);
}
