#include "compilers/pascal/compile_pascal.h"

#include "compilers/frontend/front_end.h"
#include "compilers/pascal/pascal_generator.h"

void runCompilePascal() {
    targetLanguage = TargetLanguage::Pascal;
    runFrontEnd();
    // The output file exists before the first place file is probed.
    openPascalProgram(projectName);
    scanPlaces(projectName, highestNumber);
    PlaceNumber number = BeforeFirstPlace;
    PlaceText place;
    while (loadNextPresentPlace(number, place)) writePascalPlace(number, place);
    closePascalProgram();
    showCompileProblems();
}
