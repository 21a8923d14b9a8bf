/*
 * Composes rows and box edges at the cursor, in whatever colours the caller has set. Box sides
 * line up only when edges and rows share one indent and width. Widths count bytes, one per
 * character.
 */
#include "maker/drawing.h"

#include <algorithm>

#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "common/number_word.h"

void writeRun(std::string_view glyph, int count) {
    NameText run;
    appendRepeated(run, glyph, count);
    writeText(run.view());
}

void writeIndentedLine(int blanks, std::string_view text) {
    writeRun(" ", blanks);
    writeLine(text);
}

void writeBoxEdge(int blanks, std::string_view left, int width, std::string_view right) {
    writeRun(" ", blanks);
    writeText(left);
    writeRun(Horizontal, width);
    writeLine(right);
}

void writeBlankLine() { writeLine(" "); }

NameText textWith(std::string_view text, std::string_view value) { return filledIn(text, {value}); }

NameText textWith(std::string_view text, long value) { return textWith(text, decimalText(value).view()); }

void writeBoxRow(int blanks, int width, int leftPad, std::string_view text) {
    leftPad = std::clamp(leftPad, 0, width);
    // The clamp above keeps this count from going negative, which as a size_t would be huge and
    // cut nothing.
    text = text.substr(0, static_cast<std::size_t>(width - leftPad));
    writeRun(" ", blanks);
    writeText("║"_cp);
    writeRun(" ", leftPad);
    writeText(text);
    writeRun(" ", width - leftPad - static_cast<int>(text.size()));
    writeLine("║"_cp);
}

int boxWidthFor(std::string_view text, int margin, int least, int most) {
    int width = static_cast<int>(text.size()) + 2 * margin;
    // `most` wins over `least`: with margin 4, least 31 and most 59, 10 characters give 31 and 80
    // give 59.
    return std::min(width > least ? width : least, most);
}
