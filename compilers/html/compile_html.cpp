#include "compilers/html/compile_html.h"

#include "compilers/frontend/front_end.h"
#include "compilers/html/html_generator.h"

void runCompileHtml() {
    targetLanguage = TargetLanguage::Html;
    runFrontEnd();
    // No place, no page: an earlier one stays as it was. The page replaces
    // an earlier one only once it is complete.
    PlaceNumber number;
    PlaceText place;
    loadFirstPresentPlace(HtmlExtension, number, place);
    openHtmlPage(projectName);
    do writeHtmlPlace(number, place);
    while (loadNextPresentPlace(number, place));
    closeHtmlPage();
    reportDesktopCompile(HtmlExtension);
}
