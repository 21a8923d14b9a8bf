#include "common/console.h"
#include "common/program_options.h"
#include "compilers/basic/basic_generator.h"
#include "compilers/frontend/front_end.h"

int main(int argc, char** argv) {
    if (auto answered = answerProgramOptions(argc, argv, KitProgram::CompileBasic)) return *answered;
    return runProgram([] {
        startTerminalConsole();
        targetLanguage = TargetLanguage::Basic;
        runFrontEnd();
        generateBasic();
        showCompileProblems();
    });
}
