// The console: the dispatch to the backend in use (terminal.h, streams.h,
// scripted.h), the line editor and the line buffer, the number reader, and
// the ways out of the program. The backends only report what happened; the
// decisions (a fatal error, Ctrl-Break, the end of the script) are made
// here.
#include "common/console.h"

#include "common/messages.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "common/cp437.h"
#include "common/number_word.h"
#include "common/scripted.h"
#include "common/streams.h"
#include "common/terminal.h"

namespace {

enum class Backend { None, Terminal, Streams, Scripted };

constexpr std::size_t MaxTypedLine = 126;    // the keyboard line editor's limit
constexpr std::size_t MaxStreamLine = 255;   // lines read from standard input

struct LineBuffer {
    char chars[MaxStreamLine] = {};
    std::size_t length = 0;
    std::size_t position = 0;
    bool present = false;  // a line (or the rest of one, with its end) is pending
};

struct ConsoleState {
    Backend backend = Backend::None;
    ConsoleKind kind = ConsoleKind::Screen;
    ScreenModel model = {};

    bool scanPending = false;
    unsigned char pendingScan = 0;

    LineBuffer line;
    char previousLine[MaxTypedLine] = {};
    std::size_t previousLength = 0;
    bool inputEnded = false;

    int bells = 0;
    NameText title;
};

ConsoleState state;

// The files last opened, for the fatal stop's explanation (kept across
// console starts: a file may be opened before the console is).
struct FileNotes {
    NameText reading;
    NameText writing;
};

FileNotes files;

bool isScreen() { return state.kind == ConsoleKind::Screen; }

[[noreturn]] void outputFailed(int error) {
    fatalIoError(ioErrorCode(error, IoOperation::ConsoleOutput), IoOperation::ConsoleOutput);
}

// ---- The backend in use ------------------------------------------------------

void ringBell() {
    ++state.bells;
    if (state.backend == Backend::Terminal) terminalBell();
}

// Writes bytes at once, with no look for a break: on the screen model for a
// screen console, else to the line backend.
void putText(std::string_view text) {
    if (isScreen()) {
        for (char c : text) {
            if (c == 7) ringBell();
            else putScreenByte(state.model, static_cast<unsigned char>(c));
        }
        return;
    }
    if (state.backend == Backend::Streams && !streamsWrite(text)) outputFailed(errno);
    if (state.backend == Backend::Scripted) scriptedWrite(text);
}

// What is written so far shows now.
void backendPresent() {
    if (state.backend == Backend::Terminal) terminalPresent(state.model);
    if (state.backend == Backend::Streams && !streamsFlush()) outputFailed(errno);
}

// The next key event of the backend, as it came.
KeyEvent backendKey() {
    switch (state.backend) {
    case Backend::Terminal: return terminalReadKey(state.model);
    case Backend::Streams:
        backendPresent();
        return streamsReadKey();
    case Backend::Scripted: return scriptedReadKey();
    case Backend::None: break;
    }
    return KeyEvent{KeyEventKind::End, 0};
}

bool backendBreakPending() {
    switch (state.backend) {
    case Backend::Terminal: return terminalBreakPending();
    case Backend::Streams: return streamsBreakPending();
    default: return false;
    }
}

// ---- Ctrl-Break and the end of the keys ----------------------------------------

// "^C" and a line end, then the end with exit code 255. On the streams
// console an interrupt signal has had its "^C" shown by the terminal.
[[noreturn]] void ctrlBreak(bool shownByTerminal) {
    if (isScreen() || !shownByTerminal) putText("^C");
    putText("\r\n");
    endProgram(255);
}

// A Ctrl-Break that came while no key was read counts at the next output
// or key.
void checkBreak() {
    if (backendBreakPending()) ctrlBreak(state.backend == Backend::Streams);
}

// The next key: Character, Extended or End. A break and a failed read end
// the program here.
KeyEvent nextKey() {
    checkBreak();
    KeyEvent key = backendKey();
    if (key.kind == KeyEventKind::Break) ctrlBreak(key.code == 0);
    if (key.kind == KeyEventKind::Failed)
        fatalIoError(ioErrorCode(errno, IoOperation::ConsoleInput), IoOperation::ConsoleInput);
    return key;
}

// No more keys where one is needed: the scripted screen console's script is
// used up; on any other console it is fatal.
[[noreturn]] void keysEnded() {
    if (state.backend == Backend::Scripted && isScreen()) throw ScriptExhausted{};
    fatalIoError(InputEndedCode, IoOperation::ConsoleInput);
}

// ---- Line input ----------------------------------------------------------------

void echo(char c) { writeText(std::string_view(&c, 1)); }

// A new line from the keyboard, edited with echo on the screen. It holds
// at most `limit` characters (at most MaxTypedLine): a character that would
// go past them is not taken, and the bell rings, so that the screen never
// shows more than the read keeps.
void typeLine(std::size_t limit) {
    if (limit > MaxTypedLine) limit = MaxTypedLine;
    auto& line = state.line;
    line.length = 0;
    for (;;) {
        KeyEvent key = nextKey();
        if (key.kind == KeyEventKind::End) keysEnded();
        if (key.kind == KeyEventKind::Extended) continue;
        unsigned char c = key.code;
        if (c == 13) {
            echo(13);
            echo(10);
            break;
        }
        if (c == 8) {
            if (line.length > 0) {
                --line.length;
                eraseScreenBack(state.model);
            }
        } else if (c == 27) {
            while (line.length > 0) {
                --line.length;
                eraseScreenBack(state.model);
            }
        } else if (c == 4 || c == 6) {
            // Ctrl-D brings back one further character of the previous
            // line, Ctrl-F all of them.
            do {
                if (line.length >= state.previousLength) break;
                if (line.length >= limit) {
                    ringBell();
                    break;
                }
                char again = state.previousLine[line.length];
                line.chars[line.length++] = again;
                echo(again);
            } while (c == 6);
        } else if (c >= 32 && c != 127) {
            if (line.length >= limit) {
                ringBell();
                continue;
            }
            line.chars[line.length++] = static_cast<char>(c);
            echo(static_cast<char>(c));
        }
    }
    std::memcpy(state.previousLine, line.chars, line.length);
    state.previousLength = line.length;
}

// A new line from standard input: up to LF, a CR before it dropped; false
// at the end of the input. A line that is valid UTF-8 is read as UTF-8
// into code page 437 ("?" for a character that code page 437 lacks); any
// other line is code page 437 bytes as they came.
bool receiveLine() {
    auto& line = state.line;
    line.length = 0;
    if (state.inputEnded) return false;
    char decoded[MaxStreamLine];
    std::size_t decodedLength = 0;
    Utf8Decoder utf8;
    bool valid = true;
    bool any = false;
    for (;;) {
        KeyEvent key = nextKey();
        if (key.kind == KeyEventKind::End) {
            state.inputEnded = true;
            break;
        }
        any = true;
        if (key.code == 10) break;
        if (line.length < MaxStreamLine) line.chars[line.length++] = static_cast<char>(key.code);
        if (!valid) continue;
        Utf8Step step = utf8Step(utf8, key.code);
        if (step == Utf8Step::Invalid || step == Utf8Step::Cut) valid = false;
        if (step != Utf8Step::Done) continue;
        int code = unicodeToCp437(utf8.codePoint);
        if (decodedLength < MaxStreamLine) decoded[decodedLength++] = code < 0 ? '?' : static_cast<char>(code);
    }
    if (valid && utf8.left == 0) {
        std::memcpy(line.chars, decoded, decodedLength);
        line.length = decodedLength;
    }
    if (line.length > 0 && line.chars[line.length - 1] == 13) --line.length;
    return any;
}

// Makes a line pending when none is; false when the input has ended. A
// line typed now holds at most `limit` characters.
bool ensureLine(std::size_t limit = MaxTypedLine) {
    auto& line = state.line;
    if (line.present) return true;
    line.position = 0;
    if (isScreen()) {
        typeLine(limit);
    } else if (!receiveLine()) {
        return false;
    }
    line.present = true;
    return true;
}

// The fatal message on standard output and its explanation on standard
// error: on the terminal after the console has stopped (below the last
// screen); kept by the scripted console; on the line backend or with no
// console straight out. A failing standard output cannot take the message:
// no new error.
void showFatalMessage(std::string_view message, std::string_view explanation) {
    if (state.backend == Backend::Scripted) {
        putText(message);
        scriptedWriteError(explanation);
        return;
    }
    if (state.backend == Backend::Terminal) stopConsole();
    streamsWrite(message);
    streamsFlush();
    streamsWriteError(explanation);
}

}  // namespace

