// The place-file readers, the maker's readPlace and the compilers'
// readPlaceText, on any bytes of a place file: both give the lines that the
// reading rules, written out once more here, take from the bytes.
#include <array>

#include "common/console.h"
#include "game/place_file.h"
#include "game/place_text.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzing;

namespace {

constexpr int FileLines = 35;

// The reading rules: a line ends at a CR or an LF, and an LF right after a
// CR belongs to the same line end; a Ctrl-Z or the end of the file ends the
// text, and every later line is empty; a line keeps its first `capacity`
// characters.
std::array<std::string, FileLines> referenceLines(std::string_view bytes, const std::array<std::size_t, FileLines>& capacity) {
    std::array<std::string, FileLines> lines;
    std::size_t position = 0;
    bool ended = false;
    for (int i = 0; i < FileLines && !ended; ++i) {
        std::string& line = lines[i];
        for (;;) {
            if (position >= bytes.size()) {
                ended = true;
                break;
            }
            char c = bytes[position++];
            if (c == 26) {
                ended = true;
                break;
            }
            if (c == 13) {
                if (position < bytes.size() && bytes[position] == 10) ++position;
                break;
            }
            if (c == 10) break;
            if (line.size() < capacity[i]) line.push_back(c);
        }
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    emptyFuzzFolder();
    Project project = fuzzProject();
    constexpr PlaceNumber number = 12;
    writeWholeFile(std::string(placeFileName(project, number).view()), bytes);
    require(placeExists(placeFileName(project, number).view()), "a written place file is not there");

    std::array<std::size_t, FileLines> makerCapacity;
    std::array<std::size_t, FileLines> textCapacity;
    for (int i = 0; i < FileLines; ++i) {
        makerCapacity[i] = i < 25 ? LineCapacity : NameCapacity;
        textCapacity[i] = LineCapacity;
    }
    auto makerLines = referenceLines(bytes, makerCapacity);
    auto textLines = referenceLines(bytes, textCapacity);

    try {
        Place place = readPlace(project, number);
        PlaceText text = readPlaceText(project, number);
        for (int i = 0; i < DescriptionLines; ++i) {
            require(place.description[i].view() == makerLines[i], "readPlace: a description line", bytes);
            require(text.description[i].view() == textLines[i], "readPlaceText: a description line", bytes);
        }
        for (int i = 0; i < ChoiceSlots; ++i) {
            require(place.choices[i].view() == makerLines[15 + i], "readPlace: a choice line", bytes);
            require(text.choices[i].view() == textLines[15 + i], "readPlaceText: a choice line", bytes);
            require(place.targets[i] == parsePlaceNumber(makerLines[25 + i]), "readPlace: a target", bytes);
            require(text.targetTexts[i].view() == textLines[25 + i], "readPlaceText: a target line", bytes);
        }
    } catch (const ProgramEnd&) {
        finding("a place file that is there could not be read", bytes);
    }
    return 0;
}
