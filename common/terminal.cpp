// The terminal backend: raw mode, frames out, key events in.
//
// Input is read with poll() on standard input and on a self-pipe that the
// SIGINT, SIGWINCH, SIGCONT and SIGTSTP handlers write to, so that a
// blocked wait wakes for them. Bytes read but not yet decoded stay in a
// buffer (typeahead is never discarded); decoded events wait in a small
// queue. A frame goes out only when no key waits.
#include "common/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <ctime>
#include <unistd.h>

#include "common/ansi_renderer.h"
#include "common/cp437.h"
#include "common/key_decoder.h"
#include "common/messages.h"
#include "common/number_word.h"

namespace {

constexpr int InputFd = 0;
constexpr int OutputFd = 1;

// Asks the terminal to make its window 80x25 (xterm's window-size request;
// terminals that do not take it ignore it). Only a window too small for
// the screen is asked: one of 80x24 shows it without.
constexpr char ResizeRequest[] = "\033[8;25;80t";
constexpr char Times[] = "\xC3\x97";  // UTF-8 of the multiplication sign
// The terminal's title stack: push the window's own title, bring it back.
constexpr char TitlePush[] = "\033[22;0t";
constexpr char TitlePop[] = "\033[23;0t";
// Written by the fatal-signal handler before the settings go back.
constexpr char ResetSequence[] = "\033[0m\033[?25h\r\n";

// The bytes that end a run on the terminal (see endTail).
struct EndTail {
    char bytes[32];
    std::size_t length;
};
EndTail endTail(const ScreenModel& model, ScreenView view);

struct TerminalState {
    bool started = false;
    bool rawMode = false;        // settings saved and changed
    termios savedSettings{};
    termios rawSettings{};
    int wakeRead = -1;           // self-pipe
    bool haveLastFrame = false;
    ScreenModel lastFrame{};     // what the terminal shows
    ScreenView lastView{};       // the rows of it in the window
    TerminalPen pen{};           // its colours
    int windowRows = ScreenRows;  // the rows the window has for the screen (at most 25)
    bool tooSmall = false;
    bool resizeRequested = false;  // once per run
    bool titled = false;           // the window's title pushed, ours set
    long lastInputLook = 0;        // monotonic ms of the last look at the input
    bool inputEnded = false;
    KeyDecoder decoder{};
    unsigned char bytes[256] = {};  // read, not yet decoded
    std::size_t bytesStart = 0;
    std::size_t bytesEnd = 0;
    KeyEvent events[64] = {};     // decoded, not yet returned
    std::size_t eventsStart = 0;
    std::size_t eventsEnd = 0;
    struct sigaction oldInt{}, oldWinch{}, oldCont{}, oldTerm{}, oldHup{}, oldQuit{}, oldTstp{};
};

TerminalState terminal;
Frame frame;

// Touched by the signal handlers.
volatile sig_atomic_t breakArrived = 0;
volatile sig_atomic_t resizeArrived = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t settingsChanged = 0;
int wakeWrite = -1;
termios signalSettings{};     // the terminal's own settings
termios signalRawSettings{};  // raw mode
// The end bytes for the last frame sent, for the fatal-signal handler; two
// buffers, so that the handler never meets one half written (-1: none yet).
EndTail signalTails[2] = {};
volatile sig_atomic_t signalTail = -1;
// The sequence that sets our title, for the suspend handler (two buffers as
// for the tails; -1: no title set).
struct TitleSequence {
    char bytes[4 + 3 * 255 + 1];
    std::size_t length;
};
TitleSequence signalTitles[2] = {};
volatile sig_atomic_t signalTitle = -1;

void writeSignalSafe(const char* bytes, std::size_t length) {
    ssize_t ignored = write(OutputFd, bytes, length);
    (void)ignored;
}

void writeAll(const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t n = write(OutputFd, data, length);
        if (n > 0) {
            data += n;
            length -= static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            if (errno == EAGAIN) {
                pollfd out{OutputFd, POLLOUT, 0};
                poll(&out, 1, 100);
            }
        } else {
            return;  // the terminal is gone; nothing to show it on
        }
    }
}

