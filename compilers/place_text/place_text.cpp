#include "compilers/place_text/place_text.h"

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
