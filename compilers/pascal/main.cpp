/*
 * Hands the command line to the shared front end with Pascal's two runs.
 */
#include "compilers/frontend/front_end.h"
#include "compilers/pascal/compile_pascal.h"
#include "compilers/pascal/usage.h"

int main(int argc, char** argv) {
    return desktopCompilerMain(argc, argv, PascalUsage, runCompilePascal, runCompilePascalAgain);
}
