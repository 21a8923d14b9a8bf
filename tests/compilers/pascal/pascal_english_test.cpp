// The Pascal game compiled in English: its own words (the end at a missing
// place, the comments of the source) in English and none of the kit's
// Finnish, judged by Free Pascal and played in a real terminal; and words
// of any catalogue keep the program one that compiles and plays.
#include <gtest/gtest.h>

#include "common/messages.h"
#include "compilers/pascal/pascal_generator.h"
#include "tests/compilers/pascal/english_fixtures.h"
#include "tests/compilers/pascal/pascal_fixtures.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace testing_support;
using namespace pascal_fixtures;
using namespace english_fixtures;

namespace {

std::filesystem::path compiled(const std::filesystem::path& source) {
    FpcResult result = compileWithFpc(source);
    EXPECT_TRUE(result.compiled) << result.log << "\n" << utf8(readBytes(source));
    return result.compiled ? result.program : std::filesystem::path();
}

}  // namespace

TEST(PascalInEnglish, TheGameCompiledInEnglishPlaysToItsEndAndToAMissingPlace) {
    for (bool scrolling : {false, true}) {
        SCOPED_TRACE(scrolling ? "scrolling and colours" : "plain");
        TempDir dir;
        writeGame(dir.path, scrolling);
        ASSERT_EQ(runInEnglish(dir.path, "compile-pascal --again GAME"), 0) << readBytes(dir.path / "out");
        const std::string source = readBytes(dir.path / "GAME.pas");
        EXPECT_EQ(finnishTextsIn(utf8(source)), std::vector<std::string>{}) << utf8(source);
        const std::filesystem::path game = compiled(dir.path / "GAME.pas");
        ASSERT_FALSE(game.empty());

        {
            TmuxSession s(shellQuote(game), dir.path);
            ASSERT_TRUE(step(s, "C)  Go home to sleep.", "A"));
            ASSERT_TRUE(step(s, "B)  Go back out.", "A"));  // the torch: the end
            EXPECT_EQ(s.waitForExit(), 0) << s.screenText();
        }
        TmuxSession s(shellQuote(game), dir.path);
        ASSERT_TRUE(step(s, "B)  Knock on the green door.", "b"));
        EXPECT_EQ(s.waitForExit(), 0) << s.screenText();
        EXPECT_TRUE(s.waitForText("The game cannot go on: place 7 is not in the game.")) << s.screenText();
        EXPECT_EQ(finnishTextsIn(s.screenText()), std::vector<std::string>{}) << s.screenText();
    }
}

TEST(PascalInEnglish, AnyWordsOfTheCatalogueKeepTheProgramOneThatCompilesAndPlays) {
    TempDir dir;
    const std::filesystem::path folder = catalogueFolder(dir.path, hostileText);
    ASSERT_FALSE(folder.empty()) << readBytes(dir.path / "msgfmt.log");
    std::string source;
    {
        EnglishCatalogue english(folder);
        ASSERT_TRUE(english.found);
        DesktopCompile compile;
        compile.settings = luolaSettings();
        source = generate(compile, dir, "GAME",
                          {{0, makePlace({{"At the door."}, {"Knock.", "Leave."}, {"7", "999"}})}});
    }
    for (const std::string& line : crlfSplit(source)) EXPECT_LE(line.size(), PascalLineLimit) << line;
    const std::filesystem::path game = compiled(dir.path / "GAME.pas");
    ASSERT_FALSE(game.empty());
    TmuxSession s(shellQuote(game), dir.path);
    ASSERT_TRUE(step(s, "B)  Leave.", "A"));
    EXPECT_EQ(s.waitForExit(), 0) << s.screenText();
    EXPECT_TRUE(s.waitForText("The game cannot go on: place 7 is not in the game.")) << s.screenText();
}

// The language of the game is the compile's: LANGUAGE=en with a Finnish
// locale gives the game of an English locale, and the suite's C.UTF-8 the
// Finnish one, for every compiler.
TEST(GamesInEnglish, LanguageEnGivesTheGameOfAnEnglishLocaleAndCUtf8TheFinnishOne) {
    const struct {
        const char* command;
        const char* file;
    } compilers[] = {
        {"compile-pascal --again GAME", "GAME.pas"}, {"compile-basic --again GAME", "GAME.bas"},
        {"compile-html --again GAME", "GAME.html"},  {"compile-ti85 GAME 9", "GAME.txt"},
        {"compile-ti86 GAME 9", "GAME.txt"},
    };
    for (const auto& compiler : compilers) {
        SCOPED_TRACE(compiler.command);
        std::string files[3];
        const std::string environments[3] = {englishEnvironment(), languageEnEnvironment(), "LC_ALL=C.UTF-8"};
        for (int i = 0; i < 3; ++i) {
            TempDir dir;
            writeGame(dir.path);
            ASSERT_EQ(runCommand(dir.path, "env " + environments[i] + " " + shellQuote(binaryDir().string()) + "/" +
                                               compiler.command + " < /dev/null > out 2>&1"),
                      0)
                << readBytes(dir.path / "out");
            files[i] = readBytes(dir.path / compiler.file);
        }
        EXPECT_EQ(files[1], files[0]);
        EXPECT_NE(files[2], files[0]);
        EXPECT_EQ(finnishTextsIn(utf8(files[0])), std::vector<std::string>{});
    }
}