// ---- Ending ------------------------------------------------------------------------

void endProgram(int exitCode) { throw ProgramEnd{exitCode}; }

void fatalIoError(int code, IoOperation where) {
    // The system's reason, when errno still holds the one that gave `code`.
    int error = errno;
    if (error == 0 || ioErrorCode(error, where) != code) error = 0;
    bool reading = where == IoOperation::OpenRead || where == IoOperation::ReadFile;
    const NameText& file = reading ? files.reading : files.writing;
    auto explanation = fatalExplanation(program_invocation_short_name, file.view(), code, where, error);
    showFatalMessage(fatalMessage(code, where).view(), explanation.view());
    endProgram(code);
}

void noteFileInUse(std::string_view name, bool writing) { (writing ? files.writing : files.reading).assign(name); }

int runProgram(void (*body)()) {
    // A file size limit shows as a failed write (EFBIG), a closed pipe as a
    // failed write (EPIPE), instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    int exitCode = 0;
    try {
        body();
    } catch (const ProgramEnd& end) {
        exitCode = end.exitCode;
    } catch (...) {
        stopConsole();
        throw;
    }
    try {
        stopConsole();
    } catch (const ProgramEnd& end) {
        // Standard output failed while the last bytes went out.
        if (exitCode == 0) exitCode = end.exitCode;
    }
    return exitCode;
}

