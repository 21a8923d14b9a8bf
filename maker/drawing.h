// Small drawing helpers of the maker's screens.
#pragma once

#include <string_view>

#include "common/bounded_text.h"
#include "common/cp437.h"

// The double line of the maker's boxes and bars.
inline constexpr std::string_view Horizontal = "═"_cp;

// `count` copies of the one-byte glyph `glyph`, written at the cursor.
void writeRun(std::string_view glyph, int count);
// `blanks` blanks, then `text`, then a line end.
void writeIndentedLine(int blanks, std::string_view text);
// `blanks` blanks, `left`, `width` "═", `right`, then a line end: the top
// or bottom edge of a box.
void writeBoxEdge(int blanks, std::string_view left, int width, std::string_view right);
// A blank and a line end.
void writeBlankLine();

// `text` with its "%1" as `value` (filledIn of common/messages.h): a
// translated sentence with a name or number in the place its language
// puts it. Cut at the capacity of a composed line.
NameText textWith(std::string_view text, std::string_view value);
// The same with a number.
NameText textWith(std::string_view text, long value);

// `blanks` blanks, "║", `text` with `leftPad` blanks before it and blanks
// after it up to `width` characters, "║", then a line end: a row inside a
// box whose edges writeBoxEdge draws with the same `width`. A text longer
// than the box is cut at its edge.
void writeBoxRow(int blanks, int width, int leftPad, std::string_view text);
// The inner width of a box that holds `text` with `margin` blanks on each
// side, never less than `least` (the width its Finnish text gives) and
// never more than `most` (what its row has room for).
int boxWidthFor(std::string_view text, int margin, int least, int most = 77);
