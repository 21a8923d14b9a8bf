// The whole run of compile-html: the front end's screens, then the page
// written place by place.
#pragma once

#include "compilers/frontend/front_end.h"
#include "compilers/html/html_generator.h"
#include "game/place_file.h"

// The whole page, as generatePascal writes the Pascal program: the walk
// over the place numbers of `compile` (no place ends the run before the
// page is touched, and an earlier page stays as it was), open, every
// present place written in ascending order as it is loaded, close. The page
// replaces an earlier one only once it is complete.
void generateHtmlPage(DesktopCompile& compile, HtmlPage& page);

void runCompileHtml();
// The same compile with the project's saved answers, no screen (--again).
void runCompileHtmlAgain(const Project& project);
