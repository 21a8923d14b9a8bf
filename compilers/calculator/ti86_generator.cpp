// The TI-86 program text of one place: the TI-85 text part and one menu
// line holding every present choice.
#include "compilers/calculator/calculator.h"

void writeTi86Menu(TextFile& file, PlaceNumber /*number*/, const PlaceText& place) {
    fileWrite(file, ":Menu(");
    writeChoiceItem(file, 1, 1, place);
    for (int k = 2; k <= ChoiceSlots; ++k) {
        if (!isPresentLine(place.choices[k - 1])) continue;
        fileWrite(file, ",");
        writeChoiceItem(file, k, k, place);
    }
    fileWriteLine(file, ") ");
    fileWriteLine(file, " ");
}

namespace ti86 {

void writePlaceBlock(TextFile& file, PlaceNumber number, const PlaceText& place) {
    writePlaceTextPart(file, number, place);
    writeTi86Menu(file, number, place);
}

}  // namespace ti86
