#include "compilers/basic/compile_basic.h"

#include "compilers/basic/basic_generator.h"
#include "compilers/frontend/front_end.h"

void runCompileBasic() {
    // The run's records (some 100 KB) in static storage, off the stack.
    static DesktopCompile compile;
    static BasicProgram program;
    startDesktopCompile(compile, TargetLanguage::Basic);
    runFrontEnd(compile);
    generateBasic(compile, program);
    reportDesktopCompile(compile, BasicExtension);
}
