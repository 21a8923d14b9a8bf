#include "common/console.h"
#include "compilers/basic/basic_generator.h"
#include "compilers/frontend/front_end.h"

int main() {
    return runProgram([] {
        startTerminalConsole();
        targetLanguage = TargetLanguage::Basic;
        runFrontEnd();
        generateBasic();
        showCompileProblems();
    });
}
