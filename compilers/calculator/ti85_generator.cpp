// The TI-85 program text of one place: the text part that the TI-86 shares,
// and the TI-85 menu of one page, or of two or three pages for more than
// five choices.
#include "compilers/calculator/calculator.h"

#include "common/cp437.h"

DisplayPieces displayPieces(const LineText& line) {
    DisplayPieces result;
    std::string_view text = line.view();
    for (int j = 0; j < PiecesPerLine; ++j) {
        std::size_t start = static_cast<std::size_t>(j) * PieceWidth;
        if (start < text.size()) result.pieces[j].assign(text.substr(start, PieceWidth));
    }
    return result;
}

bool isPresentLine(const LineText& line) { return !line.empty() && line.view() != " "; }

NameText targetLabel(const LineText& targetText) {
    NameText label;
    label.push('P');
    label.append(formatPlaceNumber(parsePlaceNumber(targetText.view())).view());
    return label;
}

namespace {

void writeDisplayLine(TextFile& file, std::string_view text) {
    fileWrite(file, ":Disp \"");
    fileWrite(file, text);
    fileWriteLine(file, "\"");
}

void writeShownLine(TextFile& file, const LineText& line) {
    DisplayPieces pieces = displayPieces(line);
    for (const DisplayPiece& piece : pieces.pieces) writeDisplayLine(file, piece.view());
    fileWriteLine(file, ":Pause");
}

void writeLabelLine(TextFile& file, std::string_view kind, PlaceNumber number) {
    fileWrite(file, kind);
    fileWriteLine(file, formatPlaceNumber(number).view());
}

}  // namespace

void writePlaceTextPart(TextFile& file, PlaceNumber number, const PlaceText& place) {
    writeLabelLine(file, ":Lbl P", number);
    fileWriteLine(file, ":ClLCD");
    for (const LineText& line : place.description)
        if (isPresentLine(line)) writeShownLine(file, line);
    for (int k = 1; k <= ChoiceSlots; ++k) {
        const LineText& choice = place.choices[k - 1];
        if (!isPresentLine(choice)) continue;
        fileWrite(file, ":disp \" HUOM!!! ");
        fileWrite(file, formatPlaceNumber(k).view());
        fileWriteLine(file, " VALINTA!!\"");
        writeShownLine(file, choice);
    }
    fileWriteLine(file, " ");
}

// ---- Menu items ---------------------------------------------------------------
// An item is its slot, its title between double quotes and its label, with
// no blanks; the items of a line are joined by commas.

void writeMenuItem(TextFile& file, int slot, std::string_view title, std::string_view label) {
    fileWrite(file, formatPlaceNumber(slot).view());
    fileWrite(file, ",\"");
    fileWrite(file, title);
    fileWrite(file, "\",");
    fileWrite(file, label);
}

void writeChoiceItem(TextFile& file, int slot, int k, const PlaceText& place) {
    writeMenuItem(file, slot, formatPlaceNumber(k).view(), targetLabel(place.targetTexts[k - 1]).view());
}

// `:Menu(` and the first item of a page, written whether its choice is
// present or not.
void startMenuLine(TextFile& file, int first, int slotOfFirst, const PlaceText& place) {
    fileWrite(file, ":Menu(");
    writeChoiceItem(file, slotOfFirst, first, place);
}

// The present choices from-to, choice k in slot k - shift.
void writePresentItems(TextFile& file, int from, int to, int shift, const PlaceText& place) {
    for (int k = from; k <= to; ++k) {
        if (!isPresentLine(place.choices[k - 1])) continue;
        fileWrite(file, ",");
        writeChoiceItem(file, k - shift, k, place);
    }
}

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
