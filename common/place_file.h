// Place files: one file per place, named by the project prefix, a point and
// the place number; 35 lines with CR LF ends (15 description lines, 10
// choices, 10 targets).
#pragma once

#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "common/number_word.h"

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
void clearPlace(Place& place);
int countChoices(const Place& place);
