// Internal to the console layer: the terminal backend. It carries the
// screen model to the terminal as frames of ANSI bytes (ansi_renderer.h)
// and turns the terminal's bytes into key events (key_decoder.h). Like the
// other backends (streams.h, scripted.h) it only reports what happened;
// the console decides what follows.
#pragma once

#include <string_view>

#include "common/key_decoder.h"
#include "common/screen_model.h"

// Remembers the terminal settings, sets raw mode (no echo, no ISIG: Ctrl-C
// arrives as byte 3, Ctrl-Z as byte 26) and the signal handlers; the first
// frame draws the whole screen. A Ctrl-Z typed (never given as a key) or a
// SIGTSTP stops the program with the terminal given back as at an end; once
// continued, raw mode comes back and the whole screen is drawn again. When stdin is not a terminal: no raw mode, keys are read
// from stdin's bytes through the same decoder.
void terminalStart();
// The next key event. A key already waiting (typed ahead) is given at once
// and no frame is sent; only when none is waiting is the frame for `model`
// sent (only what changed since the last frame sent, in one write) and a
// key waited for. Typeahead is never discarded.
// Byte 3 or a SIGINT -> Break. End of input -> End. A window of 80x24
// shows 24 of the screen's rows: rows 1-24 while the cursor is above row
// 25, rows 2-25 when it is there (ScreenView of ansi_renderer.h). A window
// smaller than 80x24 is asked once per run to resize itself to 80x25
// (xterm's CSI 8;25;80 t); while it stays small, a notice of the size it
// has and the size it needs shows instead of the screen, the keys typed
// meanwhile wait (only a Break goes through), and the screen is drawn
// again in full once the window is big enough.
KeyEvent terminalReadKey(const ScreenModel& model);
// Sends a frame now without waiting (at the end and before delays).
void terminalPresent(const ScreenModel& model);
// Sets the window title to the code page 437 `title` (no control bytes),
// shown as UTF-8. The window's own title is pushed at the first title and
// brought back at the end and while suspended (xterm's title stack, CSI
// 22;0 t and 23;0 t). Only when standard output is a terminal.
void terminalSetTitle(std::string_view title);
// Rings the bell (BEL byte) once.
void terminalBell();
// A SIGINT arrived since the start, or a Ctrl-C (byte 3) has been typed and
// waits among the keys; looks at the terminal's input without waiting, at
// most every 20 ms (counted from the last key taken).
bool terminalBreakPending();
// Last frame, then SGR 0 and the cursor to column 1 of the row below the
// model's cursor row and below every row that shows a character or a blank
// in a background other than black (a line feed when that is past the
// window's last row), cursor shown, settings and signal
// handlers restored. Safe to call more than once.
void terminalStop(const ScreenModel& model);
