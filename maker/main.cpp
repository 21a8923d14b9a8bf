#include "common/console.h"
#include "common/program_options.h"
#include "maker/maker.h"

int main(int argc, char** argv) {
    ProgramOptions options;
    if (auto answered = answerProgramOptions(argc, argv, KitProgram::Maker, options)) return *answered;
    playOnly = options.play;
    return runProgram([] {
        startTerminalConsole();
        runMaker();
    });
}
