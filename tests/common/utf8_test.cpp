// The one UTF-8 decoder and encoder, and the code page 437 table that the
// screen, the keys and the tests' own expectations are built through.
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/cp437.h"
#include "tests/support/test_files.h"

namespace {

// The value lies above 0x10FFFF, the last code point, so no well-formed case can expect it by
// accident.
constexpr char32_t Malformed = 0xFFFFFFFF;

// The code point at the start of `bytes` when it is exactly one character;
// Malformed when the decoder refuses it.
char32_t decodeOne(std::string_view bytes) {
    std::size_t position = 0;
    char32_t cp = 0;
    if (!utf8Next(bytes, position, cp)) return Malformed;
    // An EXPECT does not stop the function, so a character that leaves bytes over is reported here
    // and its code point still reaches the caller's comparison.
    EXPECT_EQ(position, bytes.size()) << "the character should take all the bytes";
    return cp;
}

TEST(Utf8, DecodesWellFormedCharactersAndRefusesMalformedOnes) {
    struct Case {
        const char* what;
        std::string_view bytes;
        char32_t expected;
    };
    // The well-formed rows sit on both edges of each length. An overlong row holds a value that
    // fits in fewer bytes: C1 81 carries the bits 00001 and 000001, which is 0x41, 'A'. NUL needs
    // its explicit length, since a view made from a plain literal ends at the first zero byte.
    // "\xC3" "A" is split because A is a hex digit and would join the escape.
    const Case cases[] = {
        {"ASCII", "A", U'A'},
        {"NUL", std::string_view("\0", 1), 0},
        {"two bytes, least", "\xC2\x80", 0x80},
        {"two bytes, a umlaut", "\xC3\xA4", 0xE4},
        {"two bytes, most", "\xDF\xBF", 0x7FF},
        {"three bytes, least", "\xE0\xA0\x80", 0x800},
        {"three bytes, box line", "\xE2\x94\x80", 0x2500},
        {"three bytes, most", "\xEF\xBF\xBF", 0xFFFF},
        {"four bytes, least", "\xF0\x90\x80\x80", 0x10000},
        {"four bytes, emoji", "\xF0\x9F\x98\x80", 0x1F600},
        {"four bytes, most", "\xF4\x8F\xBF\xBF", 0x10FFFF},
        {"overlong NUL", "\xC0\x80", Malformed},
        {"overlong 'A' in two", "\xC1\x81", Malformed},
        {"overlong Ctrl-C in two", "\xC0\x83", Malformed},
        {"overlong '/' in three", "\xE0\x80\xAF", Malformed},
        {"overlong U+07FF in three", "\xE0\x9F\xBF", Malformed},
        {"overlong U+FFFF in four", "\xF0\x8F\xBF\xBF", Malformed},
        {"lone continuation 80", "\x80", Malformed},
        {"lone continuation BF", "\xBF", Malformed},
        {"two-byte lead cut by the end", "\xC3", Malformed},
        {"three-byte lead cut by the end", "\xE2\x94", Malformed},
        {"four-byte lead cut by the end", "\xF0\x9F\x98", Malformed},
        {"two-byte lead cut by ASCII", "\xC3" "A", Malformed},
        {"three-byte lead cut by a lead", "\xE2\xC3\xA4", Malformed},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", Malformed},
        {"byte FF", "\xFF", Malformed},
        {"surrogate", "\xED\xA0\x80", Malformed},
        {"above U+10FFFF", "\xF4\x90\x80\x80", Malformed},
        {"empty", "", Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeOne(c.bytes), c.expected);
    }
}

// Byte by byte: a byte that cuts a character short is not taken, so that
// it begins the next character.
TEST(Utf8, ACutCharacterGivesItsByteBackToBeginAnew) {
    // One decoder runs through the whole test, so each step depends on the state the steps before
    // it left.
    Utf8Decoder d;
    EXPECT_EQ(utf8Step(d, 0xE2), Utf8Step::More);
    EXPECT_EQ(utf8Step(d, 0x94), Utf8Step::More);
    EXPECT_EQ(utf8Step(d, 0xC3), Utf8Step::Cut);
    // The same C3 is offered a second time because Cut did not take it. It now leads C3 A4, whose
    // bits 00011 and 100100 make 0xE4.
    EXPECT_EQ(utf8Step(d, 0xC3), Utf8Step::More);
    EXPECT_EQ(utf8Step(d, 0xA4), Utf8Step::Done);
    EXPECT_EQ(d.codePoint, 0xE4u);
    EXPECT_EQ(utf8Step(d, 0xC3), Utf8Step::More);
    EXPECT_EQ(utf8Step(d, 'A'), Utf8Step::Cut);
    EXPECT_EQ(utf8Step(d, 'A'), Utf8Step::Done);
    EXPECT_EQ(d.codePoint, U'A');
    // With no character pending, a continuation byte is Invalid rather than Cut. It is not offered
    // again, and the 'B' after it decodes at once.
    EXPECT_EQ(utf8Step(d, 0x80), Utf8Step::Invalid);
    EXPECT_EQ(utf8Step(d, 'B'), Utf8Step::Done);
}

TEST(Utf8, EveryCodePointEncodesInItsShortestFormAndDecodesBack) {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are not characters and the decoder refuses them, so the round trip below
        // would fail on them.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        char bytes[4];
        std::size_t length = utf8Encode(cp, bytes);
        std::size_t shortest = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        // The length must be right before it bounds the view over the four-byte buffer. ASSERT
        // also ends the loop at the first bad code point instead of reporting up to a million.
        ASSERT_EQ(length, shortest) << std::hex << static_cast<unsigned>(cp);
        std::size_t position = 0;
        char32_t back = 0;
        ASSERT_TRUE(utf8Next(std::string_view(bytes, length), position, back)) << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(back, cp);
        ASSERT_EQ(position, length);
    }
}

