// The two runs of `twee`: each reads its arguments as given on the command
// line (UTF-8) and ends the program with its exit code (0 on a return).
#pragma once

#include <string_view>

// twee import FILE PROJECT: the story in FILE ("-": standard input) as the
// place files of PROJECT, which has none yet; the listing of what was left
// out or changed on standard output. Exit code 1 when something was lost.
void runImport(std::string_view file, std::string_view project);

// twee export PROJECT [FILE]: the project as Twee 3 in FILE (PROJECT.twee
// without it; "-": standard output). Exit code 1 when a text would not come
// back the same from an import (each told on standard error).
void runExport(std::string_view project, std::string_view file, bool fileGiven);
