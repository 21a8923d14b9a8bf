// The whole run of compile-basic: the front end's screens, then the
// program written place by place, then the report below the last screen.
#pragma once

#include "game/place_file.h"

void runCompileBasic();
// The same compile with the project's saved answers, no screen (--again).
void runCompileBasicAgain(const Project& project);
