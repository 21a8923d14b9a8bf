// The compilers' reading of a place file (through the one reader,
// readPlaceFile), shared by the desktop and the calculator compilers: the
// 35 lines of a place, all held as text, the target lines included. Each compiler passes the lines through its own
// character filter afterwards; the filters map byte for byte, so a line
// cut to 80 characters and then filtered is the line filtered and then cut.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "game/place_file.h"

// readPlaceFile (game/place_file.h) of the place file of `number` in
// `project`, a failure to open being fatal: the 15 description lines, the 10
// choice lines and the 10 target lines, each cut to its first 80 characters
// (the rest of a longer line is skipped). A short file leaves the missing
// lines empty; lines after the 35th are never read.
PlaceText readPlaceText(const Project& project, PlaceNumber number);

// The same with the open as the probe: a place file that is missing in the
// probe's sense (not there, no regular file, no access) gives false and
// leaves `place` as it was; any other failure to open is fatal.
bool readPlaceTextIfPresent(const Project& project, PlaceNumber number, PlaceText& place);

// Whether `number` names a place of a game: 0 to 998, or the end 999.
constexpr bool isGamePlace(PlaceNumber number) { return number >= StartPlace && number <= EndPlace; }

// The place a choice leads to: parsePlaceNumber of its target line as
// stored, before any filter; a number outside 0-999, which names no place,
// leads to the end (999).
PlaceNumber choiceTarget(std::string_view targetLine);
// The same rule for a target already read as a number (the maker's Place).
constexpr PlaceNumber followedTarget(PlaceNumber target) { return isGamePlace(target) ? target : EndPlace; }

// A typed highest place number or count of places: a number above 999
// (also one that 16 bits cannot hold) is 999; below 0 it stays negative.
std::int16_t typedPlaceLimit(std::int64_t typed);
