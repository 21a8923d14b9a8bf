// The console core: the screen model, the two keyboard sources, the line
// editor, the number reader, and the standard-streams and scripted
// backends. The terminal backend lives in terminal.cpp.
#include "common/console.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <string>
#include <unistd.h>

#include "common/console_internal.h"
#include "common/cp437.h"
#include "common/fatal_error.h"
#include "common/number_word.h"
#include "common/terminal.h"

namespace {

enum class Backend { None, Terminal, Streams, Scripted };

constexpr std::size_t MaxTypedLine = 126;    // the keyboard line editor's limit
constexpr std::size_t MaxStreamLine = 255;   // lines read from standard input
constexpr std::size_t OutputBufferSize = 4096;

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

    bool breaking = false;
    int bells = 0;

    // standard streams
    bool convertOutput = false;  // stdout is a UTF-8 terminal
    bool convertInput = false;   // stdin is a UTF-8 terminal
    char output[OutputBufferSize] = {};
    std::size_t outputLength = 0;
    unsigned char inputBytes[OutputBufferSize] = {};
    std::size_t inputStart = 0;
    std::size_t inputEnd = 0;
};

ConsoleState state;

// Tests only: the script and what was written in Lines mode.
std::string scriptKeys;
std::size_t scriptPosition = 0;
std::string scriptOutput;

volatile std::sig_atomic_t streamsBreak = 0;

void onStreamsInterrupt(int) { streamsBreak = 1; }

bool isScreen() { return state.kind == ConsoleKind::Screen; }

// ---- Screen model ----------------------------------------------------------

void scrollUp() {
    auto& m = state.model;
    std::memmove(&m.cells[0][0], &m.cells[1][0], sizeof(Cell) * ScreenColumns * (ScreenRows - 1));
    for (auto& cell : m.cells[ScreenRows - 1]) cell = Cell{' ', m.attribute};
}

void lineFeed() {
    auto& m = state.model;
    if (m.cursorRow == ScreenRows) scrollUp();
    else ++m.cursorRow;
}

void ringBell() {
    ++state.bells;
    if (state.backend == Backend::Terminal) terminalBell();
}

void putScreenByte(unsigned char byte) {
    auto& m = state.model;
    switch (byte) {
    case 13: m.cursorColumn = 1; return;
    case 10: lineFeed(); return;
    case 7: ringBell(); return;
    case 8:
        if (m.cursorColumn > 1) --m.cursorColumn;
        return;
    default: break;
    }
    m.cells[m.cursorRow - 1][m.cursorColumn - 1] = Cell{byte, m.attribute};
    if (++m.cursorColumn > ScreenColumns) {
        m.cursorColumn = 1;
        lineFeed();
    }
}

// ---- Standard streams -------------------------------------------------------

