#include "common/console.h"
#include "common/program_options.h"
#include "compilers/basic/compile_basic.h"
#include "compilers/basic/usage.h"

int main(int argc, char** argv) {
    if (auto answered = answerProgramOptions(argc, argv, BasicUsage)) return *answered;
    return runProgram([] {
        startTerminalConsole();
        runCompileBasic();
    });
}
