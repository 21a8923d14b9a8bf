#include "common/key_decoder.h"

#include "common/cp437.h"
#include "common/scan_codes.h"

namespace {

KeyEvent character(unsigned char code) { return KeyEvent{KeyEventKind::Character, code}; }
KeyEvent extended(unsigned char code) { return KeyEvent{KeyEventKind::Extended, code}; }

// Scan code of a final letter shared by CSI and SS3 (ESC [ A, ESC O A);
// 0 when it names no key.
unsigned char letterKey(unsigned char final) {
    switch (final) {
    case 'A': return ScanUp;
    case 'B': return ScanDown;
    case 'C': return ScanRight;
    case 'D': return ScanLeft;
    case 'H': return ScanHome;
    case 'F': return ScanEnd;
    case 'P': return ScanF1;
    case 'Q': return ScanF1 + 1;
    case 'R': return ScanF1 + 2;
    case 'S': return ScanF1 + 3;
    default: return 0;
    }
}

// Scan code of ESC [ n ~.
unsigned char tildeKey(int n) {
    switch (n) {
    case 1: case 7: return ScanHome;
    case 2: return ScanInsert;
    case 3: return ScanDelete;
    case 4: case 8: return ScanEnd;
    case 5: return ScanPageUp;
    case 6: return ScanPageDown;
    case 11: case 12: case 13: case 14: case 15: return static_cast<unsigned char>(ScanF1 + n - 11);
    case 17: case 18: case 19: case 20: case 21: return static_cast<unsigned char>(ScanF1 + 5 + n - 17);
    default: return 0;
    }
}

// The first number of the parameters ("3;5" -> 3); -1 when there is none.
int firstParameter(const KeyDecoder& d) {
    int value = -1;
    for (std::size_t i = 0; i < d.parameterLength; ++i) {
        unsigned char c = d.parameters[i];
        if (c < '0' || c > '9') break;
        value = (value < 0 ? 0 : value * 10) + (c - '0');
        if (value > 1000) return -1;
    }
    return value;
}

// Parameter bytes past the array are counted, not kept (the count stops
// one past the array): a sequence that long names no key.
void keepParameter(KeyDecoder& d, unsigned char byte) {
    if (d.parameterLength < sizeof d.parameters) d.parameters[d.parameterLength] = byte;
    if (d.parameterLength <= sizeof d.parameters) ++d.parameterLength;
}

bool tooManyParameters(const KeyDecoder& d) { return d.parameterLength > sizeof d.parameters; }

std::size_t finishCsi(KeyDecoder& d, unsigned char final, KeyEvent out[]) {
    d.state = DecoderState::Ground;
    if (tooManyParameters(d)) return 0;  // consumed and dropped
    unsigned char scan = 0;
    if (final == '~') scan = tildeKey(firstParameter(d));
    else if (final == '[' && d.parameterLength == 0) {
        d.state = DecoderState::LinuxFunction;
        return 0;
    } else scan = letterKey(final);
    if (scan == 0) return 0;
    out[0] = extended(scan);
    return 1;
}

std::size_t ground(KeyDecoder& d, unsigned char byte, KeyEvent out[]) {
    bool afterCr = d.afterCr;
    d.afterCr = byte == 13;
    if (byte >= 0x80) {
        if (utf8Step(d.utf8, byte) == Utf8Step::More) d.state = DecoderState::Utf8;
        return 0;  // a lead byte, or one that cannot begin a character
    }
    switch (byte) {
    case 0: return 0;
    case 3: out[0] = KeyEvent{KeyEventKind::Break, 3}; return 1;
    case 10:
        if (afterCr) return 0;
        out[0] = character(13);
        return 1;
    case 27:
        d.state = DecoderState::Escape;
        return 0;
    case 127: out[0] = character(8); return 1;
    default: out[0] = character(byte); return 1;
    }
}

std::size_t utf8(KeyDecoder& d, unsigned char byte, KeyEvent out[]) {
    switch (utf8Step(d.utf8, byte)) {
    case Utf8Step::More: return 0;
    case Utf8Step::Cut:
        // The broken character is dropped, the byte starts anew.
        d.state = DecoderState::Ground;
        return ground(d, byte, out);
    case Utf8Step::Invalid: d.state = DecoderState::Ground; return 0;
    case Utf8Step::Done: break;
    }
    d.state = DecoderState::Ground;
    int code = unicodeToCp437(d.utf8.codePoint);
    if (code < 0x80) return 0;  // a control or ASCII code only comes as its own byte
    out[0] = character(static_cast<unsigned char>(code));
    return 1;
}

}  // namespace

std::size_t decodeKeyByte(KeyDecoder& d, unsigned char byte, KeyEvent out[MaxDecodedKeys]) {
    switch (d.state) {
    case DecoderState::Ground:
        return ground(d, byte, out);
    case DecoderState::Utf8:
        return utf8(d, byte, out);
    case DecoderState::Escape:
        d.parameterLength = 0;
        if (byte == '[') { d.state = DecoderState::Csi; return 0; }
        if (byte == 'O') { d.state = DecoderState::Ss3; return 0; }
        // Esc, then a key of its own (Alt and a key sends them together).
        d.state = DecoderState::Ground;
        out[0] = character(27);
        return 1 + ground(d, byte, out + 1);
    case DecoderState::Csi:
    case DecoderState::Ss3:
        if (byte >= 0x20 && byte <= 0x3F) {  // parameters and intermediates
            keepParameter(d, byte);
            return 0;
        }
        if (byte >= 0x40 && byte <= 0x7E) {
            if (d.state == DecoderState::Csi) return finishCsi(d, byte, out);
            d.state = DecoderState::Ground;
            if (tooManyParameters(d)) return 0;
            unsigned char scan = letterKey(byte);
            if (scan != 0) { out[0] = extended(scan); return 1; }
            if (byte == 'M') { out[0] = character(13); return 1; }  // keypad Enter
            return 0;
        }
        // A control byte breaks the sequence off; it counts on its own.
        d.state = DecoderState::Ground;
        return ground(d, byte, out);
    case DecoderState::LinuxFunction:
        d.state = DecoderState::Ground;
        if (byte >= 'A' && byte <= 'E') {
            out[0] = extended(static_cast<unsigned char>(ScanF1 + byte - 'A'));
            return 1;
        }
        if (byte < 0x20 || byte == 127) return ground(d, byte, out);
        return 0;
    }
    return 0;
}

bool keyDecoderAwaitsMore(const KeyDecoder& d) {
    return d.state == DecoderState::Escape || d.state == DecoderState::Csi || d.state == DecoderState::Ss3 ||
           d.state == DecoderState::LinuxFunction;
}

std::size_t decodeKeyTimeout(KeyDecoder& d, KeyEvent out[MaxDecodedKeys]) {
    DecoderState state = d.state;
    std::size_t parameters = d.parameterLength;
    if (state == DecoderState::Utf8) return 0;  // a character may still be on its way
    d.state = DecoderState::Ground;
    if (state == DecoderState::Escape) {
        out[0] = character(27);
        return 1;
    }
    // Esc and '[' or 'O' typed on their own (no more came): give them back.
    if ((state == DecoderState::Csi || state == DecoderState::Ss3) && parameters == 0) {
        out[0] = character(27);
        out[1] = character(state == DecoderState::Csi ? '[' : 'O');
        return 2;
    }
    return 0;
}