void wake() {
    if (wakeWrite >= 0) {
        char b = 1;
        ssize_t ignored = write(wakeWrite, &b, 1);
        (void)ignored;
    }
}

void onInterrupt(int) {
    int saved = errno;
    breakArrived = 1;
    wake();
    errno = saved;
}

void onResize(int) {
    int saved = errno;
    resizeArrived = 1;
    wake();
    errno = saved;
}

// Back from a stop (Ctrl-Z, SIGTSTP or SIGSTOP): the shell may have changed
// the settings and the screen meanwhile.
void onContinue(int) {
    int saved = errno;
    continued = 1;
    resizeArrived = 1;
    wake();
    errno = saved;
}

// SIGTERM, SIGHUP, SIGQUIT: give the terminal back, then die of the signal.
void onFatalSignal(int sig) {
    if (settingsChanged) tcsetattr(InputFd, TCSADRAIN, &signalSettings);
    int tail = signalTail;
    if (tail >= 0) writeSignalSafe(signalTails[tail].bytes, signalTails[tail].length);
    else writeSignalSafe(ResetSequence, sizeof ResetSequence - 1);
    if (signalTitle >= 0) writeSignalSafe(TitlePop, sizeof TitlePop - 1);
    signal(sig, SIG_DFL);
    raise(sig);
}

// Ctrl-Z (typed, or SIGTSTP from outside): the terminal given back as at
// an end while the program is stopped; once continued, raw mode again and
// (by the continue flags) the whole screen drawn anew at the next frame.
void onSuspend(int sig) {
    int saved = errno;
    if (settingsChanged) tcsetattr(InputFd, TCSADRAIN, &signalSettings);
    int tail = signalTail;
    if (tail >= 0) writeSignalSafe(signalTails[tail].bytes, signalTails[tail].length);
    else writeSignalSafe(ResetSequence, sizeof ResetSequence - 1);
    int title = signalTitle;
    if (title >= 0) writeSignalSafe(TitlePop, sizeof TitlePop - 1);
    struct sigaction stop{}, mine{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(sig, &stop, &mine);
    sigset_t unblock, old;
    sigemptyset(&unblock);
    sigaddset(&unblock, sig);
    sigprocmask(SIG_UNBLOCK, &unblock, &old);
    kill(getpid(), sig);  // stops here until continued
    sigprocmask(SIG_SETMASK, &old, nullptr);
    sigaction(sig, &mine, nullptr);
    if (settingsChanged) tcsetattr(InputFd, TCSANOW, &signalRawSettings);
    title = signalTitle;
    if (title >= 0) {
        writeSignalSafe(TitlePush, sizeof TitlePush - 1);
        writeSignalSafe(signalTitles[title].bytes, signalTitles[title].length);
    }
    continued = 1;
    resizeArrived = 1;
    wake();
    errno = saved;
}

void install(int sig, void (*handler)(int), struct sigaction& old) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Reads and writes elsewhere go on; the wait here wakes by the pipe.
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, &old);
}

