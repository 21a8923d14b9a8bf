// The number syntax shared by place-file targets and typed numbers: an
// optional sign, then decimal digits or "$" and hex digits, formed in 32
// bits, low 16 bits kept as a signed value.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/bounded_text.h"

using DecimalText = BoundedText<24>;

// A whole number in decimal: no leading zeros or blanks, "-" in front of a
// negative one.
DecimalText decimalText(long value);

// A plain decimal number that fills `text` whole: an optional "-" and 1-9
// digits (no blank, no "+", no "$"); false for anything else.
bool plainDecimal(std::string_view text, long& value);

// The value of a whole word, or nothing when the word is not a number
// (empty, a lone sign, trailing characters, out of the 32-bit range).
std::optional<std::int16_t> parseNumberWord(std::string_view word);

// The whole value of a word in the same syntax, neither cut to 16 bits nor
// bound to 32: a magnitude beyond 32 bits stays at NumberBeyond32Bits (with
// its sign). Nothing when the word is not a number.
constexpr std::int64_t NumberBeyond32Bits = 0x100000000LL;
std::optional<std::int64_t> numberWordValue(std::string_view word);
