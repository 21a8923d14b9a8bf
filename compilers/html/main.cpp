#include "common/console.h"
#include "common/program_options.h"
#include "compilers/html/compile_html.h"
#include "compilers/html/usage.h"

int main(int argc, char** argv) {
    static ProgramOptions options;
    if (auto answered = answerProgramOptions(argc, argv, HtmlUsage, options)) return *answered;
    return runProgram([] {
        if (options.again) {
            startStreamsConsole();
            runCompileHtmlAgain(options.project);
            return;
        }
        startTerminalConsole();
        runCompileHtml();
    });
}