// All of `bytes` to standard output; false (errno set) when it fails.
bool writeStandardOutput(const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t n = ::write(STDOUT_FILENO, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

void flushOutput() {
    bool written = writeStandardOutput(state.output, state.outputLength);
    state.outputLength = 0;
    if (!written) fatalIoError(ioErrorCode(errno, IoOperation::ConsoleOutput), IoOperation::ConsoleOutput);
}

void putOutputBytes(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (state.outputLength == OutputBufferSize) flushOutput();
        state.output[state.outputLength++] = bytes[i];
    }
}

void putStreamByte(unsigned char byte) {
    if (state.backend == Backend::Scripted) {
        scriptOutput.push_back(static_cast<char>(byte));
        return;
    }
    // On a UTF-8 terminal every byte shows as its code page 437 glyph (line
    // ends stay line ends); redirected, the bytes go out as they are.
    if (state.convertOutput && byte != 13 && byte != 10 && (byte >= 128 || byte < 32 || byte == 127)) {
        char glyph[3];
        putOutputBytes(glyph, cp437GlyphUtf8(byte, glyph));
        return;
    }
    char c = static_cast<char>(byte);
    putOutputBytes(&c, 1);
}

// The next byte of standard input (or of the script in Lines mode), -1 at
// its end.
int nextInputByte() {
    if (state.backend == Backend::Scripted) {
        if (scriptPosition >= scriptKeys.size()) return -1;
        return static_cast<unsigned char>(scriptKeys[scriptPosition++]);
    }
    if (state.inputStart == state.inputEnd) {
        flushOutput();
        ssize_t n;
        for (;;) {
            n = ::read(STDIN_FILENO, state.inputBytes, sizeof state.inputBytes);
            if (n >= 0) break;
            if (errno == EINTR) {
                if (streamsBreak) return -2;
                continue;
            }
            fatalIoError(ioErrorCode(errno, IoOperation::ConsoleInput), IoOperation::ConsoleInput);
        }
        if (n == 0) return -1;
        state.inputStart = 0;
        state.inputEnd = static_cast<std::size_t>(n);
    }
    return state.inputBytes[state.inputStart++];
}

[[noreturn]] void ctrlBreak(bool echoed);

// A character typed on a UTF-8 terminal, `lead` and the bytes after it, as
// its code page 437 byte; -1 for a character that code page 437 lacks or a
// broken sequence (a byte that cannot continue it is left for the next read).
int typedCharacter(int lead) {
    char32_t cp = 0;
    int more = utf8Lead(static_cast<unsigned char>(lead), cp);
    if (more <= 0) return -1;
    for (int i = 0; i < more; ++i) {
        int next = nextInputByte();
        if (next == -2) ctrlBreak(true);
        if (next < 0) return -1;
        if ((next & 0xC0) != 0x80) {
            --state.inputStart;
            return -1;
        }
        cp = (cp << 6) | static_cast<char32_t>(next & 0x3F);
    }
    int code = unicodeToCp437(cp);
    return code >= 0x80 ? code : -1;
}

void checkBreak() {
    if (state.breaking) return;
    if (state.backend == Backend::Terminal && terminalBreakPending()) ctrlBreak(false);
    if (state.backend == Backend::Streams && streamsBreak) ctrlBreak(true);
}

// ---- Keys -------------------------------------------------------------------

KeyEvent nextKeyEvent() {
    checkBreak();
    switch (state.backend) {
    case Backend::Terminal: return terminalReadKey(state.model);
    case Backend::Scripted:
        if (state.kind == ConsoleKind::Screen) {
            if (scriptPosition >= scriptKeys.size()) throw ScriptExhausted{};
            auto byte = static_cast<unsigned char>(scriptKeys[scriptPosition++]);
            if (byte == 3) return KeyEvent{KeyEventKind::Break, 3};
            if (byte == 0) {
                if (scriptPosition >= scriptKeys.size()) throw ScriptExhausted{};
                return KeyEvent{KeyEventKind::Extended, static_cast<unsigned char>(scriptKeys[scriptPosition++])};
            }
            return KeyEvent{KeyEventKind::Character, byte};
        }
        [[fallthrough]];
    case Backend::Streams: {
        int byte = nextInputByte();
        if (byte == -2) ctrlBreak(true);
        // Typed on a UTF-8 terminal: the text is taken as code page 437,
        // as it is shown.
        while (byte >= 0x80 && state.backend == Backend::Streams && state.convertInput) {
            byte = typedCharacter(byte);
            if (byte >= 0) break;
            byte = nextInputByte();
            if (byte == -2) ctrlBreak(true);
        }
        if (byte < 0) return KeyEvent{KeyEventKind::End, 0};
        if (byte == 3) return KeyEvent{KeyEventKind::Break, 3};
        return KeyEvent{KeyEventKind::Character, static_cast<unsigned char>(byte)};
    }
    case Backend::None: break;
    }
    return KeyEvent{KeyEventKind::End, 0};
}

[[noreturn]] void inputEnd() { fatalIoError(InputEndedCode, IoOperation::ConsoleInput); }

// ---- Line input ----------------------------------------------------------------

// Moves the cursor back one cell (onto the row above from column 1) and
// blanks that cell; the line editor's erase.
void eraseBack() {
    auto& m = state.model;
    if (m.cursorColumn > 1) {
        --m.cursorColumn;
    } else if (m.cursorRow > 1) {
        --m.cursorRow;
        m.cursorColumn = ScreenColumns;
    } else {
        return;
    }
    m.cells[m.cursorRow - 1][m.cursorColumn - 1] = Cell{' ', m.attribute};
}

void echo(unsigned char byte) {
    checkBreak();
    putScreenByte(byte);
}

// A new line from the keyboard, edited with echo on the screen.
void typeLine() {
    auto& line = state.line;
    line.length = 0;
    for (;;) {
        KeyEvent key = nextKeyEvent();
        if (key.kind == KeyEventKind::Break) ctrlBreak(false);
        if (key.kind == KeyEventKind::End) inputEnd();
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
                eraseBack();
            }
        } else if (c == 27) {
            while (line.length > 0) {
                --line.length;
                eraseBack();
            }
        } else if (c == 4 || c == 6) {
            // Ctrl-D brings back one further character of the previous
            // line, Ctrl-F all of them.
            do {
                if (line.length >= state.previousLength || line.length >= MaxTypedLine) break;
                unsigned char again = static_cast<unsigned char>(state.previousLine[line.length]);
                line.chars[line.length++] = static_cast<char>(again);
                echo(again);
            } while (c == 6);
        } else if (c >= 32 && c != 127 && line.length < MaxTypedLine) {
            line.chars[line.length++] = static_cast<char>(c);
            echo(c);
        }
    }
    std::memcpy(state.previousLine, line.chars, line.length);
    state.previousLength = line.length;
}

