// The model of the PC's colour text screen: 80x25 cells of a code page 437
// byte and a PC attribute, the cursor and the current colours. Pure: the
// console writes into it, the terminal backend draws it, tests read it.
#pragma once

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

struct Cell {
    unsigned char character;  // code page 437 byte
    unsigned char attribute;  // PC attribute: bits 0-3 fg, 4-6 bg, 7 blink
};

struct ScreenModel {
    Cell cells[ScreenRows][ScreenColumns];
    int cursorColumn;  // 1-based
    int cursorRow;     // 1-based
    unsigned char attribute;  // current colours
};

constexpr int attributeForeground(unsigned char a) { return a & 0x0F; }
constexpr int attributeBackground(unsigned char a) { return (a >> 4) & 0x07; }
constexpr bool attributeBlink(unsigned char a) { return (a & 0x80) != 0; }

// Light grey on black, all blank, the cursor at (1,1).
void resetScreen(ScreenModel& model);
// All blank in the current colours, the cursor at (1,1).
void eraseScreen(ScreenModel& model);
// Writes one byte at the cursor in the current colours: CR to column 1, LF
// down a row, BS back a column (not past column 1); any other byte is a
// glyph. Past column 80 the cursor goes on at column 1 of the next row.
void putScreenByte(ScreenModel& model, unsigned char byte);
// Down a row; from the last row the screen scrolls up.
void screenLineFeed(ScreenModel& model);
// Every row up one, the new last row blank in the current colours.
void scrollScreenUp(ScreenModel& model);
// The line editor's erase: the cursor back one cell (from column 1 onto the
// end of the row above; at (1,1) nothing happens), that cell blanked.
void eraseScreenBack(ScreenModel& model);
