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
    PlaceNumber number = BeforeFirstPlace;
    PlaceText place;
    while (loadNextPresentPlace(number, place)) writeHtmlPlace(number, place);
    closeHtmlPage();
    showCompileProblems();
}
