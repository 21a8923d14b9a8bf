#include "compilers/html/compile_html.h"

#include "compilers/frontend/front_end.h"
#include "compilers/html/html_generator.h"

void runCompileHtml() {
    // The run's records (some 100 KB) in static storage, off the stack.
    static DesktopCompile compile;
    static HtmlPage page;
    startDesktopCompile(compile, TargetLanguage::Html);
    runFrontEnd(compile);
    // No place, no page: an earlier one stays as it was. The page replaces
    // an earlier one only once it is complete.
    PlaceNumber number;
    PlaceText place;
    loadFirstPresentPlace(compile, HtmlExtension, number, place);
    openHtmlPage(page, compile.project, compile.settings);
    do writeHtmlPlace(page, compile.settings, compile.report, number, place);
    while (loadNextPresentPlace(compile, number, place));
    closeHtmlPage(page);
    reportDesktopCompile(compile, HtmlExtension);
}
