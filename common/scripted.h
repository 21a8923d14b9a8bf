// Internal to the console layer: the scripted backend, for tests. Keys or
// input lines come from a script; written bytes are kept, to be read back.
// Like the other backends (terminal.h, streams.h) it only reports what
// happened; the console decides what follows.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/key_decoder.h"

// `extendedKeys`: a 0 byte followed by a scan code is an extended key;
// otherwise every byte is a character. Byte 3 is Ctrl-Break either way.
void scriptedStart(std::string_view script, bool extendedKeys);
// The next key of the script: Character, Extended, Break (code 3), or End
// when the script is used up (also in the middle of an extended key).
KeyEvent scriptedReadKey();
// Keeps `bytes` as written output.
void scriptedWrite(std::string_view bytes);
// Everything written since the start.
std::string_view scriptedWritten();
// Keeps `bytes` as written to standard error; all of it since the start.
void scriptedWriteError(std::string_view bytes);
std::string_view scriptedErrorWritten();
// Bytes of the script not read yet.
std::size_t scriptedUnread();
