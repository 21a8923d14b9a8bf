#include "common/console.h"
#include "maker/maker.h"

int main() {
    return runProgram([] {
        startTerminalConsole();
        runMaker();
    });
}
