// The TI-85 menu of one place: one page, or two or three pages for more
// than five choices, after the text part that the TI-86 shares.
#include "compilers/calculator/calculator.h"

namespace {

bool choicePresent(const PlaceText& place, int k) { return isPresentLine(place.choices[k - 1]); }

NameText pageLabel(MenuPage page, PlaceNumber number) {
    NameText label;
    label.push(static_cast<char>(page));
    label.append(formatPlaceNumber(number).view());
    return label;
}

void writePageLabelLine(TextFile& file, MenuPage page, PlaceNumber number) {
    fileWrite(file, ":Lbl ");
    fileWriteLine(file, pageLabel(page, number).view());
}

void writeTurnItem(TextFile& file, std::string_view arrows, MenuPage page, PlaceNumber number) {
    fileWrite(file, ",");
    writeMenuItem(file, 5, arrows, pageLabel(page, number).view());
}

}  // namespace

void writeTi85Menu(TextFile& file, PlaceNumber number, const PlaceText& place) {
    if (!choicePresent(place, 6)) {
        startMenuLine(file, 1, 1, place);
        writePresentItems(file, 2, 5, 0, place);
        fileWriteLine(file, ")");
        fileWriteLine(file, " ");
        fileWriteLine(file, " ");
        return;
    }
    writePageLabelLine(file, MenuPage::A, number);
    startMenuLine(file, 1, 1, place);
    writePresentItems(file, 2, 4, 0, place);
    writeTurnItem(file, ">>>", MenuPage::B, number);
    fileWriteLine(file, ")");

    writePageLabelLine(file, MenuPage::B, number);
    startMenuLine(file, 5, 1, place);
    writePresentItems(file, 6, 8, 4, place);
    if (choicePresent(place, 9)) {
        writeTurnItem(file, ">>>", MenuPage::C, number);
        fileWriteLine(file, ")");
        writePageLabelLine(file, MenuPage::C, number);
        startMenuLine(file, 9, 9, place);
        writePresentItems(file, 10, 10, 0, place);
    }
    writeTurnItem(file, "<<<", MenuPage::A, number);
    fileWriteLine(file, ") ");
    fileWriteLine(file, " ");
}

namespace ti85 {

void writePlaceBlock(TextFile& file, PlaceNumber number, const PlaceText& place) {
    writePlaceTextPart(file, number, place);
    writeTi85Menu(file, number, place);
}

}  // namespace ti85
