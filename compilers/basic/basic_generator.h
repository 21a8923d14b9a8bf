// The BASIC generator of compile-basic: one line-numbered program in which
// the block of place n is numbered from n * 100 (at most 71 lines, so blocks
// never meet) and line 999 ends the game. The file has no opening lines;
// its last line is the end line.
#pragma once

#include <string_view>

#include "common/bounded_text.h"
#include "common/text_file.h"
#include "compilers/frontend/front_end.h"
#include "compilers/report/compile_report.h"
#include "game/game_rules.h"
#include "game/place_file.h"

constexpr long BasicEndLine = 999;

constexpr std::string_view BasicExtension = ".bas";

// The program being written (some 32 KB: the caller keeps it in static
// storage) and the place of the next line number.
struct BasicProgram {
    TextFile file;
    long lineCounter = 0;  // index of the current line in the block of place n
    NumberText lineText;   // n * 100 + lineCounter in decimal
};

// The whole file: the walk over the place numbers of `compile` (no place
// ends the run before the file is touched), open, every present place
// written in ascending order as it is loaded, close.
void generateBasic(DesktopCompile& compile, BasicProgram& program);

void openBasicProgram(BasicProgram& program, const Project& project);  // creates project + ".bas"
// Writes the block of place `number`; notes each line that it cuts and a
// last line number above what the interpreters accept in `report`, about
// the place counted last.
void writeBasicPlace(BasicProgram& program, const GameSettings& settings, CompileReport& report,
                     PlaceNumber number, const PlaceText& place);
// "999 end:rem Loppu" (the remark in the language of the compile), then the
// file is complete.
void closeBasicProgram(BasicProgram& program);

// The number of the next line of the current block: the first call after
// writeBasicPlace began the block gives n * 100.
NumberText lineNumber(BasicProgram& program);

// Appends to `line` a string expression whose value is `text`. Ordinary
// text is one literal between double quotes; a double quote or a control
// character, which cannot stand inside a literal, becomes CHR$(c) (a run of
// the same one STRING$(count,c)), joined to the literals with "+". Where
// the line would pass its capacity, the text is cut ahead of the first
// piece that would not fit whole: a CHR$ or STRING$, or a character of a
// literal, which always keeps its closing quote. False when it was cut.
bool appendBasicString(NameText& line, std::string_view text);
