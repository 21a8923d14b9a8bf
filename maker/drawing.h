// Small drawing helpers of the maker's screens.
#pragma once

#include <string_view>

// `count` copies of the one-byte glyph `glyph`, written at the cursor.
void writeRun(std::string_view glyph, int count);
// `blanks` blanks, then `text`, then a line end.
void writeIndentedLine(int blanks, std::string_view text);
// `blanks` blanks, `left`, `width` "═", `right`, then a line end: the top
// or bottom edge of a box.
void writeBoxEdge(int blanks, std::string_view left, int width, std::string_view right);
// A blank and a line end.
void writeBlankLine();
