// A small terminal for the renderer's frames: enough of xterm to follow
// what the renderer sends (CUP, CUF, CUB, SGR, ED 2, DL, IL and UTF-8
// text), and strict about everything else, so that a frame applied to it
// must give the model back. Its window has 25 rows, or as many as `rows`
// says (a window of 24 shows a view of the model). Lines that DL and IL
// bring in take the pen's background, as xterm's do. Used by the
// renderer's tests and its fuzz target.
#pragma once

#include <algorithm>
#include <string>

#include "common/ansi_renderer.h"
#include "common/cp437.h"
#include "common/screen_model.h"

namespace testing_support {

struct VirtualTerminal {
    struct Glyph {
        char32_t codePoint = U' ';
        int sgrForeground = 39;
        int sgrBackground = 49;
        bool blink = false;
    };
    Glyph cells[ScreenRows][ScreenColumns];
    int rows = ScreenRows;  // the window's
    int row = 1, column = 1;
    bool pendingWrap = false;
    Glyph pen;
    std::string failure;

    void sgr(const std::string& parameters) {
        std::size_t start = 0;
        for (;;) {
            std::size_t end = parameters.find(';', start);
            int v = std::stoi(parameters.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (v == 0) pen = Glyph{};
            else if (v == 5) pen.blink = true;
            else if (v == 25) pen.blink = false;
            else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) pen.sgrForeground = v;
            else if (v >= 40 && v <= 47) pen.sgrBackground = v;
            else failure = "SGR " + std::to_string(v);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }

    void apply(const std::string& bytes) {
        std::size_t i = 0;
        while (i < bytes.size() && failure.empty()) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 27) {
                if (i + 1 >= bytes.size() || bytes[i + 1] != '[') { failure = "lone ESC"; return; }
                std::size_t end = i + 2;
                while (end < bytes.size() && (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9'))) ++end;
                if (end >= bytes.size()) { failure = "cut sequence"; return; }
                std::string parameters = bytes.substr(i + 2, end - i - 2);
                char final = bytes[end];
                if (final == 'H') {
                    std::size_t semicolon = parameters.find(';');
                    row = std::stoi(parameters.substr(0, semicolon));
                    column = std::stoi(parameters.substr(semicolon + 1));
                    pendingWrap = false;
                    if (row < 1 || row > rows || column < 1 || column > ScreenColumns) {
                        failure = "move off the window";
                        return;
                    }
                } else if (final == 'C' || final == 'D') {
                    int count = parameters.empty() ? 1 : std::stoi(parameters);
                    if (pendingWrap) { failure = "step while waiting to wrap"; return; }
                    column = final == 'C' ? std::min(column + count, ScreenColumns) : std::max(column - count, 1);
                } else if (final == 'm') {
                    sgr(parameters);
                } else if (final == 'J' && parameters == "2") {
                    for (auto& r : cells)
                        for (auto& c : r) c = Glyph{U' ', 39, pen.sgrBackground, false};
                } else if (final == 'M' || final == 'L') {
                    // The lines from the cursor's down to the window's last
                    // move up (DL) or down (IL) by the count; the cursor
                    // goes to column 1.
                    int count = std::min(parameters.empty() ? 1 : std::stoi(parameters), rows - row + 1);
                    for (int k = 0; k < count; ++k) {
                        if (final == 'M') {
                            for (int r = row; r < rows; ++r) std::copy_n(cells[r], ScreenColumns, cells[r - 1]);
                        } else {
                            for (int r = rows; r > row; --r) std::copy_n(cells[r - 2], ScreenColumns, cells[r - 1]);
                        }
                        for (auto& c : cells[final == 'M' ? rows - 1 : row - 1]) c = Glyph{U' ', 39, pen.sgrBackground, false};
                    }
                    column = 1;
                    pendingWrap = false;
                } else {
                    failure = "sequence " + parameters + final;
                }
                i = end + 1;
                continue;
            }
            if (b < 0x20 || b == 0x7F) { failure = "control byte " + std::to_string(b); return; }
            char32_t cp = b;
            std::size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : 3;
            if (extra > 0) cp = b & (0x3F >> extra);
            for (std::size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
            i += extra + 1;
            if (pendingWrap) {
                failure = "text relies on wrapping past the last column";
                return;
            }
            Glyph g = pen;
            g.codePoint = cp;
            cells[row - 1][column - 1] = g;
            if (column == ScreenColumns) pendingWrap = true;
            else ++column;
        }
    }

    // The glyph's colours are those of the PC attribute.
    static bool hasColours(const Glyph& g, unsigned char attribute) {
        int fg = attributeForeground(attribute);
        return g.sgrForeground == (fg & 8 ? 90 : 30) + ansiColour(fg) &&
               g.sgrBackground == 40 + ansiColour(attributeBackground(attribute)) && g.blink == attributeBlink(attribute);
    }

    // Mismatch with the model's rows in `view` (the whole model unless
    // told), or empty.
    std::string differenceFrom(const ScreenModel& m, ScreenView view = {}) const {
        if (!failure.empty()) return failure;
        if (view.rows != rows) return "a view of " + std::to_string(view.rows) + " rows";
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < ScreenColumns; ++c) {
                const Cell& cell = m.cells[view.firstRow - 1 + r][c];
                const Glyph& g = cells[r][c];
                char32_t expected = cell.character == 255 ? U' ' : Cp437ToUnicode[cell.character];
                if (g.codePoint != expected || !hasColours(g, cell.attribute))
                    return "cell " + std::to_string(c + 1) + "," + std::to_string(view.firstRow + r);
            }
        if (row != m.cursorRow - view.firstRow + 1 || column != m.cursorColumn || pendingWrap) return "cursor";
        return {};
    }
};

}  // namespace testing_support
