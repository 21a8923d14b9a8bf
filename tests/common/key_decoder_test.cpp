/*
 * Checks the decoder that turns keyboard bytes into key events, by feeding it byte strings and
 * comparing the events as text. Each string gets a decoder of its own whose state runs on from
 * byte to byte, so a byte may give no event or several. What is still unfinished is settled by the
 * timeout call, which the harness makes at a pause byte and at the end of the string.
 */
#include "common/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Events as text for readable comparisons: "a" for a printable character,
// "#13" for another character code, "E72" for an extended key, "^C" for
// Break; joined by blanks.
std::string describe(const std::vector<KeyEvent>& events) {
    std::string text;
    for (const KeyEvent& e : events) {
        if (!text.empty()) text += ' ';
        switch (e.kind) {
        case KeyEventKind::Character:
            // The blank (32) is written as a number because blanks separate the events: "b 1"
            // reads "b #32 1". Codes from 127 up are numbers too.
            if (e.code > 32 && e.code < 127) text += static_cast<char>(e.code);
            else text += "#" + std::to_string(e.code);
            break;
        case KeyEventKind::Extended: text += "E" + std::to_string(e.code); break;
        case KeyEventKind::Break: text += "^C"; break;
        case KeyEventKind::End: text += "END"; break;
        case KeyEventKind::Failed: text += "FAILED"; break;
        }
    }
    return text;
}

// Feeds the bytes one by one; `pause` marks where the input falls silent
// (the Esc timeout runs out).
constexpr char pause = '\x01';

std::string decode(const std::string& bytes, bool silenceAtEnd = true) {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;
    KeyEvent out[MaxDecodedKeys];
    auto timeout = [&] {
        // Silence matters only in the middle of a sequence; between whole keys a pause adds no
        // event.
        if (!keyDecoderAwaitsMore(decoder)) return;
        std::size_t n = decodeKeyTimeout(decoder, out);
        events.insert(events.end(), out, out + n);
    };
    for (char c : bytes) {
        // The pause byte is taken out here, so byte 1 itself can't be tested as a key.
        if (c == pause) {
            timeout();
            continue;
        }
        // Where char is signed, the cast makes 0xc3 arrive as 195 and not as a negative number.
        std::size_t n = decodeKeyByte(decoder, static_cast<unsigned char>(c), out);
        // The copy below ends at out + n, so a larger count would read past the array.
        EXPECT_LE(n, MaxDecodedKeys);
        events.insert(events.end(), out, out + n);
    }
    if (silenceAtEnd) timeout();
    return describe(events);
}

struct Case {
    const char* name;
    std::string bytes;
    const char* events;
};

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.events) << c.name;
}

// Broken UTF-8 costs only its own bytes: in "\xc3y" the lead byte is dropped and y still comes
// through. The case with a byte 0 gives its length, since a plain literal would end there.
TEST(KeyDecoder, TextAndControlKeys) {
    check({
        {"ascii", "Ab 1~", "A b #32 1 ~"},
        {"utf-8 to cp437", "\u00e4\u00f6\u00c5\u00e9\u00bd\u03b1\u2591", "#132 #148 #143 #130 #171 #224 #176"},
        {"no cp437 byte: dropped", "a\u20ac\U0001F600b\u263a", "a b"},
        {"nbsp", "\u00a0", "#255"},
        {"bad utf-8 dropped", "\xa4x\xc3y\xff" "z", "x y z"},
        {"overlong utf-8 dropped", "\xc1\x81q", "q"},
        {"backspace DEL and BS", "\x7f\x08", "#8 #8"},
        {"tab, ctrl-d, ctrl-f", "\t\x04\x06", "#9 #4 #6"},
        {"ctrl-z is a character", "\x1a", "#26"},
        {"nul dropped", std::string("a\0b", 3), "a b"},
        {"ctrl-c", "a\x03" "b", "a ^C b"},
    });
}

// Only an LF directly after a CR is swallowed, and only one: "\r\n\n" gives two Enters, and so
// does "\n\r".
TEST(KeyDecoder, EnterFromTerminalsAndPipes) {
    check({
        {"cr", "a\rb", "a #13 b"},
        {"lf", "a\nb", "a #13 b"},
        {"cr lf is one", "a\r\nb\r\n", "a #13 b #13"},
        {"two cr", "\r\r", "#13 #13"},
        {"two lf", "\n\n", "#13 #13"},
        {"lf cr", "\n\r", "#13 #13"},
        {"cr lf lf", "\r\n\n", "#13 #13"},
    });
}

