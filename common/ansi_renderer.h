// Frames of ANSI bytes for the screen model: what a terminal must be sent
// to change from the last frame to the model. Pure: no terminal involved.
//
// The terminal's colours after each frame are remembered (TerminalPen), so
// a frame changes colours (SGR) only where a cell needs others than the
// terminal has, and then only the parts that differ; a frame that sent
// anything leaves them in the model's current colours, those of the echo
// that comes next. The cursor is where
// the last frame left it (the model's cursor); a frame moves it only where
// a changed run of cells starts elsewhere: along the row (CUF, CUB) or to
// a place (CUP), whichever is shorter, and a short run of unchanged cells
// between changed ones is written again when that costs no more than
// stepping over it. Each cell goes out as the UTF-8 glyph of its code page
// 437 byte, so that no control byte from the model ever reaches the
// terminal. A frame ends with the terminal cursor at the model's cursor. A
// whole-screen frame starts by clearing the terminal and draws every cell
// from the top left corner.
//
// A window one row short of the screen shows 24 of its rows (a ScreenView):
// rows 1-24 while the cursor is above row 25, rows 2-25 when it is there,
// so that the row being typed on is always in view. When the rows in view
// change, the frame moves the rows that stay with a line deletion (DL) or
// insertion (IL) at the top and draws the uncovered row whole.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/screen_model.h"

// Room for the largest frame: every cell with a cursor move, a full colour
// change and a three-byte glyph.
constexpr std::size_t FrameCapacity = 32 * ScreenRows * ScreenColumns + 64;

struct Frame {
    char bytes[FrameCapacity];
    std::size_t length;
    std::string_view view() const { return std::string_view(bytes, length); }
};

// The terminal's colours (the pen) as the frames sent so far left them;
// not known at the start. A whole-screen frame begins from a reset pen.
struct TerminalPen {
    bool known = false;
    unsigned char attribute = 0;  // PC attribute
};

// The rows of the model that a window shows, from its top row down: model
// rows `firstRow` to `firstRow + rows - 1`. The whole screen by default.
struct ScreenView {
    int firstRow = 1;
    int rows = ScreenRows;
};

// The fewest rows a window may have for the screen.
constexpr int SmallestWindowRows = ScreenRows - 1;

// What a window of `windowRows` rows shows of the screen to keep `row` in
// view: the whole screen when it has room for it; otherwise its top rows,
// or the rows down to `row` when that is below them.
ScreenView windowViewTo(int row, int windowRows);
// The view that keeps the model's cursor row in view.
inline ScreenView windowView(const ScreenModel& model, int windowRows) {
    return windowViewTo(model.cursorRow, windowRows);
}

// The bytes that turn a terminal showing `previous` in `previousView`, with
// its pen in `pen`, into one showing `model` in `view`; `pen` is then the
// terminal's pen after them. `previous` null (or a view of another height):
// the whole screen. Nothing changed: an empty frame.
void renderFrame(const ScreenModel* previous, ScreenView previousView, const ScreenModel& model, ScreenView view,
                 TerminalPen& pen, Frame& out);
// The same on a window that shows the whole screen.
inline void renderFrame(const ScreenModel* previous, const ScreenModel& model, TerminalPen& pen, Frame& out) {
    renderFrame(previous, ScreenView{}, model, ScreenView{}, pen, out);
}
// The same for a terminal whose colours are not known.
inline void renderFrame(const ScreenModel* previous, const ScreenModel& model, Frame& out) {
    TerminalPen pen;
    renderFrame(previous, model, pen, out);
}

// The ANSI colour number (0-7) of a PC colour's low three bits.
constexpr int ansiColour(int pcColour) {
    return (pcColour & 2) | ((pcColour & 1) << 2) | ((pcColour & 4) >> 2);
}
