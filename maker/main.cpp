#include "common/console.h"
#include "common/program_options.h"
#include "maker/maker.h"
#include "maker/usage.h"

int main(int argc, char** argv) {
    ProgramOptions options;
    if (auto answered = answerProgramOptions(argc, argv, MakerUsage, options)) return *answered;
    playOnly = options.play;
    return runProgram([] {
        startTerminalConsole();
        runMaker();
    });
}
