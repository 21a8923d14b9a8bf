#include "compilers/pascal/compile_pascal.h"

#include "compilers/frontend/front_end.h"
#include "compilers/pascal/pascal_generator.h"

void generatePascal() {
    // No place, no output file: an earlier one stays as it was.
    PlaceNumber number;
    PlaceText place;
    loadFirstPresentPlace(PascalExtension, number, place);
    openPascalProgram(projectName);
    do writePascalPlace(number, place);
    while (loadNextPresentPlace(number, place));
    closePascalProgram();
}

void runCompilePascal() {
    targetLanguage = TargetLanguage::Pascal;
    runFrontEnd();
    generatePascal();
    reportDesktopCompile(PascalExtension);
}
