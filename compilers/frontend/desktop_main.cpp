/*
 * Drives one run of a desktop compiler, either through its screens or from saved answers.
 * desktopCompilerMain answers the command line first and parks the two callbacks in file-level
 * variables, because the lambda for runProgram captures nothing. Both paths reset the compile
 * before filling it. Interactive answers are saved before compileAnswered runs, so they are
 * already stored if the compile ends early for want of places.
 */
#include "common/console.h"
#include "common/program_options.h"
#include "compilers/frontend/front_end.h"

void compileInteractively(DesktopCompile& compile, TargetLanguage language, void (*compileAnswered)()) {
    startDesktopCompile(compile, language);
    runFrontEnd(compile);
    saveAnswers(compile);
    compileAnswered();
}

void compileAgain(DesktopCompile& compile, TargetLanguage language, const Project& project,
                  void (*compileAnswered)()) {
    startDesktopCompile(compile, language);
    takeSavedAnswers(compile, project);
    compileAnswered();
}

namespace {

// What the run of desktopCompilerMain needs; runProgram takes a plain
// function.
ProgramOptions options;
void (*interactiveRun)();
void (*againRun)(const Project& project);

}  // namespace

int desktopCompilerMain(int argc, char** argv, const ProgramUsage& usage, void (*run)(),
                        void (*runAgain)(const Project& project)) {
    if (auto answered = answerProgramOptions(argc, argv, usage, options)) return *answered;
    interactiveRun = run;
    againRun = runAgain;
    return runProgram([] {
        if (options.again) {
            startStreamsConsole();
            againRun(options.project);
            return;
        }
        startTerminalConsole();
        interactiveRun();
    });
}
