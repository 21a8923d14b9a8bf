// The terminal's bytes as key events. Pure: bytes in, events out.
//
// Text is UTF-8 (common/utf8.h), taken as code page 437 (malformed bytes
// and characters that code page 437 lacks are dropped); DEL (127) from the
// Backspace key is 8; CR, LF and a CR LF pair are one Enter (13); byte 3 is
// Break. The CSI and SS3 sequences of xterm-compatible terminals (and the
// Linux console's F1-F5) become extended keys with the PC scan codes;
// modifiers are ignored and unknown sequences are consumed to their final
// byte and dropped, as is a sequence with more parameter bytes than the
// decoder keeps (16). A lone
// Esc cannot be told from the start of a sequence by its byte alone: while
// `keyDecoderAwaitsMore` is true, the caller waits a short time
// (`EscTimeoutMilliseconds`) for a further byte and, when none comes, calls
// `decodeKeyTimeout`, which gives the Esc as the character 27.
#pragma once

#include <cstddef>

#include "common/utf8.h"

// What one read of keys gave: the decoder's events, and the console
// backends' answers to a read.
enum class KeyEventKind : unsigned char {
    Character,  // code: the code page 437 byte
    Extended,   // code: the PC scan code
    Break,      // Ctrl-C; code: 3 when typed among the keys, 0 for an
                // interrupt signal (on a terminal in its own line mode,
                // the driver has shown "^C" then)
    End,        // the input has ended
    Failed,     // a backend's read failed; errno tells why (the decoder
                // never gives it)
};
struct KeyEvent { KeyEventKind kind; unsigned char code; };

constexpr int EscTimeoutMilliseconds = 50;
// Most events that one call gives.
constexpr std::size_t MaxDecodedKeys = 3;

enum class DecoderState : unsigned char { Ground, Utf8, Escape, Csi, Ss3, LinuxFunction };

struct KeyDecoder {
    DecoderState state = DecoderState::Ground;
    bool afterCr = false;          // the last byte was a CR (an LF right after it is dropped)
    Utf8Decoder utf8{};            // the character being read (state Utf8)
    unsigned char parameters[16] = {};  // CSI / SS3 parameter bytes (the first ones)
    std::size_t parameterLength = 0;    // at most one more than the array holds
};

// Feeds one byte; writes the finished events to `out` and gives their number.
std::size_t decodeKeyByte(KeyDecoder& decoder, unsigned char byte, KeyEvent out[MaxDecodedKeys]);
// An Esc sequence is open: the next byte decides what it is.
bool keyDecoderAwaitsMore(const KeyDecoder& decoder);
// No further byte came (or the input ended): an open Esc is the key Esc,
// an unfinished sequence is given up.
std::size_t decodeKeyTimeout(KeyDecoder& decoder, KeyEvent out[MaxDecodedKeys]);
