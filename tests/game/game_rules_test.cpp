// The shared rules against the generators that they speak for: the BASIC
// block's last line number and the lengths of the string expressions of
// both desktop generators.
#include <gtest/gtest.h>

#include "game/game_rules.h"
#include "compilers/pascal/pascal_generator.h"
#include "tests/compilers/basic/basic_fixture.h"

using namespace basic_test;
using testing_support::TempDir;

namespace {

// The highest line number of a BASIC file below the end line's 999 and
// above `from`.
long lastLineFrom(const std::string& bytes, long from) {
    long last = -1;
    for (const std::string& line : testing_support::splitCrlfLines(bytes)) {
        if (line.empty()) continue;
        long number = std::stol(line.substr(0, line.find(' ')));
        if (number >= from && number != 999 && number > last) last = number;
    }
    return last;
}

}  // namespace

TEST_F(BasicTest, BasicBlockLastLineIsTheGeneratorsUnderEveryLook) {
    const testing_support::PlaceLines places[] = {
        {{"Yksi."}, {"Loppuun."}, {"999"}},
        {{"Yksi.", " ", "", "Kolme."}, {"A", "", "C"}, {"999", "0", "999"}},  // gaps in both
        {std::vector<std::string>(15, "Rivi."), std::vector<std::string>(10, "Valinta."),
         std::vector<std::string>(10, "999")},
        {{}, {}, {}},
    };
    for (const testing_support::PlaceLines& spec : places) {
        for (int number : {0, 7}) {
            for (bool colours : {false, true}) {
                for (bool scrolling : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "place " << number << " colours " << colours
                                                    << " scrolling " << scrolling);
                    TempDir placeDir;
                    writePlaceFile(placeDir, "P", number, spec);
                    GameSettings settings = plainSettings();
                    settings.useColours = colours;
                    settings.scrolling = scrolling;
                    std::string bytes = compileBasic(compile, placeDir, "P", number, settings);
                    EXPECT_EQ(basicBlockLastLine(static_cast<PlaceNumber>(number), testing_support::placeText(spec), colours,
                                                 scrolling),
                              lastLineFrom(bytes, number * 100));
                }
            }
        }
    }
}

TEST(GameRules, StringLengthsAreThoseTheGeneratorsWrite) {
    const std::string texts[] = {
        "",
        "Tavallinen teksti.",
        "Hei \"sinä\" siellä",
        "Ei 'Pascalissa' kahta",
        std::string("\x01"),
        std::string("a\x01\x01\x01" "b\x1b\x7f"),
        std::string(30, '"'),
        std::string("\x1f") + "a" + "\x1f" + "a",
        // Plain runs longer than a 16-byte scan, ended by each kind of piece.
        std::string(40, 'a') + "'" + std::string(20, 'b') + "\x01" + std::string(17, 'c') + "\"" +
            std::string(33, 'd') + "\x7f" + std::string(16, 'e'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        NameText pascal;
        appendPascalString(pascal, text);
        EXPECT_EQ(pascalStringLength(text), pascal.length);
        NameText basic;
        appendBasicString(basic, text);
        EXPECT_EQ(basicStringLength(text), basic.length);
    }
}

TEST(GameRules, ProgramLinesOfThe255CharacterLimit) {
    // The longest Pascal statement a place line can make (control bytes and
    // letters in turn; the quote filter leaves no apostrophe) still fits;
    // the same line does not fit on a BASIC line.
    std::string worst;
    for (int i = 0; i < 40; ++i) worst += std::string("a") + '\x1f';
    EXPECT_TRUE(pascalCallFits("writeln", worst));
    EXPECT_TRUE(pascalCallFits("write", "  " + worst));
    EXPECT_FALSE(basicPrintFits(0, worst));
    EXPECT_TRUE(basicPrintFits(99800, std::string(80, 'a')));
    // A separator of apostrophes, which only the settings can give, breaks
    // a Pascal line.
    EXPECT_FALSE(pascalCallFits("write", std::string(130, '\'')));
}
