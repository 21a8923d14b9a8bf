// The part of a place block that both calculators write alike: the label,
// the screen clear, the description and the choices in pieces of 20 with
// their pauses, and the menu items from which each calculator builds its
// own menu.
#include "compilers/calculator/calculator.h"

#include <cstring>

#include "common/messages.h"
#include "game/place_text.h"
#include "compilers/report/compile_report.h"

DisplayPieces displayPieces(const LineText& line) {
    DisplayPieces result;
    std::string_view text = line.view();
    for (int j = 0; j < PiecesPerLine; ++j) {
        std::size_t start = static_cast<std::size_t>(j) * PieceWidth;
        result.pieces[j] = text.substr(start < text.size() ? start : text.size(), PieceWidth);
    }
    return result;
}

NameText targetLabel(const LineText& targetText) {
    NameText label;
    label.push('P');
    label.append(formatPlaceNumber(choiceTarget(targetText.view())).view());
    return label;
}

namespace {

// The four display lines of a place line and the pause, put together
// before they go to the file in one write.
void writeShownLine(TextFile& file, const LineText& line) {
    constexpr std::string_view Start = ":Disp \"";
    constexpr std::string_view End = "\"\r\n";
    constexpr std::string_view Pause = ":Pause\r\n";
    char chars[PiecesPerLine * (Start.size() + PieceWidth + End.size()) + Pause.size()];
    std::size_t used = 0;
    auto put = [&](std::string_view text) {
        std::memcpy(chars + used, text.data(), text.size());
        used += text.size();
    };
    for (std::string_view piece : displayPieces(line).pieces) {
        put(Start);
        put(piece);
        put(End);
    }
    put(Pause);
    fileWrite(file, std::string_view(chars, used));
}

void writeLabelLine(TextFile& file, std::string_view kind, PlaceNumber number) {
    fileWrite(file, kind);
    fileWriteLine(file, formatPlaceNumber(number).view());
}

// The calculators' screen is 21 characters wide: a heading fills at most
// the whole of a row (the place texts' pieces keep to 20).
constexpr std::size_t HeadingWidth = 21;

// The heading above choice k, in the language of the compile: through the
// calculators' character filter and cut to the row, so that any words of a
// catalogue stay text the calculator shows.
NameText choiceHeading(int k) {
    // TRANSLATORS: the calculator game's heading above choice %1, at most
    // 21 characters with a number of two digits, in the letters A-Z, a-z,
    // digits, blanks and ()!.,@$%?
    NameText heading = calculatorFilter(filledIn(TR(" HUOM!!! %1 VALINTA!!"), {formatPlaceNumber(k).view()}));
    heading.cut(HeadingWidth);
    return heading;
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
        fileWrite(file, ":disp \"");
        fileWrite(file, choiceHeading(k).view());
        fileWriteLine(file, "\"");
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

void writeChoiceItem(TextFile& file, CompileReport& report, int slot, int k, const PlaceText& place) {
    const LineText& target = place.targetTexts[k - 1];
    if (!isGamePlace(parsePlaceNumber(target.view()))) noteTargetOutOfRange(report, k, target);
    writeMenuItem(file, slot, formatPlaceNumber(k).view(), targetLabel(target).view());
}

// `:Menu(` and the first item of a page, written whether its choice is
// present or not.
void startMenuLine(TextFile& file, CompileReport& report, int first, int slotOfFirst, const PlaceText& place) {
    fileWrite(file, ":Menu(");
    writeChoiceItem(file, report, slotOfFirst, first, place);
}

// The present choices from-to, choice k in slot k - shift.
void writePresentItems(TextFile& file, CompileReport& report, int from, int to, int shift,
                       const PlaceText& place) {
    for (int k = from; k <= to; ++k) {
        if (!isPresentLine(place.choices[k - 1])) continue;
        fileWrite(file, ",");
        writeChoiceItem(file, report, k - shift, k, place);
    }
}