// The window's size in columns and rows; false when it is not known.
bool windowSize(int& columns, int& rows) {
    winsize size{};
    if (ioctl(OutputFd, TIOCGWINSZ, &size) != 0 && ioctl(InputFd, TIOCGWINSZ, &size) != 0) return false;
    if (size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

// Takes the window's rows for the views of the screen (all 25 when its
// size is unknown); true when it is big enough for the screen, whole or
// but for one row.
bool takeWindowSize() {
    int columns = 0, rows = 0;
    if (!windowSize(columns, rows)) {
        terminal.windowRows = ScreenRows;
        return true;
    }
    terminal.windowRows = rows < ScreenRows ? rows : ScreenRows;
    return columns >= ScreenColumns && rows >= SmallestWindowRows;
}

// A size as "80×24", UTF-8.
BoundedText<24> sizeText(int columns, int rows) {
    BoundedText<24> size;
    size.assign(decimalText(columns).view());
    size.append(Times);
    size.append(decimalText(rows).view());
    return size;
}

// Shown instead of the screen while the window is too small: the size it
// has and the size it needs, in the run's language, UTF-8 as the notice
// goes to the terminal itself.
void showTooSmallNotice() {
    int columns = 0, rows = 0;
    windowSize(columns, rows);
    BoundedText<320> notice;
    notice.assign("\033[0m\033[2J\033[1;1H");
    BoundedText<160> sentence;
    // TRANSLATORS: %1 is the window's size, as 80×20.
    appendCp437AsUtf8(sentence, TR("Ikkuna on liian pieni: %1 merkkiä."));
    appendFormatted(notice, sentence.view(), {sizeText(columns, rows).view()});
    notice.append("\r\n");
    sentence.clear();
    // TRANSLATORS: %1 is the size the screen needs, as 80×24.
    appendCp437AsUtf8(sentence, TR("Tarinakone tarvitsee %1 merkkiä."));
    appendFormatted(notice, sentence.view(), {sizeText(ScreenColumns, SmallestWindowRows).view()});
    writeAll(notice.chars, notice.length);
}

// Takes in a resize: the notice when the window got too small (the first
// time with a request to the terminal to resize itself), a full redraw at
// the next frame when it is big enough again.
void checkResize() {
    if (!resizeArrived) return;
    resizeArrived = 0;
    if (continued) {
        continued = 0;
        if (terminal.rawMode) tcsetattr(InputFd, TCSANOW, &terminal.rawSettings);
    }
    bool small = !takeWindowSize();
    if (small && !terminal.resizeRequested) {
        terminal.resizeRequested = true;
        writeAll(ResizeRequest, sizeof ResizeRequest - 1);
    }
    if (small) showTooSmallNotice();
    terminal.tooSmall = small;
    terminal.haveLastFrame = false;
}

// Sends the frame for `model` in the view of a window that keeps
// `rowInView` in view (the cursor's row but at the end).
void sendFrame(const ScreenModel& model, int rowInView) {
    checkResize();
    if (terminal.tooSmall) return;
    ScreenView view = windowViewTo(rowInView, terminal.windowRows);
    renderFrame(terminal.haveLastFrame ? &terminal.lastFrame : nullptr, terminal.lastView, model, view, terminal.pen,
                frame);
    if (frame.length > 0) writeAll(frame.bytes, frame.length);
    terminal.lastFrame = model;
    terminal.lastView = view;
    terminal.haveLastFrame = true;
    int next = signalTail == 0 ? 1 : 0;
    signalTails[next] = endTail(model, view);
    signalTail = next;
}

void drainWake() {
    char buffer[64];
    while (terminal.wakeRead >= 0 && read(terminal.wakeRead, buffer, sizeof buffer) > 0) {
    }
}

constexpr std::size_t EventCapacity = sizeof terminal.events / sizeof terminal.events[0];

std::size_t queuedEvents() { return terminal.eventsEnd - terminal.eventsStart; }

void queue(const KeyEvent* events, std::size_t count) {
    if (terminal.eventsStart == terminal.eventsEnd) terminal.eventsStart = terminal.eventsEnd = 0;
    for (std::size_t i = 0; i < count && terminal.eventsEnd < EventCapacity; ++i)
        terminal.events[terminal.eventsEnd++] = events[i];
}

// Decodes read bytes while the queue has room for what one byte can give.
void decodeBuffered() {
    while (terminal.bytesStart < terminal.bytesEnd) {
        if (terminal.eventsStart == terminal.eventsEnd) terminal.eventsStart = terminal.eventsEnd = 0;
        if (EventCapacity - terminal.eventsEnd < MaxDecodedKeys) return;
        KeyEvent decoded[MaxDecodedKeys];
        std::size_t n = decodeKeyByte(terminal.decoder, terminal.bytes[terminal.bytesStart++], decoded);
        queue(decoded, n);
    }
}

// Reads what standard input has (it is readable).
void readInput() {
    if (terminal.bytesStart > 0) {
        std::memmove(terminal.bytes, terminal.bytes + terminal.bytesStart, terminal.bytesEnd - terminal.bytesStart);
        terminal.bytesEnd -= terminal.bytesStart;
        terminal.bytesStart = 0;
    }
    std::size_t room = sizeof terminal.bytes - terminal.bytesEnd;
    if (room == 0) return;
    ssize_t n = read(InputFd, terminal.bytes + terminal.bytesEnd, room);
    if (n > 0) {
        terminal.bytesEnd += static_cast<std::size_t>(n);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        terminal.inputEnded = true;
        KeyEvent flushed[MaxDecodedKeys];
        queue(flushed, decodeKeyTimeout(terminal.decoder, flushed));
    }
}

// Standard input has bytes (or its end) within `milliseconds`.
bool inputReadable(int milliseconds) {
    pollfd in{InputFd, POLLIN, 0};
    return poll(&in, 1, milliseconds) > 0 && (in.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL));
}

// The break check looks at the terminal's input at most this often while
// the program writes without waiting for a key.
constexpr long BreakLookMilliseconds = 20;

long monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The input was looked at (a key taken, or the break check): the next look
// of the break check is due a while later.
void noteInputLooked() { terminal.lastInputLook = monotonicMilliseconds(); }

bool inputLookDue() { return monotonicMilliseconds() - terminal.lastInputLook >= BreakLookMilliseconds; }

// The next queued event. While the window is too small only a Break goes
// through; the other keys wait for the screen to be visible again.
bool takeEvent(KeyEvent& event) {
    if (!terminal.tooSmall) {
        if (queuedEvents() == 0) return false;
        event = terminal.events[terminal.eventsStart++];
        return true;
    }
    for (std::size_t i = terminal.eventsStart; i < terminal.eventsEnd; ++i) {
        if (terminal.events[i].kind == KeyEventKind::Break) {
            event = terminal.events[i];
            return true;
        }
    }
    return false;
}

// A row of the screen shows something: a character, or a blank in a
// background other than the terminal's black (a coloured blank row is part
// of the screen, and the shell's prompt must not land on it).
bool rowShowsSomething(const ScreenModel& model, int row) {
    for (const Cell& cell : model.cells[row - 1]) {
        bool blank = cell.character == ' ' || cell.character == 0 || cell.character == 255;
        if (!blank || attributeBackground(cell.attribute) != 0) return true;
    }
    return false;
}

// The last row of the screen as it stands at the end: the cursor's row or
// the last row below it that shows a character or a coloured blank.
int lastScreenRow(const ScreenModel& model) {
    int row = model.cursorRow < 1 ? 1 : model.cursorRow > ScreenRows ? ScreenRows : model.cursorRow;
    for (int r = ScreenRows; r > row; --r)
        if (rowShowsSomething(model, r)) return r;
    return row;
}

// SGR 0, the cursor shown and put where the shell's prompt is to come.
EndTail endTail(const ScreenModel& model, ScreenView view) {
    // The last screen stays standing, with the shell's prompt below it:
    // on the row after its last row (a scroll when that is past the last
    // row in the window), so that the prompt covers nothing of the screen
    // and comes in the terminal's own colours. The rows are left as they
    // are.
    EndTail tail{};
    auto add = [&](std::string_view text) {
        for (char c : text)
            if (tail.length < sizeof tail.bytes) tail.bytes[tail.length++] = c;
    };
    int row = lastScreenRow(model);
    add("\033[0m");
    int windowRow = row - view.firstRow + 1;  // below the view: past the last row
    BoundedText<16> move;
    move.assign("\033[");
    if (windowRow < view.rows) {
        move.append(decimalText(windowRow + 1).view());
        move.append(";1H");
    } else {
        move.append(decimalText(view.rows).view());
        move.append(";1H\n");
    }
    add(move.view());
    add("\033[?25h");
    return tail;
}

}  // namespace

