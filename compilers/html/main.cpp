#include "common/console.h"
#include "compilers/html/compile_html.h"

int main() {
    return runProgram([] {
        startTerminalConsole();
        runCompileHtml();
    });
}
