// The whole run of compile-html: the front end's screens, then the page
// written place by place.
#pragma once

#include "game/place_file.h"

void runCompileHtml();
// The same compile with the project's saved answers, no screen (--again).
void runCompileHtmlAgain(const Project& project);
