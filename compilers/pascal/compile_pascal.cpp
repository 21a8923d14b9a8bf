#include "compilers/pascal/compile_pascal.h"

#include "compilers/frontend/front_end.h"
#include "compilers/pascal/pascal_generator.h"

void runCompilePascal() {
    targetLanguage = TargetLanguage::Pascal;
    runFrontEnd();
    // The output file exists before the first place file is probed.
    openPascalProgram(projectName);
    scanPlaces(projectName, highestNumber);
    int last = highestNumber < PresentPlaceCount ? highestNumber : PresentPlaceCount - 1;
    for (int n = 0; n <= last; ++n) {
        if (!presentPlaces[n]) continue;
        PlaceNumber number = static_cast<PlaceNumber>(n);
        PlaceText place = loadPlace(projectName, number);
        noteCompiledPlace(number, place);
        writePascalPlace(number, place);
    }
    closePascalProgram();
    showCompileProblems();
}
