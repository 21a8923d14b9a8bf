/*
 * Converts between integers and their text. parseNumberWord and numberWordValue share
 * scanNumberWord, which checks the syntax and saturates the magnitude; the first then applies the
 * 32-bit limits and keeps 16 bits, the second returns the scanned value as it is. plainDecimal has
 * its own narrower syntax and does not use the scan.
 */
#include "common/number_word.h"

#include <cstdint>
#include <cstring>

DecimalText decimalText(long value) {
    // The digits from the end of a buffer, the sign in front; one copy.
    char digits[24];
    char* start = digits + sizeof digits;
    // Negating as unsigned keeps the most negative long defined, where -value would overflow.
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // The body runs once even for 0, which so gives "0" and not an empty text.
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--start = '-';
    DecimalText text;
    text.length = static_cast<std::size_t>(digits + sizeof digits - start);
    std::memcpy(text.chars, start, text.length);
    return text;
}

namespace {

struct WordValue {
    std::int64_t value;  // the magnitude saturates at NumberBeyond32Bits
    bool hexadecimal;
};

std::optional<WordValue> scanNumberWord(std::string_view word) {
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
        negative = word[i] == '-';
        ++i;
    }
    bool hexadecimal = i < word.size() && word[i] == '$';
    if (hexadecimal) ++i;
    const int base = hexadecimal ? 16 : 10;
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    for (; i < word.size(); ++i, ++digits) {
        char c = word[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hexadecimal && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else if (hexadecimal && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return std::nullopt;
        magnitude = magnitude * base + d;
        // Clamping after each digit bounds the next product, so a word of any length stays far
        // inside 64 bits.
        if (magnitude > NumberBeyond32Bits) magnitude = NumberBeyond32Bits;
    }
    // Catches the empty word, a lone sign and a lone "$".
    if (digits == 0) return std::nullopt;
    return WordValue{.value = negative ? -magnitude : magnitude, .hexadecimal = hexadecimal};
}

}  // namespace

std::optional<std::int16_t> parseNumberWord(std::string_view word) {
    // The usual word, a plain decimal of up to nine digits, in one pass: it
    // is within 32 bits whatever its digits.
    if (!word.empty() && word.size() <= 9) {
        std::uint32_t plain = 0;
        std::size_t i = 0;
        for (; i < word.size(); ++i) {
            unsigned digit = static_cast<unsigned char>(word[i]) - unsigned{'0'};
            // A character below '0' wraps to a large unsigned value, so one test finds every
            // non-digit; the full scan then decides about signs and "$".
            if (digit > 9) break;
            plain = plain * 10 + digit;
        }
        // 40000 gives -25536, and 70000 (0x11170) gives 0x1170, which is 4464.
        if (i == word.size()) return static_cast<std::int16_t>(static_cast<std::uint16_t>(plain & 0xFFFFu));
    }
    std::optional<WordValue> scanned = scanNumberWord(word);
    if (!scanned) return std::nullopt;
    std::int64_t value = scanned->value;
    // Hexadecimal: at most 32 bits; decimal: the signed value in 32 bits.
    if (scanned->hexadecimal ? (value > 0xFFFFFFFFLL || value < -0xFFFFFFFFLL)
                             : (value > 2147483647LL || value < -2147483648LL))
        return std::nullopt;
    // The low 16 bits, read as a signed number.
    auto low = static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFFu);
    // Both "-1" and "$FFFF" leave 0xFFFF here and give -1.
    return static_cast<std::int16_t>(low);
}

std::optional<std::int64_t> numberWordValue(std::string_view word) {
    std::optional<WordValue> scanned = scanNumberWord(word);
    if (!scanned) return std::nullopt;
    return scanned->value;
}

bool plainDecimal(std::string_view text, long& value) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty() || text.size() > 9) return false;
    // From here on a false result can leave part of the number in `value`; the earlier return
    // leaves it untouched.
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    return true;
}
