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
};

int digits(int value) { return value >= 10 ? 2 : 1; }  // positions are at most 80

// CUP: the cursor to (column, row).
int moveLength(int column, int row) { return 4 + digits(row) + digits(column); }
void moveTo(Writer& w, int column, int row) {
    w.text("\033[");
    w.number(row);
    w.byte(';');
    w.number(column);
    w.byte('H');
}

// CUF / CUB: the cursor `count` columns along its row ("\033[C" for one).
int stepLength(int count) { return count == 1 ? 3 : 3 + digits(count); }
void step(Writer& w, int count, char direction) {
    w.text("\033[");
    if (count != 1) w.number(count);
    w.byte(direction);
}

// The SGR that turns the pen into `attribute`: only the parts that differ
// from a known pen; from an unknown one a reset and every part. Written to
// `w` when given; its length either way.
int setPen(Writer* w, TerminalPen& pen, unsigned char attribute) {
    if (pen.known && pen.attribute == attribute) return 0;
    int foreground = attributeForeground(attribute);
    int foregroundCode = (foreground & 8 ? 90 : 30) + ansiColour(foreground);
    int backgroundCode = 40 + ansiColour(attributeBackground(attribute));
    bool blink = attributeBlink(attribute);
    char bytes[24];
    int length = 0;
    auto add = [&](std::string_view s) {
        for (char c : s) bytes[length++] = c;
    };
    auto addNumber = [&](int value) { add(decimalText(value).view()); };
    add("\033[");
    if (!pen.known) {
        add("0");
        if (blink) add(";5");
        add(";");
        addNumber(foregroundCode);
        add(";");
        addNumber(backgroundCode);
    } else {
        std::string_view separator;
        if (blink != attributeBlink(pen.attribute)) {
            add(blink ? "5" : "25");
            separator = ";";
        }
        if (foreground != attributeForeground(pen.attribute)) {
            add(separator);
            addNumber(foregroundCode);
            separator = ";";
        }
        if (attributeBackground(attribute) != attributeBackground(pen.attribute)) {
            add(separator);
            addNumber(backgroundCode);
        }
    }
    add("m");
    if (w != nullptr) {
        w->text(std::string_view(bytes, static_cast<std::size_t>(length)));
        pen.known = true;
        pen.attribute = attribute;
    }
    return length;
}

// 0 and 255 are blanks on the PC; a plain blank keeps terminals and copied
// text simple.
unsigned char shownCharacter(unsigned char character) { return character == 255 ? ' ' : character; }

int glyphLength(unsigned char character) {
    char utf8[3];
    return static_cast<int>(cp437GlyphUtf8(shownCharacter(character), utf8));
}

void writeGlyph(Writer& w, unsigned char character) {
    char utf8[3];
    std::size_t n = cp437GlyphUtf8(shownCharacter(character), utf8);
    for (std::size_t i = 0; i < n; ++i) w.byte(utf8[i]);
}

bool sameCell(const Cell& a, const Cell& b) {
    return a.character == b.character && a.attribute == b.attribute;
}

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The bytes it takes to write `cells` as they are, from `pen` on, and then
// to set the pen to `next`.
int rewriteLength(const Cell* cells, int count, TerminalPen pen, unsigned char next) {
    int length = 0;
    for (int i = 0; i < count; ++i) {
        length += setPen(nullptr, pen, cells[i].attribute) + glyphLength(cells[i].character);
        pen.known = true;
        pen.attribute = cells[i].attribute;
    }
    return length + setPen(nullptr, pen, next);
}

}  // namespace

ScreenView windowViewTo(int row, int windowRows) {
    if (windowRows >= ScreenRows) return ScreenView{};
    int rows = windowRows < 1 ? 1 : windowRows;
    int shownRow = clamp(row, 1, ScreenRows);
    return ScreenView{shownRow > rows ? shownRow - rows + 1 : 1, rows};
}

