#include "game/place_file.h"

#include "common/console.h"
#include "common/cp437.h"
#include "common/number_word.h"
#include "common/text_file.h"

// "name.999" in the characters of a file name that reach the file system.
static_assert(ProjectNameLimit + 4 == FileNameLimit);

void takeProjectName(Project& name) {
    if (name.view().find('\0') != std::string_view::npos) {
        continueWithLines();
        writeLine("Projektin nimessä on tavu 0: nimeä ei voi käyttää, yhtään tiedostoa ei avattu."_cp);
        endProgram(RefusedNameCode);
    }
    name.cut(ProjectNameLimit);
}

NumberText formatPlaceNumber(int value) { return decimalText(value); }

PlaceNumber parsePlaceNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    return parseNumberWord(text.substr(start)).value_or(0);
}

NameText placeFileName(const Project& project, PlaceNumber number) {
    NameText name = project;
    name.push('.');
    name.append(formatPlaceNumber(number).view());
    return name;
}

bool placeExists(std::string_view name) {
    if (name.empty()) return false;
    TextFile probe;
    if (!openReadIfPresent(probe, name)) return false;
    closeFile(probe);
    return true;
}

Place readPlace(const Project& project, PlaceNumber number) {
    Place place;
    TextFile file;
    openRead(file, placeFileName(project, number).view());
    for (auto& line : place.description) fileReadLine(file, line);
    for (auto& line : place.choices) fileReadLine(file, line);
    for (auto& target : place.targets) {
        NameText text;
        fileReadLine(file, text);
        target = parsePlaceNumber(text.view());
    }
    closeFile(file);
    return place;
}

namespace {

// The 35 lines of `place`, then the close.
void writePlaceLinesAndClose(TextFile& file, const Place& place) {
    for (const auto& line : place.description) fileWriteLine(file, line.view());
    for (const auto& line : place.choices) fileWriteLine(file, line.view());
    for (PlaceNumber target : place.targets) fileWriteLine(file, formatPlaceNumber(target).view());
    closeFile(file);
}

}  // namespace

void writePlace(const Project& project, PlaceNumber number, const Place& place) {
    TextFile file;
    openReplace(file, placeFileName(project, number).view());
    writePlaceLinesAndClose(file, place);
}

FileFault writePlaceReporting(const Project& project, PlaceNumber number, const Place& place) {
    TextFile file;
    openReplaceReporting(file, placeFileName(project, number).view());
    writePlaceLinesAndClose(file, place);
    return file.fault;
}

void clearPlace(Place& place) {
    for (auto& line : place.description) line.clear();
    for (auto& line : place.choices) line.clear();
    for (auto& target : place.targets) target = 0;
}

int countChoices(const Place& place) {
    int count = 0;
    for (const auto& line : place.choices)
        if (!line.empty()) ++count;
    return count;
}