// A new line from standard input: up to LF, a CR before it dropped; false
// at the end of the input.
bool receiveLine() {
    auto& line = state.line;
    line.length = 0;
    if (state.inputEnded) return false;
    bool any = false;
    for (;;) {
        KeyEvent key = nextKeyEvent();
        if (key.kind == KeyEventKind::Break) ctrlBreak(false);
        if (key.kind == KeyEventKind::End) {
            state.inputEnded = true;
            break;
        }
        any = true;
        if (key.code == 10) break;
        if (line.length < MaxStreamLine) line.chars[line.length++] = static_cast<char>(key.code);
    }
    if (line.length > 0 && line.chars[line.length - 1] == 13) --line.length;
    return any;
}

// Makes a line pending when none is; false when the input has ended.
bool ensureLine() {
    auto& line = state.line;
    if (line.present) return true;
    line.position = 0;
    if (isScreen()) {
        typeLine();
    } else if (!receiveLine()) {
        return false;
    }
    line.present = true;
    return true;
}

}  // namespace

// ---- Ending ------------------------------------------------------------------------

void endProgram(int exitCode) { throw ProgramEnd{exitCode}; }

namespace {

void ctrlBreak(bool echoed) {
    state.breaking = true;
    if (isScreen()) {
        writeText("^C");
        writeLine();
    } else {
        if (!echoed) writeText("^C");
        writeLine();
    }
    endProgram(255);
}

}  // namespace

void writeFatalMessage(std::string_view message) {
    state.breaking = true;  // the message itself never turns into a break
    if (state.backend == Backend::None) {
        writeStandardOutput(message.data(), message.size());
        return;
    }
    if (isScreen()) {
        for (char c : message) putScreenByte(static_cast<unsigned char>(c));
        return;
    }
    for (char c : message) putStreamByte(static_cast<unsigned char>(c));
    if (state.backend == Backend::Streams) {
        // A failing standard output cannot take the message: no new error.
        writeStandardOutput(state.output, state.outputLength);
        state.outputLength = 0;
    }
}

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
    state.model.attribute = 0x07;
    state.model.cursorColumn = 1;
    state.model.cursorRow = 1;
    for (auto& row : state.model.cells)
        for (auto& cell : row) cell = Cell{' ', 0x07};
    state.scanPending = false;
    state.line = LineBuffer{};
    state.previousLength = 0;
    state.inputEnded = false;
    state.breaking = false;
    state.bells = 0;
    state.convertOutput = false;
    state.convertInput = false;
    state.outputLength = 0;
    state.inputStart = state.inputEnd = 0;
    streamsBreak = 0;
}

}  // namespace

void startTerminalConsole() {
    resetState(Backend::Terminal, ConsoleKind::Screen);
    terminalStart();
}

