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

void runCompilePascal() {
    // The run's records (some 100 KB) in static storage, off the stack.
    static DesktopCompile compile;
    static PascalProgram program;
    startDesktopCompile(compile, TargetLanguage::Pascal);
    runFrontEnd(compile);
    generatePascal(compile, program);
    reportDesktopCompile(compile, PascalExtension);
}
