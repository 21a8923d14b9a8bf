// The calculator games compiled in English: the headings of the choices in
// English, within the calculators' row and character set, and none of the
// kit's Finnish; the program texts pass the kit's checker whatever words
// a catalogue gives them.
#include <gtest/gtest.h>

#include "compilers/calculator/calculator.h"
#include "tests/compilers/calculator/calculator_fixtures.h"
#include "tests/compilers/calculator/program_text_checker.h"
#include "tests/compilers/pascal/english_fixtures.h"

using namespace calculator_testing;
using namespace english_fixtures;
using namespace testing_support;

namespace {

const struct {
    const char* program;
    CalculatorModel model;
    BlockWriter writer;
} Calculators[] = {
    {"compile-ti85", CalculatorModel::Ti85, ti85::writePlaceBlock},
    {"compile-ti86", CalculatorModel::Ti86, ti86::writePlaceBlock},
};

}  // namespace

TEST(CalculatorInEnglish, TheProgramTextsInEnglishPassTheChecker) {
    for (const auto& calculator : Calculators) {
        SCOPED_TRACE(calculator.program);
        TempDir dir;
        writeGame(dir.path);
        // The calculators have no end for a missing place: the door leads to the map.
        writeBytes(dir.path / "GAME.0", placeFileBytes({{"You stand at the mouth of a cave."},
                                                        {"Go into the cave.", "Knock on the green door."},
                                                        {"1", "2"}}));
        ASSERT_EQ(runInEnglish(dir.path, std::string(calculator.program) + " GAME 9"), 0)
            << readBytes(dir.path / "out");
        const std::string text = readBytes(dir.path / "GAME.txt");
        EXPECT_EQ(checkProgramText(text, calculator.model), std::vector<std::string>{}) << text;
        EXPECT_EQ(finnishTextsIn(utf8(text)), std::vector<std::string>{}) << text;
        // Place 2's ten choices: the heading of a two-digit choice whole.
        for (const char* heading : {":disp \" NOTE!!! CHOICE 1!!\"\r\n", ":disp \" NOTE!!! CHOICE 10!!\"\r\n"})
            EXPECT_NE(text.find(heading), std::string::npos) << heading << "\n" << text;
    }
}

TEST(CalculatorInEnglish, AnyWordsOfTheCatalogueKeepTheHeadingsWithinTheRowAndTheCharacterSet) {
    TempDir dir;
    const std::filesystem::path folder = catalogueFolder(dir.path, hostileText);
    ASSERT_FALSE(folder.empty()) << readBytes(dir.path / "msgfmt.log");
    PlaceText place = placeText({{"Ten roads."}, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {}});
    EnglishCatalogue english(folder);
    ASSERT_TRUE(english.found);
    for (const auto& calculator : Calculators) {
        const std::string block = writtenBlock(calculator.writer, 2, place);
        EXPECT_EQ(checkProgramText(block, calculator.model, CheckScope::OneBlock), std::vector<std::string>{})
            << calculator.program << "\n" << block;
    }
}
