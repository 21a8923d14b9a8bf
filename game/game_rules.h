// What a compiled game can hold: the rules that both the desktop compilers'
// problem list and check-project apply to the places of a project, kept in
// one place so that the two never disagree.
#pragma once

#include <cstddef>
#include <string_view>

#include "game/place_file.h"

constexpr int PlaceNumberCount = 1000;  // place numbers 0-999

// Present places by number, 0-999.
using PresentPlaceFlags = bool[PlaceNumberCount];

// Every game begins at place 0.
bool startPlaceMissing(const PresentPlaceFlags& present);

// The desktop games (Pascal and BASIC) test the keys of the choices ahead
// of the first empty slot only: the number of those choices, 0-10.
int followedChoiceCount(const PlaceText& place);

// A followed choice breaks the game when its target is neither the end of
// the game nor a place of the game.
bool leadsNowhere(PlaceNumber target, const PresentPlaceFlags& present);

// ---- BASIC -----------------------------------------------------------------

// The highest line number that the classic interpreters accept.
constexpr long BasicHighestLine = 65529;

constexpr bool basicLineTooHigh(long lineNumber) { return lineNumber > BasicHighestLine; }

// The number of the last line of the block of place `number` (from
// number * 100) under the given look of the game.
long basicBlockLastLine(PlaceNumber number, const PlaceText& place, bool useColours, bool scrolling);

// The longest program line that the classic interpreters read.
constexpr std::size_t BasicLineLimit = 255;

// The length of `text` written as one BASIC string expression: ordinary
// text between double quotes, a double quote or control character as
// CHR$(c), a run of the same one as STRING$(count,c), joined by "+"; ""
// when empty.
std::size_t basicStringLength(std::string_view text);

// Whether `lineNumber Print text` fits on one BASIC line; a longer one is
// cut.
bool basicPrintFits(long lineNumber, std::string_view text);

// ---- Pascal ------------------------------------------------------------------

// The longest line of a Pascal source that the compilers read.
constexpr std::size_t PascalLineLimit = 255;

// The length of `text` written as one Pascal string expression: plain
// characters between apostrophes (an apostrophe doubled), each character
// below 32 as a control string (#13) outside them; '' when empty.
std::size_t pascalStringLength(std::string_view text);

// Whether `call(text);` fits on one Pascal line; a longer one is cut.
bool pascalCallFits(std::string_view call, std::string_view text);
