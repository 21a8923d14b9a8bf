// The game as a Graphviz map: places are nodes with their number and first
// line, choices are edges with their key and text, and the choices of a
// place that end the game (999) lead to a small end mark of that place;
// unwritten targets, unreachable places, places with no way out and
// choices whose target is no plain place number are marked. The layout is
// chosen by the map's size, so that a map of 999 densely linked places is
// drawn in seconds. Every map file
// is written by the kit's writer (openReplacePath, common/text_file.h) as
// all the kit's files are: whole or not at all, never over a file the user
// may not write; a failure ends the program with exit code 2 and the
// reason on standard error.
#pragma once

#include <string_view>

#include "check/project_check.h"
#include "common/bounded_text.h"
#include "common/program_options.h"

using PathText = CommandPath;

// Writes the map of `check` as DOT text (UTF-8) to `path`.
void writeMapFile(const ProjectCheck& check, std::string_view path);

// The Graphviz `dot` program on PATH; false when there is none.
bool findDotProgram(PathText& program);

// Renders the map with `dot` as `format` ("svg" or "png") into `path`:
// dot, run without a shell, reads the DOT text from a pipe and writes the
// picture to its standard output, the writer's temporary file. While dot
// runs, a line on standard error says so when that is a terminal; Ctrl-C
// (or SIGTERM, SIGHUP, SIGQUIT) ends dot, drops the temporary file and
// ends check-project by the same signal, the old picture as it was.
void renderMap(const ProjectCheck& check, const PathText& program, std::string_view format,
               std::string_view path);

// A message on standard error (UTF-8; control bytes shown as "?"), then
// the end of the program with exit code 2.
[[noreturn]] void failCheck(std::string_view message, std::string_view detail = {});
