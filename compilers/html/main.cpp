#include "common/console.h"
#include "common/program_options.h"
#include "compilers/html/compile_html.h"

int main(int argc, char** argv) {
    if (auto answered = answerProgramOptions(argc, argv, KitProgram::CompileHtml)) return *answered;
    return runProgram([] {
        startTerminalConsole();
        runCompileHtml();
    });
}
