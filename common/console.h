// The console: the one layer between program logic and the outside world.
//
// Program logic talks only to the functions below. They act on a model of
// the PC's 80x25 colour text screen (screen_model.h) and on two keyboard
// sources (`readKey` takes single keys; the line reads take whole edited
// lines into a line buffer of their own), and the chosen backend carries
// the model to the user:
//   - the terminal backend (terminal.cpp; maker, desktop compilers): raw
//     mode, frames of ANSI bytes, keys decoded from the terminal's bytes;
//   - the standard-streams backend (streams.cpp; calculator compilers):
//     whole lines out on standard output and in from standard input, no
//     screen control;
//   - the scripted backend (scripted.cpp; tests): keys from a string, the
//     screen model and the written lines readable afterwards.
//
// Every text is code page 437 bytes. Positions are (column, row) from (1,1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "common/bounded_text.h"
#include "common/fatal_error.h"
#include "common/screen_model.h"

// ---- Ending the program -------------------------------------------------

// Thrown by `endProgram`; caught only by `runProgram`, which stops the
// console (restoring the terminal) and returns the exit code.
struct ProgramEnd {
    int exitCode;
};

// Thrown when a key read of the scripted screen console finds the script
// used up.
struct ScriptExhausted {};

[[noreturn]] void endProgram(int exitCode);

// The fatal stop: writes the fatal message (fatal_error.h) on standard
// output and the line that explains it on standard error, and ends the
// program with `code` as exit code. On the terminal the console is stopped
// first, so that both lines come below the last screen; the scripted
// console keeps them (the message on the screen model or among the
// written lines, the explanation for `scriptedErrorOutput`).
[[noreturn]] void fatalIoError(int code, IoOperation where);

// The text files (text_file.cpp) note each file they open, so that the
// fatal stop can name the file that an error of a file operation concerns:
// the last one opened for reading (open and read errors) or for writing
// (open, write and close errors).
void noteFileInUse(std::string_view name, bool writing);

// Runs a program body: `body` starts its console and does its work. Every
// way out (normal return = 0, `endProgram`, `fatalIoError`, Ctrl-Break)
// comes back here; the console is stopped and the exit code returned.
int runProgram(void (*body)());

// ---- Starting and stopping ---------------------------------------------

enum class ConsoleKind { Screen, Lines };

void startTerminalConsole();  // screen model on the terminal (or piped keys)
void startStreamsConsole();   // lines on standard input and output (streams.h)
// Tests: keys come from `keys` (a 0 byte followed by a scan code is an
// extended key; byte 3 is Ctrl-Break). For ConsoleKind::Lines the script is
// standard input (lines end in LF or CR LF) and output is captured.
void startScriptedConsole(std::string_view keys, ConsoleKind kind = ConsoleKind::Screen);
// Sends the last frame, restores the terminal; safe to call more than once.
void stopConsole();
// Lines below the last screen: a screen console is stopped (its last screen
// stays whole, the cursor on the row below it) and what is written from
// here on goes to standard output as lines, as on the streams console. On
// the scripted console the lines are kept as its output (`scriptedOutput`)
// and the screen model stays as it was. A lines console goes on as it is.
void continueWithLines();

// ---- Screen --------------------------------------------------------------

void clearScreen();             // all blank in the current background, cursor (1,1)
void gotoXY(int column, int row);  // off the screen: ignored
int whereX();
int whereY();
void textColor(int colour);     // 0-15; 16 and more: colour mod 16, blinking
void textBackground(int colour);  // colour mod 8
void writeText(std::string_view text);
void writeLine(std::string_view text = {});  // text, then CR LF
// A translated sentence with its values: `text` with each "%1" ... "%9" as
// values[n - 1], filled as appendFormatted of common/messages.h does, never
// cut short (up to 2048 bytes); then, for writeFilledLine, CR LF.
void writeFilled(std::string_view text, std::initializer_list<std::string_view> values);
void writeFilledLine(std::string_view text, std::initializer_list<std::string_view> values);
void writeInt(long value);      // decimal, no blanks

// The terminal window's title: the program's name, then ": " and `text`
// (code page 437; control bytes show as "?"), or the name alone for an
// empty text. The terminal console pushes the window's own title at the
// start and brings it back at the end (and while suspended) where the
// terminal keeps a title stack; the other consoles only remember it.
void setWindowTitle(std::string_view text);
// The maker's title: "<project>, paikka <place>".
void setWindowTitle(std::string_view project, int place);
// The title last set (code page 437), for tests.
std::string_view windowTitle();

// ---- Keyboard and line input ---------------------------------------------

// One key, no echo. An extended key gives 0, then its scan code at the next
// call (scan_codes.h).
unsigned char readKey();
// One key press. An extended key (a function, cursor or keypad key) is read
// whole, so that its scan code never acts as a key of its own.
struct KeyPress {
    bool extended;       // true: `code` is the PC scan code
    unsigned char code;  // otherwise the character
};
KeyPress readKeyPress();
// A key pressed for what the screen shows now, for a question that a key
// typed before it could answer by accident: on a terminal, the keys that
// were already waiting (typed ahead, for an earlier screen) are dropped,
// with one bell, and the first key pressed after them is given. Keys from
// a file or a pipe and the scripted console's keys are taken as they come.
KeyPress readFreshKeyPress();

// Line reads share one line buffer. When nothing is pending, a new line is
// taken with echo (printable characters up to the capacity of the read,
// at most 126, a further one refused with the bell; Backspace, Esc,
// Ctrl-D, Ctrl-F, Enter; readChar, readInt and readNumber take up to 126)
// or, on the streams console, from standard input: a line
// that is valid UTF-8 is read as UTF-8 into code page 437 ("?" for a
// character it lacks), any other line as code page 437 bytes.
std::size_t readLineChars(char* out, std::size_t capacity);  // drops the rest and the line end
std::size_t readTextChars(char* out, std::size_t capacity);  // leaves the line end pending
template <std::size_t N>
void readLine(BoundedText<N>& out) { out.length = readLineChars(out.chars, N); }
template <std::size_t N>
void readText(BoundedText<N>& out) { out.length = readTextChars(out.chars, N); }
// What `readChar` gives besides the characters of the line.
enum ReadCharCode : unsigned char {
    ReadCharLineEnd = 13,   // the end of a line (the next call takes a new one)
    ReadCharInputEnd = 26,  // Ctrl-Z: standard input has ended (streams console)
};
unsigned char readChar();       // next character, or a ReadCharCode
// Skips blanks, control characters and line ends, takes the next word
// (sign, decimal digits or "$" and hex digits, formed in 32 bits, low 16
// bits kept) and drops the rest of its line. No word (end of input): 0.
// A bad word is fatal (106).
std::int16_t readInt();
// As readInt, but the number's whole value, not cut to 16 bits: a count of
// places typed as 99999 stays 99999 (numberWordValue of number_word.h).
std::int64_t readNumber();

// ---- Speaker ----------------------------------------------------------------

void sound(int hertz);  // above 18 Hz: the terminal bell, once per call
void delay(int milliseconds);
void noSound();

// ---- The model and the script, for tests ------------------------------------

const ScreenModel& screenModel();

// Scripted backend only.
std::string_view scriptedOutput();   // everything written in Lines mode
std::string_view scriptedErrorOutput();  // what went to standard error
std::size_t scriptedKeysLeft();
int bellCount();                     // bells rung since the console started
