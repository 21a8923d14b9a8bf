/*
 * Tests a program text in three passes: the shared text checker, of whose problems only the first
 * is reported, then every character, then the labels line by line. Label lines and menu lines go
 * through the same label parser. A failure in the last pass shows the line alone, the others the
 * whole text.
 */
#include "tests/fuzz/calculator_checks.h"

#include <string>

#include "tests/fuzz/fuzz_support.h"

namespace fuzzing {

namespace {

// P, A, B or C and decimal digits; gives the number, -1 when it is not one.
long labelNumber(std::string_view label, bool placeOnly) {
    if (label.empty()) return -1;
    char kind = label[0];
    bool known = kind == 'P' || (!placeOnly && (kind == 'A' || kind == 'B' || kind == 'C'));
    std::string_view digits = label.substr(1);
    // Five digits at most keep the value within even a 32-bit long, so std::stol cannot overflow:
    // P99999 gives 99999, P100000 gives -1.
    if (!known || !isDecimalText(digits) || digits.size() > 5) return -1;
    return std::stol(std::string(digits));
}

void checkLabel(std::string_view label, std::string_view line) {
    require(labelNumber(label, false) >= 0, "a label that is not P, A, B or C and digits", line);
}

}  // namespace

void checkCalculatorText(std::string_view text, CalculatorModel model, calculator_testing::CheckScope scope) {
    auto problems = calculator_testing::checkProgramText(text, model, scope);
    if (!problems.empty()) finding(problems.front(), text);

    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        bool command = c == ':' || c == '"' || c == ',' || c == '>' || c == '<' || c == '\r' || c == '\n';
        require(command || calculator_testing::isFilterOutput(byte), "a character outside the calculator's set", text);
    }

    forEachCrlfLine(text, [](std::string_view line) {
        if (line.starts_with(":Lbl ")) checkLabel(line.substr(5), line);
        if (!line.starts_with(":Menu(")) return;
        // Each item: slot, title between quotes, label; the label follows
        // the title's closing quote and comma.
        std::size_t at = 0;
        while ((at = line.find("\",", at)) != std::string_view::npos) {
            at += 2;
            // In :Menu(1,"Go",P12) the label is P12. Without a comma or parenthesis, end is npos
            // and substr takes the rest of the line.
            std::size_t end = line.find_first_of(",)", at);
            std::string_view label = line.substr(at, end - at);
            checkLabel(label, line);
            if (label[0] == 'P') {
                long target = labelNumber(label, true);
                require(target >= 0 && target <= EndPlace, "a choice jumps to a label outside places 0-999", line);
            }
        }
    });
}

}  // namespace fuzzing
