// The calculators' character filter and the reading of one place file.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/console.h"
#include "tests/compilers/calculator/calculator_fixtures.h"

using namespace calculator_testing;
using testing_support::cp437;
using testing_support::TempDir;

namespace {

// The characters that the calculators take as they are.
constexpr std::string_view Allowed = "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM()! 1234567890.,@$%?";

// Checks how text gets into the calculator compilers: calculatorFilter maps single bytes, and
// loadCalculatorPlace fills the slots of a PlaceText from one place file. The filter tests go
// through this helper, which packs the bytes into a NameCapacity text and unpacks the result. The
// load tests write real files into a temporary directory and run with a scripted console, so they
// can also check that loading shows nothing. Descriptions and choices pass the filter on their way
// in, target lines do not.
std::string filtered(std::string_view bytes) {
    return std::string(calculatorFilter(makeText<NameCapacity>(bytes)).view());
}

}  // namespace

TEST(CalculatorFilter, FinnishLettersAndTheRest) {
    EXPECT_EQ(filtered(cp437("Sää on öinen, Åke!")), "S\x91\x91 on \xA9inen, Ake!");
    // The literal is split because a hex escape takes in all hex digits after it: "\x8Da" would be
    // read as one escape.
    EXPECT_EQ(filtered(cp437("ÖÄå")), "\xA5\x8D" "a");
    // Quote, colon, hyphen, tab and the letters é and ü each turn into one blank, so the text
    // keeps its length.
    EXPECT_EQ(filtered(cp437("a\"b:c'd-e\tfégüh")), "a b c d e f g h");
    EXPECT_EQ(filtered("@$%?!().,"), "@$%?!().,");
    EXPECT_EQ(filtered(""), "");
}

TEST(CalculatorFilter, EveryByteKeepsItsPlaceAndLandsInTheOutputSet) {
    std::string all;
    // Starts at 1, which leaves 255 bytes.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    std::string out = filtered(all);
    ASSERT_EQ(out.size(), all.size());
    int kept = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        unsigned char in = static_cast<unsigned char>(all[i]);
        unsigned char o = static_cast<unsigned char>(out[i]);
        if (in == o) ++kept;
        bool allowed = Allowed.find(static_cast<char>(o)) != std::string_view::npos;
        EXPECT_TRUE(allowed || o == 169 || o == 165 || o == 145 || o == 141) << "byte " << int(in);
    }
    // The 72 bytes that stay as they are must be exactly those of Allowed. The four output codes
    // are not among them: 145 is what ä becomes, but 145 as input gives a blank, so filtering a
    // text twice would lose its ä and ö.
    EXPECT_EQ(kept, 72);
    ASSERT_EQ(Allowed.size(), 72u);
    EXPECT_EQ(filtered(Allowed), Allowed);
}

// Every byte at every place of lines shorter and longer than the blocks of
// sixteen that the filter may take at once.
TEST(CalculatorFilter, EveryByteAtEveryPlaceOfALine) {
    // A second statement of the mapping, one byte at a time, to hold the filter against.
    auto expected = [](unsigned char in) -> char {
        switch (in) {
        case 148: return '\xA9';  // ö
        case 153: return '\xA5';  // Ö
        case 132: return '\x91';  // ä
        case 142: return '\x8D';  // Ä
        case 143: return 'A';     // Å
        case 134: return 'a';     // å
        default: return Allowed.find(static_cast<char>(in)) != std::string_view::npos ? static_cast<char>(in) : ' ';
        }
    };
    // The lengths lie on both sides of a block: 15 falls short of it, 16 fills it, 17 leaves one
    // byte over and 31 leaves fifteen.
    for (std::size_t length : {1, 15, 16, 17, 31, 70, 255}) {
        for (int first = 0; first < 256; ++first) {
            std::string in, out;
            for (std::size_t i = 0; i < length; ++i) {
                // Steps of 7 make neighbouring bytes differ, and as `first` runs through all 256
                // values, each position sees each byte once.
                auto byte = static_cast<unsigned char>((first + i * 7) % 256);
                in += static_cast<char>(byte);
                out += expected(byte);
            }
            ASSERT_EQ(filtered(in), out) << "length " << length << ", first byte " << first;
        }
    }
}

// `project` is built from `dir`, so `dir` has to be declared before it. `place` is shared by the
// loads of a test, which lets a test see leftovers of an earlier load.
class CalculatorPlaceLoad : public ::testing::Test {
protected:
    TempDir dir;
    Project project = makeText<NameCapacity>(dir.file("LUOLA"));
    PlaceText place;

