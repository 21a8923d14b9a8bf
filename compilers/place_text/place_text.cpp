/*
 * Reads a place file as text and brings target and typed numbers into range.
 */
#include "compilers/place_text/place_text.h"

#include "common/text_file.h"

PlaceText readPlaceText(const Project& project, PlaceNumber number) {
    TextFile file;
    PlaceText place;
    openRead(file, placeFileName(project, number).view());
    // Lines carry no marks, so the order of these loops alone tells a choice from its target.
    for (LineText& line : place.description) fileReadLine(file, line);
    for (LineText& line : place.choices) fileReadLine(file, line);
    for (LineText& line : place.targetTexts) fileReadLine(file, line);
    closeFile(file);
    return place;
}

PlaceNumber choiceTarget(std::string_view targetLine) {
    PlaceNumber target = parsePlaceNumber(targetLine);
    return isGamePlace(target) ? target : EndPlace;
}

std::int16_t typedPlaceLimit(std::int64_t typed) {
    // Limits come before the cast: 70000 would otherwise wrap to 4464.
    if (typed > EndPlace) return EndPlace;
    if (typed < INT16_MIN) return INT16_MIN;
    return static_cast<std::int16_t>(typed);
}
