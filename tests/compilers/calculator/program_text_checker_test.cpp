// The checker finds the faults it is there for.
#include <gtest/gtest.h>

#include "tests/compilers/calculator/calculator_fixtures.h"
#include "tests/compilers/calculator/program_text_checker.h"

using namespace calculator_testing;
using testing_support::crlfLines;

TEST(ProgramTextChecker, FindsEachKindOfFault) {
    struct Case {
        std::string_view what;
        std::string text;
        CalculatorModel model;
    } cases[] = {
        {"no colon", crlfLines({"Disp \"a\"", ":lbl P999"}), CalculatorModel::Ti85},
        {"two blanks", crlfLines({"  ", ":lbl P999"}), CalculatorModel::Ti85},
        {"lone LF", ":Pause\n:lbl P999\r\n", CalculatorModel::Ti85},
        {"no end label", crlfLines({":Lbl P0", ":Menu(1,\"1\",P0) "}), CalculatorModel::Ti86},
        {"undefined label", crlfLines({":Lbl P0", ":Menu(1,\"1\",P4) ", ":lbl P999"}), CalculatorModel::Ti86},
        {"label with a blank", crlfLines({":Lbl P0", ":Menu(1,\"1\",P 7) ", ":lbl P999"}), CalculatorModel::Ti86},
        {"label twice", crlfLines({":Lbl P0", ":Lbl P0", ":lbl P999"}), CalculatorModel::Ti85},
        {"quote in text", crlfLines({":Disp \"a\"b\"", ":lbl P999"}), CalculatorModel::Ti85},
        {"colon in text", crlfLines({":Disp \"a:b\"", ":lbl P999"}), CalculatorModel::Ti85},
        {"umlaut unfiltered", crlfLines({":Disp \"\x84\"", ":lbl P999"}), CalculatorModel::Ti85},
        {"21 characters", crlfLines({":Disp \"abcdefghijklmnopqrstu\"", ":lbl P999"}), CalculatorModel::Ti86},
        {"six items on a TI-85 page",
         crlfLines({":Lbl P1", ":Menu(1,\"1\",P1,2,\"2\",P1,3,\"3\",P1,4,\"4\",P1,5,\"5\",P1,6,\"6\",P1)", ":lbl P999"}),
         CalculatorModel::Ti85},
        {"unknown command", crlfLines({":Goto P0", ":lbl P999"}), CalculatorModel::Ti85},
    };
    for (const Case& c : cases) EXPECT_FALSE(checkProgramText(c.text, c.model).empty()) << c.what;

    EXPECT_EQ(checkProgramText(exampleTi85Text(), CalculatorModel::Ti85), std::vector<std::string>{});
    EXPECT_EQ(checkProgramText(crlfLines({":Lbl P1", ":Menu(1,\"1\",P1,2,\"2\",P1,3,\"3\",P1,4,\"4\",P1,5,\"5\",P1,"
                                          "6,\"6\",P1) ", ":lbl P999"}),
                               CalculatorModel::Ti86),
              std::vector<std::string>{});
}