    void SetUp() override { startScriptedConsole("", ConsoleKind::Lines); }
    void TearDown() override { stopConsole(); }
};

TEST_F(CalculatorPlaceLoad, LinesAreFilteredCutAndKeptInStep) {
    // 100 bytes in all. The slot keeps 80 of them, the converted ä and 79 of the x's.
    std::string longLine = cp437("ä") + std::string(99, 'x');
    writePlace(dir.path, "LUOLA", 4,
               {{longLine, "Toinen: rivi", " "}, {"Mene \"ulos\""}, {"12", "999", "-1", " 7"}});
    ASSERT_TRUE(loadCalculatorPlace(project, 4, place));
    EXPECT_EQ(place.description[0].view(), "\x91" + std::string(79, 'x'));
    EXPECT_EQ(place.description[1].view(), "Toinen  rivi");
    EXPECT_EQ(place.description[2].view(), " ");
    EXPECT_EQ(place.description[3].view(), "");
    EXPECT_EQ(place.choices[0].view(), "Mene  ulos ");
    EXPECT_EQ(place.targetTexts[0].view(), "12");
    EXPECT_EQ(place.targetTexts[1].view(), "999");
    EXPECT_EQ(place.targetTexts[2].view(), "-1");  // target lines stay as stored, unfiltered
    EXPECT_EQ(place.targetTexts[3].view(), " 7");
    // A target the test did not give is "0" here, while a file that ends early leaves the slot
    // empty, as the test with "Lyhyt" shows.
    EXPECT_EQ(place.targetTexts[4].view(), "0");
    EXPECT_EQ(scriptedOutput(), "");
}

// A line is read up to 255 characters and the rest of it skipped: a line
// of 300 keeps its first 80 and the next line stays in its own slot.
TEST_F(CalculatorPlaceLoad, LongLineDoesNotSpillIntoTheNextSlot) {
    const std::string line300 = std::string(80, 'a') + std::string(175, 'b') + std::string(45, 'c');
    writePlace(dir.path, "LUOLA", 0, {{line300, "Toinen"}, {"Mene"}, {"1"}});
    ASSERT_TRUE(loadCalculatorPlace(project, 0, place));
    EXPECT_EQ(place.description[0].view(), std::string(80, 'a'));
    EXPECT_EQ(place.description[1].view(), "Toinen");
    EXPECT_EQ(place.description[2].view(), "");
    EXPECT_EQ(place.choices[0].view(), "Mene");
    EXPECT_EQ(place.targetTexts[0].view(), "1");
}

TEST_F(CalculatorPlaceLoad, NothingOfThePreviousPlaceSurvives) {
    writePlace(dir.path, "LUOLA", 0, {{"Pitka", "kuvaus"}, {"a", "b", "c"}, {"1", "2", "3"}});
    // This file stops after one line, so the slots after it are right only if the load clears
    // them.
    testing_support::writeBytes(dir.path / "LUOLA.1", "Lyhyt\r\n");
    ASSERT_TRUE(loadCalculatorPlace(project, 0, place));
    ASSERT_TRUE(loadCalculatorPlace(project, 1, place));
    EXPECT_EQ(place.description[0].view(), "Lyhyt");
    EXPECT_EQ(place.description[1].view(), "");
    EXPECT_EQ(place.choices[0].view(), "");
    EXPECT_EQ(place.targetTexts[0].view(), "");
}

TEST_F(CalculatorPlaceLoad, MissingPlacesAreNoError) {
    // On POSIX systems a directory can be opened for reading, so a successful open alone would not
    // prove that there is a place file.
    std::filesystem::create_directory(dir.path / "LUOLA.2");
    writePlace(dir.path, "LUOLA", 3, {{"Kolmas"}, {"a"}, {"0"}});
    EXPECT_FALSE(loadCalculatorPlace(project, 1, place));  // no such file
    EXPECT_FALSE(loadCalculatorPlace(project, 2, place));  // a directory of that name
    EXPECT_FALSE(loadCalculatorPlace(makeText<NameCapacity>(dir.file("EI/LUOLA")), 3, place));  // no such directory
    ASSERT_TRUE(loadCalculatorPlace(project, 3, place));    // the next file alone decides
    EXPECT_EQ(place.description[0].view(), "Kolmas");
    EXPECT_EQ(scriptedOutput(), "");
}
