// The calculator compilers' whole run on the scripted lines console: any
// answer to the count question, a project of a few place files of any
// bytes, TI-85 or TI-86. A run that ends normally leaves a whole program
// text that the calculator takes, ending with the end label.
//
// Input: byte 1 (bit 0: TI-86), the answer line up to an LF, then the
// place files (writePlacesFromInput, numbers 0-29).
#include "common/console.h"
#include "compilers/calculator/calculator.h"
#include "compilers/report/compile_report.h"
#include "tests/fuzz/calculator_checks.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input{data, size};
    const CalculatorProgram& program = (input.byte() & 1) ? Ti86Program : Ti85Program;
    std::string answer;
    while (!input.done() && answer.size() < 64) {
        char c = static_cast<char>(input.byte());
        if (c == '\n') break;
        answer.push_back(c);
    }
    emptyFuzzFolder();
    writePlacesFromInput(input, 4, 30);

    Project project = fuzzProject();
    std::string script = std::string(project.view()) + "\n" + answer + "\n";
    startScriptedConsole(script, ConsoleKind::Lines);
    bool completed = false;
    try {
        runCalculatorCompiler(program);
        completed = true;
    } catch (const ProgramEnd& end) {
        // Only the count can stop the run (not a number, or Ctrl-C in it),
        // and a walk that finds no place, which writes no output file.
        require(end.exitCode == BadNumberCode || end.exitCode == 255 || end.exitCode == NoPlaceCode,
                "the run ended with an error", scriptedOutput());
    }
    stopConsole();
    if (!completed) return 0;
    // A choice may lead to a place that the project lacks; the calculator
    // then stops at the menu, which is no fault of the text. The page
    // labels of a menu must all be there.
    std::string text = readWholeFile(std::string(project.view()) + ".txt");
    checkCalculatorText(text, program.model, calculator_testing::CheckScope::OneBlock);
    require(text.ends_with(std::string(EndLine) + "\r\n"), "the program text does not end with the end label", text);
    return 0;
}
