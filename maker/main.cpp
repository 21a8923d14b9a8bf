#include "common/console.h"
#include "common/program_options.h"
#include "maker/maker.h"
#include "maker/usage.h"

int main(int argc, char** argv) {
    ProgramOptions options;
    if (auto answered = answerProgramOptions(argc, argv, MakerUsage, options)) return *answered;
    // The run's state: static, so that the body handed to runProgram (a
    // plain function) reaches it.
    static MakerState state;
    state.playOnly = options.play;
    return runProgram([] {
        startTerminalConsole();
        runMaker(state);
    });
}
