// Unicode characters in code page 437, for the texts that come in from the
// field's formats: the byte of each character that the code page has, a
// close stand-in from a table for many that it lacks, and "?" for the rest.
#pragma once

#include <string_view>

#include "common/bounded_text.h"

struct Cp437Char {
    BoundedText<4> text;  // code page 437: the byte, a stand-in of up to four, or nothing
    bool exact = false;   // the character itself
};

// A printable character (U+0020 and up, but U+007F) as code page 437.
// Control characters get "?": what they stand for is the caller's.
Cp437Char cp437Char(char32_t codePoint);

// A combining mark (U+0300-U+036F) after a letter, as text decomposed into
// the letter and its accent carries an ä: the byte of the letter that the
// two make in code page 437, or 0 when the code page has none.
constexpr bool isCombiningMark(char32_t codePoint) { return codePoint >= 0x0300 && codePoint <= 0x036F; }
unsigned char composedCp437(char32_t base, char32_t mark);
