// The whole run of compile-pascal: the front end's screens, then the
// program written place by place, then the report below the last screen.
#pragma once

#include "compilers/frontend/front_end.h"
#include "compilers/pascal/pascal_generator.h"

void runCompilePascal();
// The same compile with the project's saved answers, no screen (--again).
void runCompilePascalAgain(const Project& project);

// The whole file, as generateBasic writes the BASIC one: the walk over the
// place numbers of `compile` (no place ends the run before the file is
// touched), open, every present place written in ascending order as it is
// loaded, close.
void generatePascal(DesktopCompile& compile, PascalProgram& program);
