// The checker finds the faults it is there for.
#include <gtest/gtest.h>

#include "tests/compilers/calculator/calculator_fixtures.h"
#include "tests/compilers/calculator/program_text_checker.h"

using namespace calculator_testing;
using testing_support::crlfLines;

// Each case lists all the problems its text gives, in order, so a second message caused by the
// same fault has to be listed as well. A lone LF, for example, joins two lines into one unknown
// command and also hides the end label. The other texts close with the end line, except the one
// that tests its absence, to keep that problem out of their lists.
TEST(ProgramTextChecker, FindsEachKindOfFault) {
    struct Case {
        std::string_view what;
        std::string text;
        CalculatorModel model;
        std::vector<std::string> problems;
    } cases[] = {
        {"no colon", crlfLines({"Disp \"a\"", ":lbl P999"}), CalculatorModel::Ti85,
         {"line 1: no command and not one blank"}},
        {"two blanks", crlfLines({"  ", ":lbl P999"}), CalculatorModel::Ti85, {"line 1: no command and not one blank"}},
        {"lone LF", ":Pause\n:lbl P999\r\n", CalculatorModel::Ti85,
         {"line 1: a lone CR or LF", "line 1: unknown command \":Pause\n:lbl P999\"",
          "the text does not end with the end label"}},
        {"no end label", crlfLines({":Lbl P0", ":Menu(1,\"1\",P0) "}), CalculatorModel::Ti86,
         {"the text does not end with the end label"}},
        {"undefined label", crlfLines({":Lbl P0", ":Menu(1,\"1\",P4) ", ":lbl P999"}), CalculatorModel::Ti86,
         {"line 2: label P4 named, never defined"}},
        {"label with a blank", crlfLines({":Lbl P0", ":Menu(1,\"1\",P 7) ", ":lbl P999"}), CalculatorModel::Ti86,
         {"line 2: menu names \"P 7\", no label name", "line 2: label P 7 named, never defined"}},
        {"label twice", crlfLines({":Lbl P0", ":Lbl P0", ":lbl P999"}), CalculatorModel::Ti85,
         {"line 2: label P0 defined again"}},
        {"quote in text", crlfLines({":Disp \"a\"b\"", ":lbl P999"}), CalculatorModel::Ti85,
         {"line 1: Disp text holds byte 34"}},
        {"colon in text", crlfLines({":Disp \"a:b\"", ":lbl P999"}), CalculatorModel::Ti85,
         {"line 1: Disp text holds byte 58"}},
        {"umlaut unfiltered", crlfLines({":Disp \"\x84\"", ":lbl P999"}), CalculatorModel::Ti85,
         {"line 1: Disp text holds byte 132"}},
        {"21 characters", crlfLines({":Disp \"abcdefghijklmnopqrstu\"", ":lbl P999"}), CalculatorModel::Ti86,
         {"line 1: Disp text of 21 characters"}},
        {"six items on a TI-85 page",
         crlfLines({":Lbl P1", ":Menu(1,\"1\",P1,2,\"2\",P1,3,\"3\",P1,4,\"4\",P1,5,\"5\",P1,6,\"6\",P1)", ":lbl P999"}),
         CalculatorModel::Ti85, {"line 2: TI-85 menu page of 6 items"}},
        {"unknown command", crlfLines({":Goto P0", ":lbl P999"}), CalculatorModel::Ti85,
         {"line 1: unknown command \":Goto P0\""}},
    };
    // The scope is left at WholeProgram. Problems found while reading lines come first, then
    // undefined labels, then the missing end label, and the expected lists follow that order.
    for (const Case& c : cases) EXPECT_EQ(checkProgramText(c.text, c.model), c.problems) << c.what;

    // A sound text must give an empty list, which guards against a checker that complains too
    // much.
    EXPECT_EQ(checkProgramText(exampleTi85Text(), CalculatorModel::Ti85), std::vector<std::string>{});
    // The same six items that are too many for a TI-85 page pass on the TI-86, where the limit is
    // ten. This menu also ends in a blank after the parenthesis, which is accepted like the form
    // without it.
    EXPECT_EQ(checkProgramText(crlfLines({":Lbl P1", ":Menu(1,\"1\",P1,2,\"2\",P1,3,\"3\",P1,4,\"4\",P1,5,\"5\",P1,"
                                          "6,\"6\",P1) ", ":lbl P999"}),
                               CalculatorModel::Ti86),
              std::vector<std::string>{});
}
