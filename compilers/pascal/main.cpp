#include "common/console.h"
#include "compilers/pascal/compile_pascal.h"

int main() {
    return runProgram([] {
        startTerminalConsole();
        runCompilePascal();
    });
}
