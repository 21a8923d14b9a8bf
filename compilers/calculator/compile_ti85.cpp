// compile-ti85: a project's places as the text of one TI-85 program.
#include "common/console.h"
#include "compilers/calculator/calculator.h"

int main() {
    return runProgram([] {
        startStreamsConsole();
        runCalculatorCompiler(Ti85Program);
    });
}