void startStreamsConsole() {
    resetState(Backend::Streams, ConsoleKind::Lines);
    if (isatty(STDOUT_FILENO) || isatty(STDIN_FILENO)) {
        std::setlocale(LC_CTYPE, "");
        const char* codeset = nl_langinfo(CODESET);
        bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
        std::setlocale(LC_CTYPE, "C");
        state.convertOutput = utf8 && isatty(STDOUT_FILENO);
        state.convertInput = utf8 && isatty(STDIN_FILENO);
    }
    // Ctrl-C: the terminal has shown "^C"; a blocked read wakes up.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onStreamsInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

void startScriptedConsole(std::string_view keys, ConsoleKind kind) {
    resetState(Backend::Scripted, kind);
    scriptKeys.assign(keys);
    scriptPosition = 0;
    scriptOutput.clear();
}

void stopConsole() {
    Backend backend = state.backend;
    state.backend = Backend::None;
    switch (backend) {
    case Backend::Terminal: terminalStop(state.model); break;
    case Backend::Streams:
        state.backend = Backend::Streams;
        flushOutput();
        state.backend = Backend::None;
        std::signal(SIGINT, SIG_DFL);
        break;
    default: break;
    }
}

// ---- Screen ----------------------------------------------------------------------

void clearScreen() {
    if (!isScreen()) return;
    auto& m = state.model;
    for (auto& row : m.cells)
        for (auto& cell : row) cell = Cell{' ', m.attribute};
    m.cursorColumn = 1;
    m.cursorRow = 1;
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
    for (char c : text) {
        if (isScreen()) putScreenByte(static_cast<unsigned char>(c));
        else putStreamByte(static_cast<unsigned char>(c));
    }
}

void writeLine(std::string_view text) {
    writeText(text);
    writeText("\r\n");
}

void writeInt(long value) { writeText(decimalText(value).view()); }

// ---- Keyboard and line input ---------------------------------------------------------

unsigned char readKey() {
    if (state.scanPending) {
        state.scanPending = false;
        return state.pendingScan;
    }
    KeyEvent key = nextKeyEvent();
    switch (key.kind) {
    case KeyEventKind::Character: return key.code;
    case KeyEventKind::Extended:
        state.scanPending = true;
        state.pendingScan = key.code;
        return 0;
    case KeyEventKind::Break: ctrlBreak(false);
    case KeyEventKind::End: break;
    }
    inputEnd();
}

std::size_t readTextChars(char* out, std::size_t capacity) {
    if (!ensureLine()) return 0;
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
    if (!ensureLine()) return 26;
    auto& line = state.line;
    if (line.position < line.length) return static_cast<unsigned char>(line.chars[line.position++]);
    line.present = false;
    return 13;
}

std::int16_t readInt() {
    auto& line = state.line;
    for (;;) {
        if (!ensureLine()) return 0;
        while (line.position < line.length && static_cast<unsigned char>(line.chars[line.position]) <= 32)
            ++line.position;
        if (line.position < line.length) break;
        line.present = false;
    }
    std::size_t start = line.position;
    while (line.position < line.length && static_cast<unsigned char>(line.chars[line.position]) > 32)
        ++line.position;
    auto value = parseNumberWord(std::string_view(line.chars + start, line.position - start));
    line.present = false;  // the rest of the number's line is dropped
    if (!value) fatalIoError(BadNumberCode, IoOperation::NumberInput);
    return *value;
}

// ---- Speaker -----------------------------------------------------------------------------

void sound(int hertz) {
    if (hertz > 18) ringBell();
}

void delay(int milliseconds) {
    if (milliseconds <= 0 || state.backend == Backend::Scripted) return;
    if (state.backend == Backend::Terminal) terminalPresent(state.model);
    if (state.backend == Backend::Streams) flushOutput();
    timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

void noSound() {}

// ---- The model, for backends and tests ------------------------------------------------------

const ScreenModel& screenModel() { return state.model; }
std::string_view scriptedOutput() { return scriptOutput; }
std::size_t scriptedKeysLeft() { return scriptKeys.size() - scriptPosition; }
int bellCount() { return state.bells; }
