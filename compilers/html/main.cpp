/*
 * Hands the command line to the shared desktop main with both runs.
 */
#include "compilers/frontend/front_end.h"
#include "compilers/html/compile_html.h"
#include "compilers/html/usage.h"

int main(int argc, char** argv) {
    return desktopCompilerMain(argc, argv, HtmlUsage, runCompileHtml, runCompileHtmlAgain);
}
