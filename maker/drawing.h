// Small drawing helpers of the maker's screens.
#pragma once

#include <string_view>

// `count` copies of the one-byte glyph `glyph`, written at the cursor.
void writeRun(std::string_view glyph, int count);
// `blanks` blanks, then `text`, then a line end.
void writeIndentedLine(int blanks, std::string_view text);
// A blank and a line end.
void writeBlankLine();
