// UTF-8, the one decoder and encoder of the kit: the terminal's keys, the
// typed lines of the standard-streams console, the `_cp` literal and the
// screen glyphs all go through these functions.
//
// A code point is written in one to four bytes; the x bits, high to low,
// are the code point's bits:
//
//   code points          bytes  byte 1    byte 2    byte 3    byte 4
//   U+0000  - U+007F       1    0xxxxxxx
//   U+0080  - U+07FF       2    110xxxxx  10xxxxxx
//   U+0800  - U+FFFF       3    1110xxxx  10xxxxxx  10xxxxxx
//   U+10000 - U+10FFFF     4    11110xxx  10xxxxxx  10xxxxxx  10xxxxxx
//
// Malformed, and never a character:
//   - a continuation byte 10xxxxxx where a character should begin;
//   - a lead byte 11111xxx;
//   - a lead byte whose continuation bytes are cut short by another byte or
//     by the end of the text;
//   - a longer form than the code point needs (overlong: C0 80 for U+0000,
//     E0 81 81 for U+0041), which could smuggle a control byte past a check;
//   - the surrogates U+D800-U+DFFF and anything above U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

// A character being read byte by byte.
struct Utf8Decoder {
    char32_t codePoint = 0;
    unsigned char left = 0;    // continuation bytes still to come
    unsigned char length = 0;  // bytes of the whole sequence
};

enum class Utf8Step : unsigned char {
    More,     // the byte was taken; the character goes on
    Done,     // the byte ends a whole character: `codePoint`
    Invalid,  // the byte was taken and the character is malformed: dropped
    Cut,      // the byte cannot continue the open character, which is
              // dropped; the byte was not taken and begins anew
};

// Feeds one byte. After anything but More the decoder is ready for the
// next character.
constexpr Utf8Step utf8Step(Utf8Decoder& d, unsigned char byte) {
    if (d.left == 0) {
        d.length = 0;
        if (byte < 0x80) {
            d.codePoint = byte;
            d.length = 1;
            return Utf8Step::Done;
        }
        if ((byte & 0xE0) == 0xC0) {
            d.codePoint = byte & 0x1Fu;
            d.left = 1;
        } else if ((byte & 0xF0) == 0xE0) {
            d.codePoint = byte & 0x0Fu;
            d.left = 2;
        } else if ((byte & 0xF8) == 0xF0) {
            d.codePoint = byte & 0x07u;
            d.left = 3;
        } else {
            return Utf8Step::Invalid;  // a lone continuation byte or 11111xxx
        }
        d.length = static_cast<unsigned char>(d.left + 1);
        return Utf8Step::More;
    }
    if ((byte & 0xC0) != 0x80) {
        d.left = 0;
        return Utf8Step::Cut;
    }
    d.codePoint = (d.codePoint << 6) | (byte & 0x3Fu);
    if (--d.left > 0) return Utf8Step::More;
    char32_t cp = d.codePoint;
    constexpr char32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};  // by length
    if (cp < Least[d.length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Utf8Step::Invalid;
    return Utf8Step::Done;
}

// The character that starts at `text[position]`: sets `codePoint`, moves
// `position` past it and gives true; false (position unspecified) when the
// text is malformed there.
constexpr bool utf8Next(std::string_view text, std::size_t& position, char32_t& codePoint) {
    Utf8Decoder d;
    while (position < text.size()) {
        switch (utf8Step(d, static_cast<unsigned char>(text[position++]))) {
        case Utf8Step::More: continue;
        case Utf8Step::Done: codePoint = d.codePoint; return true;
        case Utf8Step::Invalid:
        case Utf8Step::Cut: return false;
        }
    }
    return false;  // no character, or one cut short by the end
}

// Whether a character may reach a terminal as it is: printable ASCII, or
// U+00A0 and up (never a C0 or C1 control character, nor DEL).
constexpr bool shownAsIs(char32_t codePoint) {
    return (codePoint >= 0x20 && codePoint < 0x7F) || codePoint >= 0xA0;
}

// Writes the bytes of `codePoint` (at most 0x10FFFF) to `out`, which has
// room for them (at most four); gives their number.
constexpr std::size_t utf8Encode(char32_t codePoint, char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}
