#include "game/place_text.h"

#include "common/text_file.h"

namespace {

void readLinesAndClose(TextFile& file, PlaceText& place) {
    for (LineText& line : place.description) fileReadLine(file, line);
    for (LineText& line : place.choices) fileReadLine(file, line);
    for (LineText& line : place.targetTexts) fileReadLine(file, line);
    closeFile(file);
}

}  // namespace

PlaceText readPlaceText(const Project& project, PlaceNumber number) {
    TextFile file;
    PlaceText place;
    openRead(file, placeFileName(project, number).view());
    readLinesAndClose(file, place);
    return place;
}

bool readPlaceTextIfPresent(const Project& project, PlaceNumber number, PlaceText& place) {
    TextFile file;
    if (!openReadIfPresent(file, placeFileName(project, number).view())) return false;
    readLinesAndClose(file, place);
    return true;
}

PlaceNumber choiceTarget(std::string_view targetLine) {
    return followedTarget(parsePlaceNumber(targetLine));
}

std::int16_t typedPlaceLimit(std::int64_t typed) {
    if (typed > EndPlace) return EndPlace;
    if (typed < INT16_MIN) return INT16_MIN;
    return static_cast<std::int16_t>(typed);
}
