// compile-ti86: a project's places as the text of one TI-86 program.
#include "common/console.h"
#include "common/program_options.h"
#include "compilers/calculator/calculator.h"
#include "compilers/calculator/usage.h"

int main(int argc, char** argv) {
    if (auto answered = answerProgramOptions(argc, argv, Ti86Usage)) return *answered;
    return runProgram([] {
        startStreamsConsole();
        runCalculatorCompiler(Ti86Program);
    });
}
