/*
 * Hands both BASIC runs to the shared desktop driver, whose result becomes the exit code.
 */
#include "compilers/frontend/front_end.h"
#include "compilers/basic/compile_basic.h"
#include "compilers/basic/usage.h"

int main(int argc, char** argv) {
    return desktopCompilerMain(argc, argv, BasicUsage, runCompileBasic, runCompileBasicAgain);
}
