/*
 * Keeps a text screen in memory: bytes become cells at the cursor, and row changes go through
 * screenLineFeed, which scrolls at the bottom. The cells are indexed straight from the cursor, so
 * resetScreen must set a new model up first.
 */
#include "common/screen_model.h"

#include <cstring>

void resetScreen(ScreenModel& model) {
    // Set before the erase, which blanks the cells in this colour.
    model.attribute = 0x07;
    eraseScreen(model);
}

void eraseScreen(ScreenModel& model) {
    for (auto& row : model.cells)
        for (auto& cell : row) cell = Cell{' ', model.attribute};
    model.cursorColumn = 1;
    model.cursorRow = 1;
}

void scrollScreenUp(ScreenModel& model) {
    // Source and target overlap, which memmove allows.
    std::memmove(&model.cells[0][0], &model.cells[1][0], sizeof(Cell) * ScreenColumns * (ScreenRows - 1));
    for (auto& cell : model.cells[ScreenRows - 1]) cell = Cell{' ', model.attribute};
}

void screenLineFeed(ScreenModel& model) {
    if (model.cursorRow == ScreenRows) scrollScreenUp(model);
    else ++model.cursorRow;
}

void putScreenByte(ScreenModel& model, unsigned char byte) {
    switch (byte) {
    case 13: model.cursorColumn = 1; return;
    case 10: screenLineFeed(model); return;
    case 8:
        if (model.cursorColumn > 1) --model.cursorColumn;
        return;
    default: break;
    }
    model.cells[model.cursorRow - 1][model.cursorColumn - 1] = Cell{byte, model.attribute};
    // The wrap comes at once: a glyph put in column 80 of row 25 scrolls and ends up in row 24.
    if (++model.cursorColumn > ScreenColumns) {
        model.cursorColumn = 1;
        screenLineFeed(model);
    }
}

void eraseScreenBack(ScreenModel& model) {
    if (model.cursorColumn > 1) {
        --model.cursorColumn;
    } else if (model.cursorRow > 1) {
        --model.cursorRow;
        model.cursorColumn = ScreenColumns;
    } else {
        return;
    }
    model.cells[model.cursorRow - 1][model.cursorColumn - 1] = Cell{' ', model.attribute};
}
