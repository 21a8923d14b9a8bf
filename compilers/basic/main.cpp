#include "common/console.h"
#include "compilers/basic/compile_basic.h"

int main() {
    return runProgram([] {
        startTerminalConsole();
        runCompileBasic();
    });
}
