// The invariants of a calculator program text, shared by the generator and
// the driver targets.
#pragma once

#include <string_view>

#include "compilers/calculator/calculator.h"
#include "tests/compilers/calculator/program_text_checker.h"

namespace fuzzing {

// The text is sound for the calculator (program_text_checker.h), holds only
// the filter's output set and the characters of the commands, every label
// is P, A, B or C followed by digits, and every label that a menu jumps to
// for a choice is the label of a place 0-999.
void checkCalculatorText(std::string_view text, CalculatorModel model, calculator_testing::CheckScope scope);

}  // namespace fuzzing
