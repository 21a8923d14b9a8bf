/*
 * Fixes the open mode for the shared place reader and brings place numbers into range.
 */
#include "game/place_text.h"

PlaceText readPlaceText(const Project& project, PlaceNumber number) {
    PlaceText place;
    readPlaceFile(project, number, PlaceOpen::Required, place);
    return place;
}

bool readPlaceTextIfPresent(const Project& project, PlaceNumber number, PlaceText& place) {
    return readPlaceFile(project, number, PlaceOpen::IfPresent, place);
}

PlaceNumber choiceTarget(std::string_view targetLine) {
    return followedTarget(parsePlaceNumber(targetLine));
}

std::int16_t typedPlaceLimit(std::int64_t typed) {
    if (typed > EndPlace) return EndPlace;
    // Both tests run on the 64-bit value, so the cast cannot wrap: 70000 gives 999, not 4464.
    if (typed < INT16_MIN) return INT16_MIN;
    return static_cast<std::int16_t>(typed);
}
