#include "compilers/pascal/compile_pascal.h"

#include "compilers/frontend/front_end.h"
#include "compilers/pascal/pascal_generator.h"

void runCompilePascal() {
    targetLanguage = TargetLanguage::Pascal;
    runFrontEnd();
    // No place, no output file: an earlier one stays as it was.
    scanProjectPlaces(PascalExtension);
    openPascalProgram(projectName);
    PlaceNumber number = BeforeFirstPlace;
    PlaceText place;
    while (loadNextPresentPlace(number, place)) writePascalPlace(number, place);
    closePascalProgram();
    reportDesktopCompile(PascalExtension);
}
