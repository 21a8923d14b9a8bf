#include "compilers/pascal/compile_pascal.h"

void generatePascal(DesktopCompile& compile, PascalProgram& program) {
    // No place, no output file: an earlier one stays as it was.
    PlaceNumber number;
    PlaceText place;
    loadFirstPresentPlace(compile, PascalExtension, number, place);
    openPascalProgram(program, compile.project);
    do writePascalPlace(program, compile.settings, compile.report, number, place);
    while (loadNextPresentPlace(compile, number, place));
    closePascalProgram(program, compile.presentPlaces);
}

namespace {

// The run's records (some 100 KB) in static storage, off the stack.
DesktopCompile pascalCompile;
PascalProgram pascalProgram;

void compileAnswered() {
    generatePascal(pascalCompile, pascalProgram);
    reportDesktopCompile(pascalCompile, PascalExtension);
}

}  // namespace

void runCompilePascal() { compileInteractively(pascalCompile, TargetLanguage::Pascal, compileAnswered); }

void runCompilePascalAgain(const Project& project) {
    compileAgain(pascalCompile, TargetLanguage::Pascal, project, compileAnswered);
}
