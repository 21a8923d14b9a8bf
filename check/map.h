// The game as a Graphviz map: places are nodes with their number and first
// line, choices are edges with their key and text, 999 is the end node;
// unwritten targets, unreachable places, places with no way out and
X
#pragma once

#include <string_view>

#include "common/bounded_text.h"

using PathText = BoundedText<4096>;

// Writes the map of projectCheck as DOT text (UTF-8) to `path`.
void writeMapFile(std::string_view path);

// The Graphviz `dot` program on PATH; false when there is none.
bool findDotProgram(PathText& program);

// Renders the map with `dot` as `format` ("svg" or "png") into `path`.
void renderMap(const PathText& program, std::string_view format, std::string_view path);

// A message on standard error (UTF-8; control bytes shown as "?"), then
// the end of the program with exit code 2.
[[noreturn]] void failCheck(std::string_view message, std::string_view detail = {});
