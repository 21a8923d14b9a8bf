#include "compilers/basic/compile_basic.h"

#include "compilers/basic/basic_generator.h"
#include "compilers/frontend/front_end.h"

namespace {

// The run's records (some 100 KB) in static storage, off the stack.
DesktopCompile basicCompile;
BasicProgram basicProgram;

void compileAnswered() {
    generateBasic(basicCompile, basicProgram);
    reportDesktopCompile(basicCompile, BasicExtension);
}

}  // namespace

void runCompileBasic() { compileInteractively(basicCompile, TargetLanguage::Basic, compileAnswered); }

void runCompileBasicAgain(const Project& project) {
    compileAgain(basicCompile, TargetLanguage::Basic, project, compileAnswered);
}
