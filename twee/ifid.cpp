/*
 * Turns a namespace and a name into a version 5 UUID in upper-case text. nameBasedUuid joins the
 * two and hashes them with sha1, which pads the message and feeds it to sha1Block in blocks of 64
 * bytes, in order, because each block builds on the state left by the one before. Nothing is kept
 * between calls, so equal input gives an equal id.
 */
#include "twee/ifid.h"

#include <cstdint>

namespace {

// bits must be 1 to 31: with 0 the right shift would be by 32, which is undefined for this type.
constexpr std::uint32_t rotateLeft(std::uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

void sha1Block(std::uint32_t (&state)[5], const unsigned char* block) {
    std::uint32_t w[80];
    // The bytes are joined with the highest first, whatever the byte order of the machine.
    for (int i = 0; i < 16; ++i)
        w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 | static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 8 | static_cast<std::uint32_t>(block[4 * i + 3]);
    for (int i = 16; i < 80; ++i) w[i] = rotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        std::uint32_t next = rotateLeft(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotateLeft(b, 30);
        b = a;
        a = next;
    }
    // Added to the old state, not stored over it, which chains the blocks; the sums wrap at 32
    // bits as SHA-1 requires.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

}  // namespace

void sha1(std::string_view bytes, unsigned char (&digest)[20]) {
    std::uint32_t state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::size_t whole = bytes.size() / 64 * 64;
    for (std::size_t at = 0; at < whole; at += 64)
        sha1Block(state, reinterpret_cast<const unsigned char*>(bytes.data()) + at);
    // The last bytes, the 1 bit, zeros and the length in bits.
    unsigned char tail[128] = {};
    std::size_t rest = bytes.size() - whole;
    for (std::size_t i = 0; i < rest; ++i) tail[i] = static_cast<unsigned char>(bytes[whole + i]);
    tail[rest] = 0x80;
    // The 9 is the 0x80 byte and the eight length bytes. A rest of 55 still fits one block of 64;
    // a rest of 56 needs 65 bytes and so takes two.
    std::size_t tailLength = rest + 9 <= 64 ? 64 : 128;
    std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) tail[tailLength - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t at = 0; at < tailLength; at += 64) sha1Block(state, tail + at);
    for (int i = 0; i < 20; ++i) digest[i] = static_cast<unsigned char>(state[i / 4] >> (24 - 8 * (i % 4)));
}

IfidText nameBasedUuid(const unsigned char (&nameSpace)[16], std::string_view name) {
    // SHA-1 of the namespace's bytes and the name.
    BoundedText<16 + 8192> input;
    // The room for the name matches the 8192 bytes that gameIfid allows; raise both together.
    input.assign(std::string_view(reinterpret_cast<const char*>(nameSpace), 16));
    input.append(name);
    unsigned char digest[20];
    sha1(input.view(), digest);
    // Only the upper four bits change: 0xAB becomes 0x5B.
    digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x50);  // version 5
    digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);  // the variant of RFC 9562
    IfidText text;
    constexpr char Hex[] = "0123456789ABCDEF";
    // Only the first 16 of the 20 digest bytes are used, in groups of 8, 4, 4, 4 and 12 digits.
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push('-');
        text.push(Hex[digest[i] >> 4]);
        text.push(Hex[digest[i] & 15]);
    }
    return text;
}
