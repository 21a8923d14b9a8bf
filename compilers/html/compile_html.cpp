#include "compilers/html/compile_html.h"

#include "compilers/frontend/front_end.h"
#include "compilers/html/html_generator.h"

void runCompileHtml() {
    targetLanguage = TargetLanguage::Html;
    runFrontEnd();
    // No place, no page: an earlier one stays as it was. The page replaces
    // an earlier one only once it is complete.
    scanProjectPlaces(HtmlExtension);
    openHtmlPage(projectName);
    PlaceNumber number = BeforeFirstPlace;
    PlaceText place;
    while (loadNextPresentPlace(number, place)) writeHtmlPlace(number, place);
    closeHtmlPage();
    reportDesktopCompile(HtmlExtension);
}
