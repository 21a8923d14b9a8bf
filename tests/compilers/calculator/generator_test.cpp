// The place blocks of both calculators, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/compilers/calculator/calculator_fixtures.h"
#include "tests/compilers/calculator/program_text_checker.h"

using namespace calculator_testing;
using testing_support::crlfLines;

namespace {

// Compares what the TI-85 and TI-86 writers produce for a place with the expected program text,
// byte for byte. A test describes a place as PlaceLines, placeText turns that into the PlaceText
// the writers take, and writtenBlock returns what the writer wrote. Two of the helpers give the
// whole block of a place and two its menu alone. Many blocks also go through checkProgramText, a
// second opinion that does not depend on the literals written here. The last test holds the
// written TI-85 menu against the separate menu rule.
std::string ti85Block(PlaceNumber number, const PlaceLines& place) {
    return writtenBlock(ti85::writePlaceBlock, number, placeText(place));
}
std::string ti86Block(PlaceNumber number, const PlaceLines& place) {
    return writtenBlock(ti86::writePlaceBlock, number, placeText(place));
}
// The menu without the text part before it, so that expectations about paging stay short.
std::string ti85Menu(PlaceNumber number, const PlaceLines& place) {
    return writtenBlock(writeTi85Menu, number, placeText(place));
}
std::string ti86Menu(PlaceNumber number, const PlaceLines& place) {
    return writtenBlock(writeTi86Menu, number, placeText(place));
}

// Choices 1 to `count` present, choice k leading to place `first` + k - 1.
PlaceLines placeWithChoices(int count, int first = 1) {
    PlaceLines place;
    for (int k = 1; k <= count; ++k) {
        place.choices.push_back("Valinta " + std::to_string(k));
        place.targets.push_back(std::to_string(first + k - 1));
    }
    return place;
}

// The scope is OneBlock because a lone block jumps to places whose labels it does not hold, such
// as P1 from the block of place 12.
void expectSoundBlock(const std::string& block, CalculatorModel model) {
    EXPECT_EQ(checkProgramText(block, model, CheckScope::OneBlock), std::vector<std::string>{}) << block;
}

}  // namespace

TEST(CalculatorGenerator, WorkedExampleBlocksJoinToTheWholeText) {
    // The block writers do not write the closing label, so it is added here by hand to get the
    // text of the whole program.
    std::string ti85 = ti85Block(0, exampleStartPlace()) + ti85Block(1, exampleCavePlace()) + ":lbl P999\r\n";
    std::string ti86 = ti86Block(0, exampleStartPlace()) + ti86Block(1, exampleCavePlace()) + ":lbl P999\r\n";
    EXPECT_EQ(ti85, exampleTi85Text());
    EXPECT_EQ(ti86, exampleTi86Text());
    EXPECT_EQ(std::count(ti85.begin(), ti85.end(), '\n'), 41);
    EXPECT_EQ(std::count(ti86.begin(), ti86.end(), '\n'), 39);
    // Here the text is a complete program, so it is checked without the OneBlock scope.
    EXPECT_EQ(checkProgramText(ti85, CalculatorModel::Ti85), std::vector<std::string>{});
    EXPECT_EQ(checkProgramText(ti86, CalculatorModel::Ti86), std::vector<std::string>{});
}

TEST(CalculatorGenerator, TenChoicesMenuOfBothForms) {
    PlaceLines place = placeWithChoices(10, 4);
    // Choice 10 would lead to place 13. With 999 it leads to the closing label, which the menu
    // writes like any other target.
    place.targets[9] = "999";
    // Three pages: choices 1 to 4, 5 to 8, then 9 and 10, with item 5 of each left for moving
    // between pages. The page labels carry the place number, here 3. Only the last menu line has a
    // blank after its bracket.
    EXPECT_EQ(ti85Menu(3, place),
              crlfLines({":Lbl A3", ":Menu(1,\"1\",P4,2,\"2\",P5,3,\"3\",P6,4,\"4\",P7,5,\">>>\",B3)",
                         ":Lbl B3", ":Menu(1,\"5\",P8,2,\"6\",P9,3,\"7\",P10,4,\"8\",P11,5,\">>>\",C3)",
                         ":Lbl C3", ":Menu(9,\"9\",P12,10,\"10\",P999,5,\"<<<\",A3) ", " "}));
    // The TI-86 menu needs no pages, so all ten choices stand in one line under their own numbers.
    EXPECT_EQ(ti86Menu(3, place),
              crlfLines({":Menu(1,\"1\",P4,2,\"2\",P5,3,\"3\",P6,4,\"4\",P7,5,\"5\",P8,6,\"6\",P9,7,\"7\",P10,"
                         "8,\"8\",P11,9,\"9\",P12,10,\"10\",P999) ",
                         " "}));
    expectSoundBlock(ti85Block(3, place), CalculatorModel::Ti85);
    expectSoundBlock(ti86Block(3, place), CalculatorModel::Ti86);
}