// ---- Starting and stopping ------------------------------------------------------

namespace {

void resetState(Backend backend, ConsoleKind kind) {
    state.backend = backend;
    state.kind = kind;
    resetScreen(state.model);
    state.scanPending = false;
    state.line = LineBuffer{};
    state.previousLength = 0;
    state.inputEnded = false;
    state.bells = 0;
    state.title.assign(program_invocation_short_name);
}

}  // namespace

void startTerminalConsole() {
    resetState(Backend::Terminal, ConsoleKind::Screen);
    terminalStart();
    terminalSetTitle(state.title.view());
}

void startStreamsConsole() {
    resetState(Backend::Streams, ConsoleKind::Lines);
    streamsStart();
}

void startScriptedConsole(std::string_view keys, ConsoleKind kind) {
    resetState(Backend::Scripted, kind);
    scriptedStart(keys, kind == ConsoleKind::Screen);
}

void stopConsole() {
    Backend backend = state.backend;
    state.backend = Backend::None;
    if (backend == Backend::Terminal) terminalStop(state.model);
    if (backend == Backend::Streams) {
        bool flushed = streamsFlush();
        int error = errno;
        streamsStop();
        if (!flushed) outputFailed(error);
    }
}

void continueWithLines() {
    if (!isScreen()) return;
    if (state.backend == Backend::Scripted) {
        state.kind = ConsoleKind::Lines;
        return;
    }
    stopConsole();
    startStreamsConsole();
}

// ---- Screen ----------------------------------------------------------------------

void clearScreen() {
    if (isScreen()) eraseScreen(state.model);
}

void gotoXY(int column, int row) {
    if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
    state.model.cursorColumn = column;
    state.model.cursorRow = row;
}

int whereX() { return state.model.cursorColumn; }
int whereY() { return state.model.cursorRow; }

void textColor(int colour) {
    auto& a = state.model.attribute;
    int foreground = colour & 0x0F;
    int blink = colour >= 16 ? 0x80 : 0;
    a = static_cast<unsigned char>((a & 0x70) | foreground | blink);
}

void textBackground(int colour) {
    auto& a = state.model.attribute;
    a = static_cast<unsigned char>((a & 0x8F) | ((colour & 0x07) << 4));
}

void writeText(std::string_view text) {
    checkBreak();
    putText(text);
}

void writeLine(std::string_view text) {
    writeText(text);
    writeText("\r\n");
}

void writeFilled(std::string_view text, std::initializer_list<std::string_view> values) {
    BoundedText<2048> line;
    appendFormatted(line, text, values);
    writeText(line.view());
}

void writeFilledLine(std::string_view text, std::initializer_list<std::string_view> values) {
    writeFilled(text, values);
    writeLine();
}

void writeInt(long value) { writeText(decimalText(value).view()); }

void setWindowTitle(std::string_view text) {
    auto& title = state.title;
    title.assign(program_invocation_short_name);
    if (!text.empty()) {
        title.append(": ");
        for (char c : text) {
            auto byte = static_cast<unsigned char>(c);
            title.push(byte < 32 || byte == 127 ? '?' : c);
        }
    }
    if (state.backend == Backend::Terminal) terminalSetTitle(title.view());
}