void terminalStart() {
    if (terminal.started) return;
    terminal.started = true;
    terminal.haveLastFrame = false;
    terminal.tooSmall = false;
    terminal.resizeRequested = false;
    terminal.titled = false;
    terminal.inputEnded = false;
    terminal.decoder = KeyDecoder{};
    terminal.bytesStart = terminal.bytesEnd = 0;
    terminal.eventsStart = terminal.eventsEnd = 0;
    breakArrived = 0;
    signalTail = -1;
    signalTitle = -1;

    int fds[2];
    if (pipe(fds) == 0) {
        for (int fd : fds) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        terminal.wakeRead = fds[0];
        wakeWrite = fds[1];
    }

    // The handlers first: a signal at any later point finds them in place.
    terminal.rawMode = false;
    bool terminalInput = isatty(InputFd) && tcgetattr(InputFd, &terminal.savedSettings) == 0;
    if (terminalInput) signalSettings = terminal.savedSettings;
    install(SIGINT, onInterrupt, terminal.oldInt);
    install(SIGWINCH, onResize, terminal.oldWinch);
    install(SIGCONT, onContinue, terminal.oldCont);
    install(SIGTERM, onFatalSignal, terminal.oldTerm);
    install(SIGHUP, onFatalSignal, terminal.oldHup);
    install(SIGQUIT, onFatalSignal, terminal.oldQuit);
    install(SIGTSTP, onSuspend, terminal.oldTstp);

    if (terminalInput) {
        termios raw = terminal.savedSettings;
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        terminal.rawSettings = raw;
        signalRawSettings = raw;
        settingsChanged = 1;
        // TCSANOW, not TCSAFLUSH: keys typed ahead stay.
        if (tcsetattr(InputFd, TCSANOW, &raw) == 0) terminal.rawMode = true;
        else settingsChanged = 0;
    }

    // A window too small from the start shows the notice at the first frame.
    resizeArrived = !takeWindowSize();
}