TEST(CalculatorGenerator, DisplayPiecesOfTwentyCharacters) {
    struct Case {
        // A line is cut at 20, 40 and 60, and pieces past its end are empty: 44 gives 20, 20, 4
        // and 0.
        std::size_t length;
        std::vector<std::size_t> pieces;
    } cases[] = {{44, {20, 20, 4, 0}}, {80, {20, 20, 20, 20}}, {21, {20, 1, 0, 0}}, {0, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        std::string text;
        // The letters repeat after 26 and not after 20, so the pieces of a long line start with a,
        // u, o and i, and a swapped or repeated piece would show in `joined`.
        for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
        const LineText line = makeText<LineCapacity>(text);
        DisplayPieces pieces = displayPieces(line);
        std::string joined;
        for (int j = 0; j < PiecesPerLine; ++j) {
            EXPECT_EQ(pieces.pieces[j].size(), c.pieces[static_cast<std::size_t>(j)]) << c.length << " piece " << j;
            joined += std::string(pieces.pieces[j]);
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(CalculatorGenerator, DescriptionLinesOfBlanksAndPieces) {
    std::string line44 = "Olet luolan suulla, ja sisalta kuuluu aania.";
    std::string line80(80, 'x');
    std::string line21 = "abcdefghijklmnopqrstu";
    // A line of one blank counts as no line and writes nothing, while two blanks are text and get
    // their own screen. Neither single blank, at the start or in the middle, ends the description:
    // line44 after the second one is still written.
    PlaceLines place{{" ", "  ", line21, line80, " ", line44}, {"Mene"}, {"0"}};
    std::string block = ti85Block(5, place);
    // Each shown line takes four :Disp lines and a :Pause, with empty strings for missing pieces.
    // The choice follows in the same form under its HUOM line. The first " " closes the text part,
    // the last two close the menu.
    std::string expected = crlfLines({
        ":Lbl P5", ":ClLCD",
        ":Disp \"  \"", ":Disp \"\"", ":Disp \"\"", ":Disp \"\"", ":Pause",
        ":Disp \"abcdefghijklmnopqrst\"", ":Disp \"u\"", ":Disp \"\"", ":Disp \"\"", ":Pause",
        ":Disp \"xxxxxxxxxxxxxxxxxxxx\"", ":Disp \"xxxxxxxxxxxxxxxxxxxx\"",
        ":Disp \"xxxxxxxxxxxxxxxxxxxx\"", ":Disp \"xxxxxxxxxxxxxxxxxxxx\"", ":Pause",
        ":Disp \"Olet luolan suulla, \"", ":Disp \"ja sisalta kuuluu aa\"", ":Disp \"nia.\"", ":Disp \"\"",
        ":Pause",
        ":disp \" HUOM!!! 1 VALINTA!!\"", ":Disp \"Mene\"", ":Disp \"\"", ":Disp \"\"", ":Disp \"\"", ":Pause",
        " ", ":Menu(1,\"1\",P0)", " ", " "});
    EXPECT_EQ(block, expected);
    expectSoundBlock(block, CalculatorModel::Ti85);
}

TEST(CalculatorGenerator, PlaceWithoutLines) {
    PlaceLines empty;
    // Even without a single choice text the menu offers item 1, and its target reads as place 0.
    // The two models differ here only in where the blank after the menu goes.
    EXPECT_EQ(ti85Block(7, empty), crlfLines({":Lbl P7", ":ClLCD", " ", ":Menu(1,\"1\",P0)", " ", " "}));
    EXPECT_EQ(ti86Block(7, empty), crlfLines({":Lbl P7", ":ClLCD", " ", ":Menu(1,\"1\",P0) ", " "}));
    expectSoundBlock(ti85Block(7, empty), CalculatorModel::Ti85);
    expectSoundBlock(ti86Block(7, empty), CalculatorModel::Ti86);
}

// Up to five choices fit on one page without page labels. From six on, item 5 of page A becomes
// ">>>", so choice 5 moves to page B as item 1. With nine, item 5 of page B leads on to page C as
// well, and "<<<" on the last page goes back to page A, not to the page before it.
TEST(CalculatorGenerator, Ti85MenuPagesByChoiceCount) {
    struct Case {
        int choices;
        std::vector<std::string_view> menu;
    } cases[] = {
        {1, {":Menu(1,\"1\",P1)", " ", " "}},
        {5, {":Menu(1,\"1\",P1,2,\"2\",P2,3,\"3\",P3,4,\"4\",P4,5,\"5\",P5)", " ", " "}},
        {6,
         {":Lbl A12", ":Menu(1,\"1\",P1,2,\"2\",P2,3,\"3\",P3,4,\"4\",P4,5,\">>>\",B12)", ":Lbl B12",
          ":Menu(1,\"5\",P5,2,\"6\",P6,5,\"<<<\",A12) ", " "}},
        {8,
         {":Lbl A12", ":Menu(1,\"1\",P1,2,\"2\",P2,3,\"3\",P3,4,\"4\",P4,5,\">>>\",B12)", ":Lbl B12",
          ":Menu(1,\"5\",P5,2,\"6\",P6,3,\"7\",P7,4,\"8\",P8,5,\"<<<\",A12) ", " "}},
        {9,
         {":Lbl A12", ":Menu(1,\"1\",P1,2,\"2\",P2,3,\"3\",P3,4,\"4\",P4,5,\">>>\",B12)", ":Lbl B12",
          ":Menu(1,\"5\",P5,2,\"6\",P6,3,\"7\",P7,4,\"8\",P8,5,\">>>\",C12)", ":Lbl C12",
          ":Menu(9,\"9\",P9,5,\"<<<\",A12) ", " "}},
    };
    for (const Case& c : cases) {
        PlaceLines place = placeWithChoices(c.choices);
        std::string expected;
        for (std::string_view line : c.menu) expected += std::string(line) + "\r\n";
        EXPECT_EQ(ti85Menu(12, place), expected) << c.choices << " choices";
        // The whole block is checked too, since the expected lines above cover the menu alone.
        expectSoundBlock(ti85Block(12, place), CalculatorModel::Ti85);
    }
}

TEST(CalculatorGenerator, Ti86MenuIsOneLineForAnyCount) {
    // Six and nine choices would take two and three pages on the TI-85.
    for (int count : {1, 6, 9}) {
        PlaceLines place = placeWithChoices(count);
        // The first item has no comma before it, so it is written here and the loop starts from 2.
        std::string line = ":Menu(1,\"1\",P1";
        for (int k = 2; k <= count; ++k)
            line += "," + std::to_string(k) + ",\"" + std::to_string(k) + "\",P" + std::to_string(k);
        EXPECT_EQ(ti86Menu(12, place), line + ") \r\n \r\n") << count;
        std::string block = ti86Block(12, place);
        // A page label would mean that the TI-85 paging had got into this block.
        EXPECT_EQ(block.find(":Lbl A"), std::string::npos);
        expectSoundBlock(block, CalculatorModel::Ti86);
    }
}

TEST(CalculatorGenerator, GapsAmongChoicesKeepTheChoiceNumbers) {
    // Choice 3 empty, choice 8 a single blank: neither is shown nor offered.
    PlaceLines place{{}, {"a", "b", "", "d", "e", "f", "g", " ", "i", "j"},
                     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}};
    std::string ti85 = ti85Block(2, place);
    expectSoundBlock(ti85, CalculatorModel::Ti85);
    // The blank after the number keeps a search for choice 3 from matching a longer number that
    // starts with 3.
    EXPECT_EQ(ti85.find("HUOM!!! 3 "), std::string::npos);
    EXPECT_EQ(ti85.find("HUOM!!! 8 "), std::string::npos);
    // Choice 4 stays item 4 on page A, and the gap left by choice 3 is not closed up.
    EXPECT_NE(ti85.find(":Menu(1,\"1\",P1,2,\"2\",P2,4,\"4\",P4,5,\">>>\",B2)\r\n"), std::string::npos);
    // Items on page B are numbered four below their choice: 5 is item 1 and 7 is item 3. Choice 8
    // would be item 4 and is left out.
    EXPECT_NE(ti85.find(":Menu(1,\"5\",P5,2,\"6\",P6,3,\"7\",P7,5,\">>>\",C2)\r\n"), std::string::npos);
    // Page C keeps the choice numbers 9 and 10 as item numbers, which leaves 5 free for the way
    // back.
    EXPECT_NE(ti85.find(":Menu(9,\"9\",P9,10,\"10\",P10,5,\"<<<\",A2) \r\n"), std::string::npos);
    EXPECT_EQ(ti86Menu(2, place),
              ":Menu(1,\"1\",P1,2,\"2\",P2,4,\"4\",P4,5,\"5\",P5,6,\"6\",P6,7,\"7\",P7,9,\"9\",P9,"
              "10,\"10\",P10) \r\n \r\n");

    // Page B shows choice 5 even when it is missing, like page A choice 1;
    // without choice 9, choice 10 is not offered at all.
    PlaceLines gapFive{{}, {"a", "", "", "", "", "f", "", "", "", "j"},
                       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}};
    // Choice 6 is what makes this menu paged. Choice 10 has a text, but page C hangs on choice 9,
    // so page B is the last page and carries "<<<".
    EXPECT_EQ(ti85Menu(4, gapFive),
              crlfLines({":Lbl A4", ":Menu(1,\"1\",P1,5,\">>>\",B4)", ":Lbl B4",
                         ":Menu(1,\"5\",P5,2,\"6\",P6,5,\"<<<\",A4) ", " "}));
}

TEST(CalculatorGenerator, TwoPagedPlacesNeverShareAPageLabel) {
    // Places 3, 12 and 123 all have paged menus, so their page labels would clash without the
    // place number in them.
    std::string text = ti85Block(3, placeWithChoices(9, 3)) + ti85Block(12, placeWithChoices(10, 3)) +
                       ti85Block(123, placeWithChoices(6, 3));
    // The "\r" ends the label in the search. Without it, ":Lbl A12" would also be found inside
    // ":Lbl A123".
    for (std::string_view label : {":Lbl A3\r", ":Lbl B3\r", ":Lbl C3\r", ":Lbl A12\r", ":Lbl B12\r",
                                   ":Lbl C12\r", ":Lbl A123\r", ":Lbl B123\r"})
        EXPECT_NE(text.find(label), std::string::npos) << label;
    // Place 123 has six choices, which end on page B.
    EXPECT_EQ(text.find(":Lbl C123"), std::string::npos);
    EXPECT_EQ(checkProgramText(text, CalculatorModel::Ti85, CheckScope::OneBlock), std::vector<std::string>{});
}

TEST(CalculatorGenerator, Ti86TextPartIsTheTi85One) {
    PlaceLines place = placeWithChoices(7);
    // One line of text, one blank that is not shown, one of two blanks that is, and one of 61
    // characters, which is cut into 20, 20, 20 and 1.
    place.description = {"Kuvaus", " ", "  ", std::string(61, 'k')};
    std::string ti85 = ti85Block(9, place);
    std::string ti86 = ti86Block(9, place);
    // writtenBlock calls its writer with a CompileReport, which writePlaceTextPart does not take,
    // so the lambda drops it.
    std::string textPart = writtenBlock(
        [](TextFile& file, CompileReport&, PlaceNumber number, const PlaceText& text) {
            writePlaceTextPart(file, number, text);
        },
        9, placeText(place));
    // The text part comes first in both blocks, so comparing the start of each is enough. What
    // follows is the menu, where the models differ.
    EXPECT_EQ(ti85.substr(0, textPart.size()), textPart);
    EXPECT_EQ(ti86.substr(0, textPart.size()), textPart);
    EXPECT_TRUE(textPart.ends_with(":Pause\r\n \r\n"));
}

// A label is "P" and the number that the target line holds; the
// target line's text as such would give labels that no place defines.
TEST(CalculatorGenerator, TargetLabelIsTheNumberOfTheTargetLine) {
    struct Case {
        std::string_view targetLine;
        std::string_view label;
    } cases[] = {{"12", "P12"}, {"0", "P0"}, {"999", "P999"}, {" 7", "P7"}, {"$A", "P10"},
                 {"007", "P7"}, {"", "P0"},   {"7 ", "P0"},    {"+3", "P3"}};
    // Leading blanks, leading zeros, a plus sign and "$" for hexadecimal are all read as part of
    // the number, so "007" gives P7 and "$A" gives P10. An empty line or a blank after the digits
    // gives P0.
    for (const Case& c : cases)
        EXPECT_EQ(targetLabel(makeText<LineCapacity>(c.targetLine)).view(), c.label) << '"' << c.targetLine << '"';

    PlaceLines place{{}, {"Mene", "Tule"}, {" 7", "$A"}};
    // Both menu writers must use the number as well: "$A" copied as it stands would give the label
    // P$A.
    EXPECT_EQ(ti85Menu(0, place), crlfLines({":Menu(1,\"1\",P7,2,\"2\",P10)", " ", " "}));
    EXPECT_EQ(ti86Menu(0, place), crlfLines({":Menu(1,\"1\",P7,2,\"2\",P10) ", " "}));
}

// The menu that the TI-85 generator writes and the rule that check-project
// reads (ti85Menu, ti85MenuHasItem) give items to the same choices, for
// every mix of present, blank and empty choices.
TEST(CalculatorGenerator, Ti85MenuItemsAreThoseOfTheMenuRule) {
    // Bit k - 1 of the mask stands for choice k, so mask 5 has texts for choices 1 and 3 only.
    // Mask 0 is the place with no choices.
    for (int mask = 0; mask < (1 << ChoiceSlots); ++mask) {
        for (const char* absent : {"", " "}) {
            PlaceLines place;
            for (int k = 1; k <= ChoiceSlots; ++k) {
                place.choices.push_back((mask >> (k - 1)) & 1 ? "Valinta " + std::to_string(k) : absent);
                place.targets.push_back(std::to_string(k));
            }
            const PlaceText text = placeText(place);
            const std::string menu = ti85Menu(7, place);
            std::set<int> written;
            // Items are told apart by their titles, because the item number restarts on page B:
            // `1,"5",P5` is choice 5. The page arrows are no choices, and std::stoi would throw on
            // them.
            for (std::size_t at = 0; (at = menu.find(",\"", at)) != std::string::npos; ++at) {
                std::size_t end = menu.find('"', at + 2);
                std::string title = menu.substr(at + 2, end - at - 2);
                if (title != ">>>" && title != "<<<") written.insert(std::stoi(title));
            }
            // The first item of a line follows "(" rather than ",".
            for (std::size_t at = 0; (at = menu.find("(", at)) != std::string::npos; ++at) {
                std::size_t quote = menu.find('"', at);
                // `:Menu(1,"5",P5` gives 5 here. The set keeps a title once even if both scans
                // find it.
                written.insert(std::stoi(menu.substr(quote + 1, menu.find('"', quote + 1) - quote - 1)));
            }
            std::set<int> ruled;
            // With one argument ti85Menu is the rule itself, not the helper above that returns the
            // written text.
            const Ti85Menu rule = ti85Menu(text);
            for (int k = 1; k <= ChoiceSlots; ++k)
                if (ti85MenuHasItem(rule, text, k)) ruled.insert(k);
            // Comparing the sets catches an item that is written without the rule as well as one
            // that the rule has and the menu lacks.
            EXPECT_EQ(written, ruled) << "choices " << mask << " absent as \"" << absent << "\"\n" << menu;
        }
    }
}
