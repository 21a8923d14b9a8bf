// compile-ti86: a project's places as the text of one TI-86 program.
#include "common/console.h"
#include "compilers/calculator/calculator.h"

int main() {
    return runProgram([] {
        startStreamsConsole();
        runCalculatorCompiler(Ti86Program);
    });
}
