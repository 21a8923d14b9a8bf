// Frames of ANSI bytes for the screen model: what a terminal must be sent
// to change from the last frame to the model. Pure: no terminal involved.
//
// A frame moves the cursor (CUP) only where a changed run of cells starts,
// changes colours (SGR) only where they differ from the cell before, and
// writes each cell as the UTF-8 glyph of its code page 437 byte, so that no
// control byte from the model ever reaches the terminal. It ends with the
// terminal cursor at the model's cursor. A whole-screen frame starts by
// clearing the terminal and draws every cell from the top left corner.
//
// PC colours map to the 16 ANSI colours with red and blue swapped
// (PC 1 blue -> ANSI 4, PC 4 red -> ANSI 1): foreground 0-7 -> SGR 30-37,
// 8-15 -> SGR 90-97, background -> SGR 40-47, blink -> SGR 5.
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

// The bytes that turn a terminal showing `previous` into `model`;
// `previous` null: the whole screen. Nothing changed: an empty frame.
void renderFrame(const ScreenModel* previous, const ScreenModel& model, Frame& out);

// The ANSI colour number (0-7) of a PC colour's low three bits.
constexpr int ansiColour(int pcColour) {
    return (pcColour & 2) | ((pcColour & 1) << 2) | ((pcColour & 4) >> 2);
}
