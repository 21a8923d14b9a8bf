#include "compilers/basic/compile_basic.h"

#include "compilers/basic/basic_generator.h"
#include "compilers/frontend/front_end.h"

void runCompileBasic() {
    targetLanguage = TargetLanguage::Basic;
    runFrontEnd();
    generateBasic();
    reportDesktopCompile(BasicExtension);
}