// Different sequences for one key give the same code, and a modifier changes nothing: "\x1b[1;5A"
// is 72 just as "\x1b[A" is.
TEST(KeyDecoder, ExtendedKeys) {
    check({
        {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", "E72 E80 E77 E75"},
        {"application arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", "E72 E80 E77 E75"},
        {"home end", "\x1b[H\x1b[F\x1bOH\x1bOF", "E71 E79 E71 E79"},
        {"tilde keys", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~",
         "E71 E82 E83 E79 E73 E81 E71 E79"},
        {"f1-f4 ss3", "\x1bOP\x1bOQ\x1bOR\x1bOS", "E59 E60 E61 E62"},
        {"f1-f5 tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", "E59 E60 E61 E62 E63"},
        {"f6-f10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "E64 E65 E66 E67 E68"},
        {"linux console f1-f5", "\x1b[[A\x1b[[B\x1b[[E", "E59 E60 E63"},
        {"modifiers tolerated", "\x1b[1;5A\x1b[3;2~\x1b[1;2P\x1bO2Q\x1b[5;3~", "E72 E83 E59 E60 E73"},
        {"keys between text", "a\x1b[Db", "a E75 b"},
    });
}

// A dropped sequence is consumed up to its final byte, so the text after it is read normally.
// Sixteen parameter bytes still make a key (15 zeros and 3 give E83); with 17 the key is dropped,
// as in the arrow case with nine 1s and eight semicolons.
TEST(KeyDecoder, UnknownSequencesAreDropped) {
    check({
        {"f11 f12", "\x1b[23~\x1b[24~x", "x"},
        {"bracketed paste marker", "\x1b[200~hi\x1b[201~", "h i"},
        {"device attributes reply", "\x1b[?1;2cz", "z"},
        {"long parameters", "\x1b[99;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18~k", "k"},
        {"unknown ss3", "\x1bOxq", "q"},
        // More parameter bytes than the decoder keeps: consumed, dropped,
        // never read past the kept ones.
        {"17 digits", "\x1b[" + std::string(16, '0') + "1~k", "k"},
        {"50 zeros then 1", "\x1b[" + std::string(49, '0') + "1~k", "k"},
        {"50 zeros then 2", "\x1b[" + std::string(50, '0') + "2~k", "k"},
        {"50 zeros then 3", "\x1b[" + std::string(51, '0') + "3~k", "k"},
        {"16 digits still a key", "\x1b[" + std::string(15, '0') + "3~k", "E83 k"},
        {"many parameters of an arrow", "\x1b[1;1;1;1;1;1;1;1;1A" "k", "k"},
        {"many ss3 parameters", "\x1bO" + std::string(40, '1') + "Ak", "k"},
        {"control byte breaks a sequence off", "\x1b[1\x03" "a", "^C a"},
        {"esc restarts a sequence", "\x1b[1\x1b[A", "E72"},
    });
}

// An Esc that starts no sequence is given out late, together with the next key or at the timeout.
// Silence after "\x1b[" gives both characters as typed, but once parameters have come, as in
// "\x1b[1;5", the whole beginning is dropped.
TEST(KeyDecoder, LoneEscAfterSilence) {
    check({
        {"esc alone", "\x1b", "#27"},
        {"esc then silence then text", "\x1b\x01" "a", "#27 a"},
        {"esc esc", "\x1b\x1b", "#27 #27"},
        {"alt-key: esc and the key", "\x1b" "x", "#27 x"},
        {"esc then enter", "\x1b\r", "#27 #13"},
        {"esc [ typed alone", "\x1b[\x01" "A", "#27 [ A"},
        {"esc O typed alone", "\x1bO", "#27 O"},
        {"unfinished sequence given up", "\x1b[1;5\x01" "A", "A"},
        {"esc in utf-8", "\xc3\x1b\x01", "#27"},
    });
    // The waiting state is checked byte by byte: it holds after Esc and after '[', and ends with
    // 'A', which gives the one event.
    KeyDecoder decoder;
    KeyEvent out[MaxDecodedKeys];
    EXPECT_FALSE(keyDecoderAwaitsMore(decoder));
    decodeKeyByte(decoder, 27, out);
    EXPECT_TRUE(keyDecoderAwaitsMore(decoder));
    decodeKeyByte(decoder, '[', out);
    EXPECT_TRUE(keyDecoderAwaitsMore(decoder));
    EXPECT_EQ(decodeKeyByte(decoder, 'A', out), 1u);
    EXPECT_FALSE(keyDecoderAwaitsMore(decoder));
}

}  // namespace
