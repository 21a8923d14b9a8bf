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

// The lines written below the last screen, as UTF-8.
std::string report() { return utf8(std::string(scriptedOutput())); }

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
    // Nothing is wrong with this game: the summary line alone.
    EXPECT_EQ(report(), "Käännetty 2 paikkaa tiedostoon LUOLA.pas.\r\n");
}

// A run that compiles no place writes no file and ends with exit code 1:
// nothing probed, or nothing found where it probed.
TEST_F(CompilePascal, NoPlaceCompiledWritesNoFile) {
    writeLuolaFiles(dir.path);
    writeBytes(dir.path / "LUOLA.pas", "aiempi peli");
    struct Case {
        std::string project;
        std::string highest;
        std::string line;
    };
    const Case cases[] = {
        {"LUOLA", "-1", "Ei yhtään paikkaa: suurin numero -1 on alle 0, LUOLA.pas jäi kirjoittamatta.\r\n"},
        {"LUOLA", "-99999", "Ei yhtään paikkaa: suurin numero -32768 on alle 0, LUOLA.pas jäi kirjoittamatta.\r\n"},
        {"LUOLAT", "12", "Ei yhtään paikkaa: LUOLAT.0 - LUOLAT.12 puuttuvat, LUOLAT.pas jäi kirjoittamatta.\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runIn(dir, answers(c.project, c.highest)), NoPlaceCode) << c.highest;
        EXPECT_EQ(report(), c.line);
        EXPECT_EQ(readBytes(dir.path / "LUOLA.pas"), "aiempi peli");
        EXPECT_FALSE(std::filesystem::exists(dir.path / "LUOLAT.pas"));
        stopConsole();
    }
}

// A highest number above 999 scans up to 999, also one that 16 bits cannot
// hold (99999 and 65541 would wrap round to -31073 and 5) or that passes 32.
TEST_F(CompilePascal, HighestNumberAbove999IsTakenAs999) {
    for (int n : {0, 7, 998})
        writeBytes(dir.path / ("LUOLA." + std::to_string(n)), makePlaceFile({{"Paikka"}, {"Mene"}, {"0"}}));
    for (const char* highest : {"999", "1000", "65541", "99999", "$FFFF", "99999999999"}) {
        ASSERT_EQ(runIn(dir, answers("LUOLA", highest)), 0) << highest;
        EXPECT_EQ(calls(readBytes(dir.path / "LUOLA.pas")), (std::vector<std::string>{" P0;", " P7;", " P998;"}))
            << highest;
        stopConsole();
    }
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
    EXPECT_EQ(report(), "Käännetty 1 paikka tiedostoon LUOLA.pas.\r\n"
                        "Huom! Nämä rikkovat tai muuttavat käännetyn pelin:\r\n"
                        " - paikan 0 valinta 1 vie paikkaan 4, jota ei käännetty\r\n");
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
    const std::string shown = report();
    EXPECT_NE(shown.find(" - paikan 998 valinta 2 vie paikkaan 4, jota ei käännetty"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("rivinumerot"), std::string::npos) << shown;
}
