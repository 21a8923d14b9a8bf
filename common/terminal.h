// Internal to the console layer: the terminal backend. It carries the
// screen model to the terminal as frames of ANSI bytes (ansi_renderer.h)
// and turns the terminal's bytes into key events (key_decoder.h). Like the
// other backends (streams.h, scripted.h) it only reports what happened;
// the console decides what follows.
#pragma once

#include "common/key_decoder.h"
#include "common/screen_model.h"

// Remembers the terminal settings, sets raw mode (no echo, no ISIG: Ctrl-C
// arrives as byte 3) and the signal handlers; the first frame draws the
// whole screen. When stdin is not a terminal: no raw mode, keys are read
// from stdin's bytes through the same decoder.
void terminalStart();
// Sends the frame for `model` (only what changed since the last frame, in
// one write), then waits for one key event. Typeahead is never discarded.
// Byte 3 or a SIGINT -> Break. End of input -> End. While it waits, a
// window smaller than 80x25 shows a notice instead of the screen, and the
// screen is drawn again in full once the window is big enough.
KeyEvent terminalReadKey(const ScreenModel& model);
// Sends a frame now without waiting (at the end and before delays).
void terminalPresent(const ScreenModel& model);
// Rings the bell (BEL byte) once.
void terminalBell();
// A SIGINT arrived since the start, or a Ctrl-C (byte 3) has been typed and
// waits among the keys; looks at the input without waiting.
bool terminalBreakPending();
// Last frame, then SGR 0 and the cursor to column 1 of the row below the
// model's cursor row and below every row that shows a character (a line
// feed when that is past the last row), cursor shown, settings and signal
// handlers restored. Safe to call more than once.
void terminalStop(const ScreenModel& model);
