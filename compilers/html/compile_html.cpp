#include "compilers/html/compile_html.h"

#include "compilers/frontend/front_end.h"
#include "compilers/html/html_generator.h"

void runCompileHtml() {
    targetLanguage = TargetLanguage::Html;
    runFrontEnd();
    // The output file is opened before the first place file is probed; it
    // replaces an earlier page only once it is complete.
    openHtmlPage(projectName);
    scanPlaces(projectName, highestNumber);
    for (int n = 0; n <= highestNumber && n < PresentPlaceCount; ++n) {
        if (!presentPlaces[n]) continue;
        PlaceNumber number = static_cast<PlaceNumber>(n);
        PlaceText place = loadPlace(projectName, number);
        noteCompiledPlace(number, place);
        writeHtmlPlace(number, place);
    }
    closeHtmlPage();
    showCompileProblems();
}
