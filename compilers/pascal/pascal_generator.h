// The Pascal generator of compile-pascal: one source program of code page
// 437 text with CR LF line ends, one procedure P{n} per present place and a
// main program that calls the procedure of `paikka` until it is 999.
//
// The generator reads the front end's globals: `gameSettings` for every
// procedure and `presentPlaces` for the main program.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/bounded_text.h"
#include "game/place_file.h"

constexpr std::string_view PascalExtension = ".pas";

// Creates the project name + ".pas" (replacing any file of that name) and
// writes the program heading, the unit and the variables, then the block
// that only Free Pascal on Unix compiles (UTF-8 output, Ctrl-C ends).
void openPascalProgram(const Project& project);
// Writes the procedure of place `number`.
void writePascalPlace(PlaceNumber number, const PlaceText& place);
// Writes the main program and closes the file.
void closePascalProgram();

// ---- Pieces of the generated text, also used by the tests -------------------

// Appends `text` to `line` as one Pascal string expression: plain
// characters between apostrophes, an apostrophe doubled, and every
// character below 32 as a control string (#13) outside the quotes, so that
// no byte of a setting or a place file can end the literal or break the
// line. An empty text gives ''.
void appendPascalString(NameText& line, std::string_view text);

// The identifier of the program heading: the project name when it is a
// usable identifier; otherwise one made from the name's last path
// component. Never a reserved word nor a name that the program itself
// declares or uses.
NameText pascalProgramName(const Project& project);