// The table against the system's own: every byte but the control range is
// the character that iconv gives; bytes 0-31 and 127 are the PC's glyphs,
// where iconv gives the control characters.
TEST(Cp437Table, MatchesIconvAndItsInverse) {
    testing_support::TempDir dir;
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    testing_support::writeBytes(dir.path / "cp437", all);
    std::string command = "iconv -f CP437 -t UTF-8 '" + dir.file("cp437") + "' > '" + dir.file("utf8") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string converted = testing_support::readBytes(dir.path / "utf8");

    // This offset runs ahead of b once characters take more than one byte: it is 128 at byte 128,
    // whose character takes two, and so 130 at byte 129.
    std::size_t position = 0;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE("byte " + std::to_string(b));
        char32_t fromIconv = 0;
        // A failed decode would leave the offset out of step with b, making the later comparisons
        // meaningless, so the test stops.
        ASSERT_TRUE(utf8Next(converted, position, fromIconv));
        if (b < 32 || b == 127) {
            EXPECT_EQ(fromIconv, static_cast<char32_t>(b));
            char32_t glyph = Cp437ToUnicode[b];
            // Only byte 0 may show as a space; the others here need a glyph outside ASCII.
            EXPECT_TRUE(glyph == U' ' ? b == 0 : glyph > 0x7F) << "a control byte shows as a glyph";
            // The two directions differ here: code point 1 maps to byte 1, though the table shows
            // byte 1 as a glyph above 0x7F.
            EXPECT_EQ(unicodeToCp437(fromIconv), b) << "a control key or file byte stays itself";
        } else {
            EXPECT_EQ(Cp437ToUnicode[b], fromIconv);
            EXPECT_EQ(unicodeToCp437(fromIconv), b);
        }
    }
    // Bytes left over would mean that iconv wrote more than one character for some byte.
    EXPECT_EQ(position, converted.size());
}

}  // namespace
