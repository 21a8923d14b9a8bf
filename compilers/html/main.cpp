#include "common/console.h"
#include "common/program_options.h"
#include "compilers/html/compile_html.h"
#include "compilers/html/usage.h"

int main(int argc, char** argv) {
    if (auto answered = answerProgramOptions(argc, argv, HtmlUsage)) return *answered;
    return runProgram([] {
        startTerminalConsole();
        runCompileHtml();
    });
}
