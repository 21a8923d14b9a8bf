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
    state.projectGiven = options.projectGiven;
    state.projectName = options.project;
    if (options.place >= 0) state.startPlace = static_cast<PlaceNumber>(options.place);
    return runProgram([] {
        startTerminalConsole();
        runMaker(state);
    });
}
