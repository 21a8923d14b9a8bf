#include "common/console.h"
#include "common/program_options.h"
#include "compilers/pascal/compile_pascal.h"
#include "compilers/pascal/usage.h"

int main(int argc, char** argv) {
    if (auto answered = answerProgramOptions(argc, argv, PascalUsage)) return *answered;
    return runProgram([] {
        startTerminalConsole();
        runCompilePascal();
    });
}
