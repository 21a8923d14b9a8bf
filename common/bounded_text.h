// Fixed-capacity texts. Every text of the system has a capacity fixed at
// compile time; a longer value is cut to the capacity, never refused.
// Bytes are code page 437.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

template <std::size_t Capacity>
struct BoundedText {
    static constexpr std::size_t capacity = Capacity;

    char chars[Capacity];  // only the first `length` are ever read
    std::size_t length = 0;

    constexpr std::string_view view() const { return std::string_view(chars, length); }
    constexpr std::size_t size() const { return length; }
    constexpr bool empty() const { return length == 0; }
    constexpr unsigned char at(std::size_t i) const { return static_cast<unsigned char>(chars[i]); }

    constexpr void clear() { length = 0; }
    constexpr void assign(std::string_view text) {
        length = 0;
        append(text);
    }
    constexpr void append(std::string_view text) {
        std::size_t count = text.size() < Capacity - length ? text.size() : Capacity - length;
        // move, not copy: `text` may be this text's own characters.
        std::char_traits<char>::move(chars + length, text.data(), count);
        length += count;
    }
    constexpr void push(char c) {
        if (length < Capacity) chars[length++] = c;
    }
    constexpr void cut(std::size_t newLength) {
        if (newLength < length) length = newLength;
    }

    friend constexpr bool operator==(const BoundedText& a, std::string_view b) { return a.view() == b; }
    template <std::size_t Other>
    friend constexpr bool operator==(const BoundedText& a, const BoundedText<Other>& b) {
        return a.view() == b.view();
    }
};

template <std::size_t Capacity>
constexpr BoundedText<Capacity> makeText(std::string_view text) {
    BoundedText<Capacity> result;
    result.assign(text);
    return result;
}

// Appends `count` copies of `piece` (cut at the capacity).
template <std::size_t Capacity>
constexpr void appendRepeated(BoundedText<Capacity>& text, std::string_view piece, int count) {
    if (piece.size() == 1 && count > 0) {
        // One character: filled in one go.
        std::size_t room = Capacity - text.length;
        std::size_t filled = static_cast<std::size_t>(count) < room ? static_cast<std::size_t>(count) : room;
        std::char_traits<char>::assign(text.chars + text.length, filled, piece[0]);
        text.length += filled;
        return;
    }
    for (int i = 0; i < count; ++i) text.append(piece);
}

// The upper-case form of a key or character: only the letters a to z
// change.
constexpr unsigned char upperCaseLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Eight bytes of a text read as one word, the first byte the lowest (on
// any machine), for scans that look at a word at a time. In the masks below
// the high bit of a byte is set for every byte that matches and can be set
// for a byte above one that matches, never below: a mask is zero exactly
// when no byte matches, and its lowest set bit marks the first that does.
constexpr std::uint64_t WordOnes = 0x0101010101010101u;
constexpr std::uint64_t WordHighs = 0x8080808080808080u;

inline std::uint64_t loadWord(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}
// The bytes below `limit` (at most 128).
constexpr std::uint64_t wordBytesBelow(std::uint64_t word, unsigned char limit) {
    return (word - WordOnes * limit) & ~word & WordHighs;
}
// The bytes equal to `c`.
constexpr std::uint64_t wordBytesEqual(std::uint64_t word, unsigned char c) {
    return wordBytesBelow(word ^ (WordOnes * c), 1);
}
// The index of the first byte that a nonzero mask marks.
constexpr std::size_t firstMarkedByte(std::uint64_t mask) {
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

// The index of the first byte from `from` on that is a control character
// (below 32) or is `a` or `b`; the length of the text when none is.
// Sixteen bytes at a time where there is SSE2, then eight, then one.
inline std::size_t findControlOr(std::string_view text, std::size_t from, char a, char b) {
#if defined(__SSE2__)
    const __m128i controls = _mm_set1_epi8(31);
    const __m128i first = _mm_set1_epi8(a);
    const __m128i second = _mm_set1_epi8(b);
    for (; text.size() - from >= 16; from += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(chunk, controls), chunk),
                                          _mm_or_si128(_mm_cmpeq_epi8(chunk, first), _mm_cmpeq_epi8(chunk, second)));
        if (const auto bits = static_cast<unsigned>(_mm_movemask_epi8(hits)); bits != 0)
            return from + static_cast<std::size_t>(std::countr_zero(bits));
    }
#endif
    const auto ua = static_cast<unsigned char>(a);
    const auto ub = static_cast<unsigned char>(b);
    for (; text.size() - from >= 8; from += 8) {
        const std::uint64_t word = loadWord(text.data() + from);
        const std::uint64_t hits = wordBytesBelow(word, 32) | wordBytesEqual(word, ua) | wordBytesEqual(word, ub);
        if (hits != 0) return from + firstMarkedByte(hits);
    }
    for (; from < text.size(); ++from) {
        const auto c = static_cast<unsigned char>(text[from]);
        if (c < 32 || c == ua || c == ub) break;
    }
    return from;
}

constexpr std::size_t LineCapacity = 80;  // place lines
constexpr std::size_t NameCapacity = 255; // names and composed output lines

using LineText = BoundedText<LineCapacity>;
using NameText = BoundedText<NameCapacity>;
