// The TI-86 program text of one place: the text part that the TI-85 writes
// too, and one menu line holding every present choice.
#include "compilers/calculator/calculator.h"

void writeTi86Menu(TextFile& file, CompileReport& report, PlaceNumber /*number*/, const PlaceText& place) {
    startMenuLine(file, report, 1, 1, place);
    writePresentItems(file, report, 2, ChoiceSlots, 0, place);
    fileWriteLine(file, ") ");
    fileWriteLine(file, " ");
}

namespace ti86 {

void writePlaceBlock(TextFile& file, CompileReport& report, PlaceNumber number, const PlaceText& place) {
    writePlaceTextPart(file, number, place);
    writeTi86Menu(file, report, number, place);
}

}  // namespace ti86
