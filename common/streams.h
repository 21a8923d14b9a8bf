// Internal to the console layer: the standard-streams backend. Lines go
// out on standard output and come in from standard input, with no screen
// control. On a UTF-8 terminal the code page 437 bytes are shown and typed
// as their glyphs; redirected, the bytes pass as they are. Like the other
// backends (terminal.h, scripted.h) it only reports what happened; the
// console decides what follows.
#pragma once

#include <string_view>

#include "common/key_decoder.h"

// Looks whether standard input and output are UTF-8 terminals and sets the
// SIGINT handler (a blocked read wakes up).
void streamsStart();
// The next character of standard input (flush the output first): Character,
// End, Break (code 0: an interrupt signal; code 3: the byte 3 in the
// input), or Failed (errno tells why).
KeyEvent streamsReadKey();
// Buffers `bytes` for standard output; false when a full buffer could not
// be written (errno tells why; the buffer is emptied).
bool streamsWrite(std::string_view bytes);
// Writes out what is buffered; false (errno) when standard output failed.
bool streamsFlush();
// A SIGINT arrived since the start.
bool streamsBreakPending();
// The SIGINT handler back to the default; buffered bytes are dropped, so
// flush first.
void streamsStop();
