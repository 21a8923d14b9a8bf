// The Pascal generator of compile-pascal: one source program of code page
// 437 text with CR LF line ends, one procedure P{n} per present place and a
// main program that calls the procedure of `paikka` until it is 999.
//
// Every procedure follows the game's settings; the main program calls the
// procedures of the places flagged present. When a followed choice leads
// to a place that is not present, the main program shows
// "Peli ei pääse jatkumaan: paikkaa N ei ole pelissä." there and ends, as
// the web page does; a game without such a place has no such lines.
//
// The program's own words, that line and the comments of the source, are
// in the language the compiler runs in (common/messages.h); the place
// texts are the author's and go in as they are.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/bounded_text.h"
#include "common/text_file.h"
#include "compilers/frontend/front_end.h"
#include "compilers/report/compile_report.h"
#include "game/game_rules.h"
#include "game/place_file.h"

constexpr std::string_view PascalExtension = ".pas";

// The program being written (some 32 KB: the caller keeps it in static
// storage).
struct PascalProgram {
    TextFile file;
    // The targets of the followed choices written so far.
    PresentPlaceFlags followedTargets = {};
};

// Creates the project name + ".pas" (replacing any file of that name) and
// writes the program heading, the unit and the variables, then the block
// that only Free Pascal on Unix compiles (UTF-8 output, Ctrl-C ends).
void openPascalProgram(PascalProgram& program, const Project& project);
// Writes the procedure of place `number`; notes each line that it cuts in
// `report`, about the place counted last.
void writePascalPlace(PascalProgram& program, const GameSettings& settings, CompileReport& report,
                      PlaceNumber number, const PlaceText& place);
// Writes the main program, which calls the procedure of each place in
// `present` and ends at a followed target that is not present, and closes
// the file.
void closePascalProgram(PascalProgram& program, const PresentPlaceFlags& present);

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
