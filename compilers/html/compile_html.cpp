#include "compilers/html/compile_html.h"

#include "compilers/frontend/front_end.h"
#include "compilers/html/html_generator.h"

namespace {

// The run's records (some 100 KB) in static storage, off the stack.
DesktopCompile htmlCompile;
HtmlPage htmlPage;

void compileAnswered() {
    DesktopCompile& compile = htmlCompile;
    HtmlPage& page = htmlPage;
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

}  // namespace

void runCompileHtml() {
    startDesktopCompile(htmlCompile, TargetLanguage::Html);
    runFrontEnd(htmlCompile);
    saveAnswers(htmlCompile);
    compileAnswered();
}

void runCompileHtmlAgain(const Project& project) {
    startDesktopCompile(htmlCompile, TargetLanguage::Html);
    takeSavedAnswers(htmlCompile, project);
    compileAnswered();
}