KeyEvent terminalReadKey(const ScreenModel& model) {
    if (!terminal.started) terminalStart();
    for (;;) {
        checkResize();
        if (breakArrived) return KeyEvent{KeyEventKind::Break, 0};
        decodeBuffered();
        KeyEvent event;
        if (takeEvent(event)) {
            // Ctrl-Z on a terminal in raw mode: stop as the shell's Ctrl-Z would.
            if (terminal.rawMode && event.kind == KeyEventKind::Character && event.code == 26) {
                raise(SIGTSTP);
                continue;
            }
            noteInputLooked();
            return event;
        }
        if (terminal.inputEnded && terminal.bytesStart == terminal.bytesEnd) {
            if (queuedEvents() == 0) return KeyEvent{KeyEventKind::End, 0};
        }
        // More keys already there are taken first: no frame is sent while
        // keys wait, only when the program is about to wait for one.
        bool roomForBytes = terminal.bytesEnd - terminal.bytesStart < sizeof terminal.bytes;
        if (!terminal.inputEnded && roomForBytes && inputReadable(0)) {
            readInput();
            continue;
        }

        sendFrame(model, model.cursorRow);
        pollfd fds[2];
        nfds_t count = 0;
        if (!terminal.inputEnded && roomForBytes) fds[count++] = pollfd{InputFd, POLLIN, 0};
        if (terminal.wakeRead >= 0) fds[count++] = pollfd{terminal.wakeRead, POLLIN, 0};
        bool awaitingEsc = keyDecoderAwaitsMore(terminal.decoder) && terminal.bytesStart == terminal.bytesEnd;
        int ready = poll(fds, count, awaitingEsc ? EscTimeoutMilliseconds : -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            terminal.inputEnded = true;
            continue;
        }
        if (ready == 0) {
            if (awaitingEsc) {
                KeyEvent flushed[MaxDecodedKeys];
                queue(flushed, decodeKeyTimeout(terminal.decoder, flushed));
            }
            continue;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == InputFd) readInput();
            else drainWake();
        }
    }
}

