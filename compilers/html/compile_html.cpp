/*
 * Runs a compile to a web page: both entry points hand the front end the same static record and
 * the callback compileAnswered, which writes the page and then reports.
 */
#include "compilers/html/compile_html.h"

void generateHtmlPage(DesktopCompile& compile, HtmlPage& page) {
    PlaceNumber number;
    PlaceText place;
    loadFirstPresentPlace(compile, HtmlExtension, number, place);
    openHtmlPage(page, compile.project, compile.settings);
    // The first place is loaded before the page opens, so each pass writes `place` before the next
    // load reuses it.
    do writeHtmlPlace(page, compile.settings, compile.report, number, place);
    while (loadNextPresentPlace(compile, number, place));
    closeHtmlPage(page);
}

namespace {

// The run's records (some 100 KB) in static storage, off the stack.
DesktopCompile htmlCompile;
HtmlPage htmlPage;

void compileAnswered() {
    generateHtmlPage(htmlCompile, htmlPage);
    reportDesktopCompile(htmlCompile, HtmlExtension);
}

}  // namespace

void runCompileHtml() { compileInteractively(htmlCompile, TargetLanguage::Html, compileAnswered); }

void runCompileHtmlAgain(const Project& project) {
    compileAgain(htmlCompile, TargetLanguage::Html, project, compileAnswered);
}
