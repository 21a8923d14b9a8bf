#include "common/console.h"
#include "common/program_options.h"
#include "compilers/pascal/compile_pascal.h"
#include "compilers/pascal/usage.h"

int main(int argc, char** argv) {
    static ProgramOptions options;
    if (auto answered = answerProgramOptions(argc, argv, PascalUsage, options)) return *answered;
    return runProgram([] {
        if (options.again) {
            startStreamsConsole();
            runCompilePascalAgain(options.project);
            return;
        }
        startTerminalConsole();
        runCompilePascal();
    });
}
