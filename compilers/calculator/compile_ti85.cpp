// compile-ti85: a project's places as the text of one TI-85 program.
#include "common/console.h"
#include "common/program_options.h"
#include "compilers/calculator/calculator.h"
#include "compilers/calculator/usage.h"

int main(int argc, char** argv) {
    static ProgramOptions options;
    if (auto answered = answerProgramOptions(argc, argv, Ti85Usage, options)) return *answered;
    return runProgram([] {
        startStreamsConsole();
        if (options.countGiven) runCalculatorCompilerFor(Ti85Program, options.project, options.count);
        else runCalculatorCompiler(Ti85Program);
    });
}