void setWindowTitle(std::string_view project, int place) {
    // TRANSLATORS: the window's title: %1 is the project, %2 the place.
    setWindowTitle(filledIn(TR("%1, paikka %2"), {project, decimalText(place).view()}).view());
}

std::string_view windowTitle() { return state.title.view(); }

// ---- Keyboard and line input ---------------------------------------------------------

unsigned char readKey() {
    if (state.scanPending) {
        state.scanPending = false;
        return state.pendingScan;
    }
    KeyEvent key = nextKey();
    if (key.kind == KeyEventKind::Extended) {
        state.scanPending = true;
        state.pendingScan = key.code;
        return 0;
    }
    if (key.kind != KeyEventKind::Character) keysEnded();
    return key.code;
}

KeyPress readKeyPress() {
    unsigned char key = readKey();
    if (key != 0) return KeyPress{false, key};
    return KeyPress{true, readKey()};
}

namespace {

// A key that the terminal gives sooner than this after it is asked for was
// waiting already: typed before the screen that asks for it could be seen.
constexpr long TypedAheadMilliseconds = 150;

long monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

KeyPress readFreshKeyPress() {
    // Keys from a file or a pipe, and a test's script, are all answers.
    if (state.backend != Backend::Terminal || !isatty(STDIN_FILENO)) return readKeyPress();
    bool dropped = false;
    for (;;) {
        long asked = monotonicMilliseconds();
        KeyPress key = readKeyPress();
        if (monotonicMilliseconds() - asked >= TypedAheadMilliseconds) return key;
        if (!dropped) ringBell();
        dropped = true;
    }
}

std::size_t readTextChars(char* out, std::size_t capacity) {
    if (!ensureLine(capacity)) return 0;
    auto& line = state.line;
    std::size_t count = 0;
    while (count < capacity && line.position < line.length) out[count++] = line.chars[line.position++];
    return count;
}

std::size_t readLineChars(char* out, std::size_t capacity) {
    std::size_t count = readTextChars(out, capacity);
    state.line.present = false;
    return count;
}

unsigned char readChar() {
    if (!ensureLine()) return ReadCharInputEnd;
    auto& line = state.line;
    if (line.position < line.length) return static_cast<unsigned char>(line.chars[line.position++]);
    line.present = false;
    return ReadCharLineEnd;
}

namespace {

// Skips blanks, control characters and line ends up to the next word and
// takes it; the rest of its line is dropped. Empty at the end of the input.
std::string_view readNumberWord() {
    auto& line = state.line;
    for (;;) {
        if (!ensureLine()) return {};
        while (line.position < line.length && static_cast<unsigned char>(line.chars[line.position]) <= 32)
            ++line.position;
        if (line.position < line.length) break;
        line.present = false;
    }
    std::size_t start = line.position;
    while (line.position < line.length && static_cast<unsigned char>(line.chars[line.position]) > 32)
        ++line.position;
    line.present = false;  // the rest of the number's line is dropped
    return std::string_view(line.chars + start, line.position - start);
}

}  // namespace

std::int16_t readInt() {
    std::string_view word = readNumberWord();
    if (word.empty()) return 0;
    auto value = parseNumberWord(word);
    if (!value) fatalIoError(BadNumberCode, IoOperation::NumberInput);
    return *value;
}

std::int64_t readNumber() {
    std::string_view word = readNumberWord();
    if (word.empty()) return 0;
    auto value = numberWordValue(word);
    if (!value) fatalIoError(BadNumberCode, IoOperation::NumberInput);
    return *value;
}

// ---- Speaker -----------------------------------------------------------------------------

void sound(int hertz) {
    if (hertz > 18) ringBell();
}

void delay(int milliseconds) {
    if (milliseconds <= 0 || state.backend == Backend::Scripted) return;
    backendPresent();  // what is written so far shows during the wait
    timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

void noSound() {}

// ---- The model and the script, for tests ---------------------------------------------------

const ScreenModel& screenModel() { return state.model; }
std::string_view scriptedOutput() { return scriptedWritten(); }
std::string_view scriptedErrorOutput() { return scriptedErrorWritten(); }
std::size_t scriptedKeysLeft() { return scriptedUnread(); }
int bellCount() { return state.bells; }
