#include "compilers/place_text/place_text.h"

#include "common/text_file.h"

PlaceText readPlaceText(const Project& project, PlaceNumber number) {
    TextFile file;
    PlaceText place;
    openRead(file, placeFileName(project, number).view());
    for (LineText& line : place.description) fileReadLine(file, line);
    for (LineText& line : place.choices) fileReadLine(file, line);
    for (LineText& line : place.targetTexts) fileReadLine(file, line);
    closeFile(file);
    return place;
}
