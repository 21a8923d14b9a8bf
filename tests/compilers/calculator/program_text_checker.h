// A checker of calculator program texts: what the calculator would refuse
// or stumble over when the text is typed in or run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compilers/calculator/calculator.h"

namespace calculator_testing {

enum class CheckScope {
    WholeProgram,  // every named label defined here, the text ends with the end label
    OneBlock,      // place labels may stand elsewhere; page labels must be here
};

// The problems found, one text each; empty when the text is sound.
//   - every line ends in CR LF and is a command beginning with ":" or a
//     line of one blank;
//   - the commands are the generators' own: labels, ClLCD, Disp, disp,
//     Pause and Menu( with its items;
//   - every label is defined at most once, and every label that a menu
//     names is defined;
//   - the place texts between quotes hold only the filter's output set,
//     a Disp text at most 20 characters; menu titles are numbers or the
//     page arrows;
//   - a TI-85 menu line has at most five items.
std::vector<std::string> checkProgramText(std::string_view text, CalculatorModel model,
                                          CheckScope scope = CheckScope::WholeProgram);

// The characters a place's text may hold once it has passed the filter.
bool isFilterOutput(unsigned char c);

}  // namespace calculator_testing