void renderFrame(const ScreenModel* previous, ScreenView previousView, const ScreenModel& model, ScreenView view,
                 TerminalPen& pen, Frame& out) {
    out.length = 0;
    Writer w{out};
    int rows = clamp(view.rows, 1, ScreenRows);
    int firstRow = clamp(view.firstRow, 1, ScreenRows - rows + 1);
    // The rows the terminal's lines move up (down when negative) for the
    // new view; a line that keeps its model row on the screen is compared
    // with the last frame, a line uncovered is drawn whole.
    int shift = 0;
    if (previous != nullptr) {
        int previousRows = clamp(previousView.rows, 1, ScreenRows);
        shift = firstRow - clamp(previousView.firstRow, 1, ScreenRows - previousRows + 1);
        if (previousRows != rows || shift >= rows || -shift >= rows) previous = nullptr;
    }
    // Where the terminal cursor is during the frame, in the window's rows;
    // column 0: not known (at the start of a whole screen, or waiting to
    // wrap after the last column).
    int cursorColumn = 0;
    int cursorRow = 0;
    if (previous == nullptr) {
        w.text("\033[0m\033[2J");
        pen.known = false;
    } else if (shift != 0) {
        // DL or IL on the top line moves every line below it.
        moveTo(w, 1, 1);
        w.text("\033[");
        int count = shift > 0 ? shift : -shift;
        if (count != 1) w.number(count);
        w.byte(shift > 0 ? 'M' : 'L');
        cursorColumn = 1;
        cursorRow = 1;
    } else {
        cursorColumn = clamp(previous->cursorColumn, 1, ScreenColumns);
        cursorRow = clamp(previous->cursorRow - firstRow + 1, 1, rows);
    }
    for (int row = 1; row <= rows; ++row) {
        int modelRow = firstRow + row - 1;
        const Cell* cells = model.cells[modelRow - 1];
        const Cell* shown = previous != nullptr && row + shift >= 1 && row + shift <= rows ? previous->cells[modelRow - 1]
                                                                                           : nullptr;
        for (int column = 1; column <= ScreenColumns; ++column) {
            const Cell& cell = cells[column - 1];
            if (shown != nullptr && sameCell(cell, shown[column - 1])) continue;
            if (cursorRow == row && cursorColumn != 0 && cursorColumn < column) {
                // A run of unchanged cells before this one: rewritten when
                // that is no longer than stepping over it.
                int gap = column - cursorColumn;
                int over = stepLength(gap) + setPen(nullptr, pen, cell.attribute);
                if (gap <= over && rewriteLength(cells + cursorColumn - 1, gap, pen, cell.attribute) <= over) {
                    for (int c = cursorColumn; c < column; ++c) {
                        setPen(&w, pen, cells[c - 1].attribute);
                        writeGlyph(w, cells[c - 1].character);
                    }
                } else {
                    step(w, gap, 'C');
                }
            } else if (cursorRow == row && cursorColumn > column &&
                       stepLength(cursorColumn - column) < moveLength(column, row)) {
                step(w, cursorColumn - column, 'D');
            } else if (cursorColumn != column || cursorRow != row) {
                moveTo(w, column, row);
            }
            setPen(&w, pen, cell.attribute);
            writeGlyph(w, cell.character);
            cursorColumn = column < ScreenColumns ? column + 1 : 0;
            cursorRow = row;
        }
    }
    // What the program writes next (the echo of a typed key) comes in the
    // model's current colours: the pen is left in them.
    if (out.length > 0) setPen(&w, pen, model.attribute);
    int targetColumn = clamp(model.cursorColumn, 1, ScreenColumns);
    int targetRow = clamp(model.cursorRow - firstRow + 1, 1, rows);
    if (targetColumn == cursorColumn && targetRow == cursorRow) return;
    if (targetRow == cursorRow && cursorColumn != 0) {
        int distance = targetColumn > cursorColumn ? targetColumn - cursorColumn : cursorColumn - targetColumn;
        if (stepLength(distance) < moveLength(targetColumn, targetRow)) {
            step(w, distance, targetColumn > cursorColumn ? 'C' : 'D');
            return;
        }
    }
    moveTo(w, targetColumn, targetRow);
}
