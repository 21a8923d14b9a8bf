// Place files: one file per place, named by the project prefix, a point and
// the place number; 35 lines with CR LF ends (15 description lines, 10
// choices, 10 targets).
#pragma once

#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "common/number_word.h"
#include "common/text_file.h"

using PlaceNumber = std::int16_t;
using Project = NameText;

constexpr PlaceNumber StartPlace = 0;
constexpr PlaceNumber HighestPlace = 998;
constexpr PlaceNumber EndPlace = 999;
constexpr int DescriptionLines = 15;
constexpr int ChoiceSlots = 10;

// The maker's record of one place. Slot i of the file is index i - 1.
struct Place {
    LineText description[DescriptionLines];
    LineText choices[ChoiceSlots];
    PlaceNumber targets[ChoiceSlots] = {};
};

// The compilers' view of one loaded place: all 35 lines as text.
struct PlaceText {
    LineText description[DescriptionLines];
    LineText choices[ChoiceSlots];
    LineText targetTexts[ChoiceSlots];
};

using NumberText = DecimalText;

// A project name is used up to this many characters, so that every place
// file name, up to "name.999", fits in the 79 characters of a file name.
constexpr std::size_t ProjectNameLimit = 75;
// Exit code of a refused project name.
constexpr int RefusedNameCode = 2;

// Makes a project name as typed or piped ready for use, before any file is
// opened: cut to ProjectNameLimit. A name holding a byte 0 is refused (the
// file system would take only the bytes before it): a message, below the
// last screen on a screen console, and the end with RefusedNameCode.
void takeProjectName(Project& name);

NumberText formatPlaceNumber(int value);
PlaceNumber parsePlaceNumber(std::string_view text);  // never fails; a fault gives 0
NameText placeFileName(const Project& project, PlaceNumber number);
// Whether `name` is a regular file that the user may read. A file that is
// not there, is no regular file (a directory, a pipe, a device) or cannot
// be read is no place; any other failure (too many open files, no memory,
// an I/O error) is fatal, so that it never reads as a missing place.
bool placeExists(std::string_view name);

Place readPlace(const Project& project, PlaceNumber number);
void writePlace(const Project& project, PlaceNumber number, const Place& place);
// writePlace for a writer that keeps the place when the write fails: the
// failure is given back (code 0: the file was written whole) instead of
// ending the program, and the old file stays as it was.
FileFault writePlaceReporting(const Project& project, PlaceNumber number, const Place& place);
void clearPlace(Place& place);
int countChoices(const Place& place);
