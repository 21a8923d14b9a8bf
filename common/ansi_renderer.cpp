#include "common/ansi_renderer.h"

#include "common/cp437.h"
#include "common/number_word.h"

namespace {

struct Writer {
    Frame& frame;

    void byte(char c) {
        if (frame.length < FrameCapacity) frame.bytes[frame.length++] = c;
    }
    void text(std::string_view s) {
        for (char c : s) byte(c);
    }
    void number(int value) { text(decimalText(value).view()); }
    void moveTo(int column, int row) {
        text("\033[");
        number(row);
        byte(';');
        number(column);
        byte('H');
    }
};

// The terminal's pen during a frame; unknown at its start.
struct Pen {
    bool known = false;
    unsigned char attribute = 0;
};

void setPen(Writer& w, Pen& pen, unsigned char attribute) {
    if (pen.known && pen.attribute == attribute) return;
    int foreground = attributeForeground(attribute);
    int foregroundCode = (foreground & 8 ? 90 : 30) + ansiColour(foreground);
    int backgroundCode = 40 + ansiColour(attributeBackground(attribute));
    bool blink = attributeBlink(attribute);
    w.text("\033[");
    if (!pen.known) {
        w.byte('0');
        if (blink) w.text(";5");
        w.byte(';');
        w.number(foregroundCode);
        w.byte(';');
        w.number(backgroundCode);
    } else {
        const char* separator = "";
        if (blink != attributeBlink(pen.attribute)) {
            w.text(blink ? "5" : "25");
            separator = ";";
        }
        if (foreground != attributeForeground(pen.attribute)) {
            w.text(separator);
            w.number(foregroundCode);
            separator = ";";
        }
        if (attributeBackground(attribute) != attributeBackground(pen.attribute)) {
            w.text(separator);
            w.number(backgroundCode);
        }
    }
    w.byte('m');
    pen.known = true;
    pen.attribute = attribute;
}

void writeGlyph(Writer& w, unsigned char character) {
    // 0 and 255 are blanks on the PC; a plain blank keeps terminals and
    // copied text simple.
    if (character == 255) character = ' ';
    char utf8[3];
    std::size_t n = cp437GlyphUtf8(character, utf8);
    for (std::size_t i = 0; i < n; ++i) w.byte(utf8[i]);
}

bool sameCell(const Cell& a, const Cell& b) {
    return a.character == b.character && a.attribute == b.attribute;
}

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

void renderFrame(const ScreenModel* previous, const ScreenModel& model, Frame& out) {
    out.length = 0;
    Writer w{out};
    Pen pen;
    // Where the terminal cursor is during the frame; column 0: not known
    // (at the start, or waiting to wrap after the last column).
    int cursorColumn = 0;
    int cursorRow = 0;
    if (previous == nullptr) {
        w.text("\033[0m\033[2J");
    } else {
        cursorColumn = clamp(previous->cursorColumn, 1, ScreenColumns);
        cursorRow = clamp(previous->cursorRow, 1, ScreenRows);
    }
    for (int row = 1; row <= ScreenRows; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const Cell& cell = model.cells[row - 1][column - 1];
            if (previous != nullptr && sameCell(cell, previous->cells[row - 1][column - 1])) continue;
            if (cursorColumn != column || cursorRow != row) w.moveTo(column, row);
            setPen(w, pen, cell.attribute);
            writeGlyph(w, cell.character);
            cursorColumn = column < ScreenColumns ? column + 1 : 0;
            cursorRow = row;
        }
    }
    int targetColumn = clamp(model.cursorColumn, 1, ScreenColumns);
    int targetRow = clamp(model.cursorRow, 1, ScreenRows);
    if (targetColumn != cursorColumn || targetRow != cursorRow) w.moveTo(targetColumn, targetRow);
}
