#include "common/number_word.h"

#include <cstdint>

DecimalText decimalText(long value) {
    char digits[24];
    std::size_t count = 0;
    unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    DecimalText text;
    if (value < 0) text.push('-');
    while (count > 0) text.push(digits[--count]);
    return text;
}

std::optional<std::int16_t> parseNumberWord(std::string_view word) {
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
        negative = word[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    std::size_t digits = 0;
    if (i < word.size() && word[i] == '$') {
        // Hexadecimal: at most 32 bits.
        for (++i; i < word.size(); ++i, ++digits) {
            char c = word[i];
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else return std::nullopt;
            value = value * 16 + d;
            if (value > 0xFFFFFFFFLL) return std::nullopt;
        }
        if (negative) value = -value;
    } else {
        // Decimal: the signed value must fit in 32 bits.
        for (; i < word.size(); ++i, ++digits) {
            char c = word[i];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
            if (value > 2147483648LL) return std::nullopt;
        }
        if (negative) value = -value;
        if (value > 2147483647LL) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    // The low 16 bits, read as a signed number.
    auto low = static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFFu);
    return static_cast<std::int16_t>(low);
}
