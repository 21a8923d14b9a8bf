#include "common/console.h"
#include "common/program_options.h"
#include "compilers/basic/compile_basic.h"
#include "compilers/basic/usage.h"

int main(int argc, char** argv) {
    static ProgramOptions options;
    if (auto answered = answerProgramOptions(argc, argv, BasicUsage, options)) return *answered;
    return runProgram([] {
        if (options.again) {
            startStreamsConsole();
            runCompileBasicAgain(options.project);
            return;
        }
        startTerminalConsole();
        runCompileBasic();
    });
}