void terminalPresent(const ScreenModel& model) {
    if (!terminal.started) return;
    sendFrame(model, model.cursorRow);
}

void terminalSetTitle(std::string_view title) {
    if (!terminal.started || !isatty(OutputFd)) return;
    if (!terminal.titled) {
        writeAll(TitlePush, sizeof TitlePush - 1);
        terminal.titled = true;
    }
    int next = signalTitle == 0 ? 1 : 0;
    TitleSequence& sequence = signalTitles[next];
    sequence.length = 0;
    auto add = [&](std::string_view bytes) {
        for (char c : bytes)
            if (sequence.length < sizeof sequence.bytes) sequence.bytes[sequence.length++] = c;
    };
    add("\033]0;");
    for (char c : title) {
        auto byte = static_cast<unsigned char>(c);
        char glyph[3];
        if (byte < 32 || byte == 127) add("?");
        else add(std::string_view(glyph, cp437GlyphUtf8(byte, glyph)));
    }
    add("\a");
    int current = signalTitle;
    if (current >= 0 && std::string_view(signalTitles[current].bytes, signalTitles[current].length) ==
                            std::string_view(sequence.bytes, sequence.length))
        return;  // the title it has
    writeAll(sequence.bytes, sequence.length);
    signalTitle = next;
}

void terminalBell() {
    static constexpr char bell = '\a';
    writeAll(&bell, 1);
}

bool terminalBreakPending() {
    if (breakArrived) return true;
    // Keys from a file or a pipe are all there at once: their Ctrl-C
    // counts in its turn, when the keys before it have been read.
    if (!terminal.started || !terminal.rawMode) return false;
    // A Ctrl-C typed while the program writes and reads no key: look at
    // what has come in, without waiting, at most once in a while (the
    // clock costs no system call). The keys stay queued.
    decodeBuffered();
    if (!terminal.inputEnded && terminal.bytesStart == terminal.bytesEnd && inputLookDue()) {
        noteInputLooked();
        if (inputReadable(0)) {
            readInput();
            decodeBuffered();
        }
    }
    for (std::size_t i = terminal.eventsStart; i < terminal.eventsEnd; ++i)
        if (terminal.events[i].kind == KeyEventKind::Break) return true;
    return false;
}

void terminalStop(const ScreenModel& model) {
    if (!terminal.started) return;
    // The last frame shows the screen down to its last row, for the
    // prompt to come below it.
    int lastRow = lastScreenRow(model);
    sendFrame(model, lastRow);
    EndTail tail = endTail(model, windowViewTo(lastRow, terminal.windowRows));
    signalTail = -1;
    signalTitle = -1;
    writeAll(tail.bytes, tail.length);
    if (terminal.titled) writeAll(TitlePop, sizeof TitlePop - 1);

    if (terminal.rawMode) tcsetattr(InputFd, TCSADRAIN, &terminal.savedSettings);
    settingsChanged = 0;
    terminal.rawMode = false;
    sigaction(SIGINT, &terminal.oldInt, nullptr);
    sigaction(SIGWINCH, &terminal.oldWinch, nullptr);
    sigaction(SIGCONT, &terminal.oldCont, nullptr);
    sigaction(SIGTERM, &terminal.oldTerm, nullptr);
    sigaction(SIGHUP, &terminal.oldHup, nullptr);
    sigaction(SIGQUIT, &terminal.oldQuit, nullptr);
    sigaction(SIGTSTP, &terminal.oldTstp, nullptr);
    int oldWrite = wakeWrite;
    wakeWrite = -1;
    if (oldWrite >= 0) close(oldWrite);
    if (terminal.wakeRead >= 0) close(terminal.wakeRead);
    terminal.wakeRead = -1;
    terminal.started = false;
}
