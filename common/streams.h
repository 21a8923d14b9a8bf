// Internal to the console layer: the standard-streams backend. Lines go
// out on standard output and come in from standard input, with no screen
// control. On a terminal, in any locale, no byte but CR and LF goes out as
// a control byte: the code page 437 bytes show as their glyphs (UTF-8 in a
// UTF-8 locale, "?" where the locale has none). Redirected, the output is
// UTF-8 in a UTF-8 locale and code page 437 bytes otherwise. Input comes as
// bytes; the console decodes whole lines. Like the other backends
// (terminal.h, scripted.h) it only reports what happened; the console
// decides what follows.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/key_decoder.h"

// Looks at standard output and the locale for what the bytes become there,
// and sets the SIGINT handler (a blocked read wakes up).
void streamsStart();
// The next byte of standard input (flush the output first): Character,
// End, Break (code 0: an interrupt signal; code 3: the byte 3 in the
// input), or Failed (errno tells why).
KeyEvent streamsReadKey();
// Buffers `bytes` for standard output; false when a full buffer could not
// be written (errno tells why; the buffer is emptied).
bool streamsWrite(std::string_view bytes);
// Writes a line of code page 437 text to standard error at once, shown
// by the same rules as standard output; a failure is not reported (the
// program is ending).
void streamsWriteError(std::string_view bytes);
// Writes out what is buffered; false (errno) when standard output failed.
bool streamsFlush();
// All of `bytes` to `fd`, again after an interrupted write; false (errno)
// when a write fails. The kit's few unbuffered writes (standard error, the
// command line's answers) go through it.
bool writeWhole(int fd, std::string_view bytes);
// The character set of the current LC_CTYPE locale is UTF-8.
bool isUtf8Locale();
// The bytes (up to 7, into `out`) of a code page 437 byte's glyph in the
// character set of the current LC_CTYPE locale, or "?" where the locale
// has none or would show it with a control byte; gives their number.
std::size_t localGlyphBytes(unsigned char byte, char* out);
// A SIGINT arrived since the start.
bool streamsBreakPending();
// The SIGINT handler back to the default; buffered bytes are dropped, so
// flush first.
void streamsStop();
