/*
 * Runs a program in a terminal of its own, a detached tmux session on a private server, so that a
 * test can type into it, read its screen and learn how it ended. The constructor writes a
 * configuration and two shell scripts into a control directory; the scripts leave the process
 * number, the exit status and the terminal settings there as files. Questions about the screen
 * each start a tmux client through tmux() and parse what it prints, while pid, exit and stty
 * answers come from those files. The program runs at its own pace, so a test waits for a text or
 * for the exit before it reads or types; step does this in one call. Rows and columns count from
 * 1.
 */
#include "tests/support/tmux_session.h"
#include "tests/support/test_files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

namespace {

// A missing file reads as empty.
std::string readWhole(const std::filesystem::path& file) {
    return std::filesystem::exists(file) ? readBytes(file) : std::string();
}

std::string trimLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::string trimTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A line end at the very end starts no further line, but empty lines between are kept, so the
// index of a line is still its screen row.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

template <typename Condition>
bool pollUntil(std::chrono::milliseconds timeout, Condition condition) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The condition comes before the clock, so it is tried at least once even with a timeout
        // of zero. A slow condition is not cut short, so the wait can last longer than `timeout`.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// ANSI colour number (0-7 normal, 8-15 bright) to the PC's: red and blue
// swap places.
int pcColour(int ansi) {
    int low = ansi & 7;
    // The lowest and the third bit change places and the middle one stays: ANSI red 1 becomes 4,
    // cyan 6 becomes 3. The bright bit is put back afterwards, so 9 becomes 12.
    int swapped = (low & 2) | ((low & 1) << 2) | ((low & 4) >> 2);
    return (ansi & 8) | swapped;
}

// Length of the UTF-8 sequence starting with `lead`.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // A byte that cannot start a sequence counts as one character, so cells() moves on whatever it
    // meets.
    return 1;
}

// The colours in force while a captured screen is read; -1 is the terminal's default colour.
struct Pen {
    int foreground = -1;
    int background = -1;
    bool blink = false;
};

void applySgr(Pen& pen, const std::string& parameters) {
    std::vector<int> values;
    std::string number;
    // The added ";" closes the last number. An empty list thus gives a single 0, which resets the
    // pen, just as the sequence without parameters does on a terminal.
    for (char c : parameters + ";") {
        if (c == ';' || c == ':') {
            values.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
            number.clear();
        } else {
            number += c;
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        int v = values[i];
        // Codes are applied from left to right, so "0;31" resets first and then sets red. Codes
        // not listed here, such as 1 for bold, change nothing.
        if (v == 0) pen = Pen{};
        else if (v == 5 || v == 6) pen.blink = true;
        else if (v == 25) pen.blink = false;
        else if (v >= 30 && v <= 37) pen.foreground = pcColour(v - 30);
        else if (v == 39) pen.foreground = -1;
        else if (v >= 40 && v <= 47) pen.background = pcColour(v - 40);
        else if (v == 49) pen.background = -1;
        else if (v >= 90 && v <= 97) pen.foreground = pcColour(v - 90 + 8);
        else if (v >= 100 && v <= 107) pen.background = pcColour(v - 100 + 8);
        else if ((v == 38 || v == 48) && i + 1 < values.size()) {
            int colour = -1;
            if (values[i + 1] == 5 && i + 2 < values.size()) {
                // The first 16 palette colours are the ANSI ones and are converted, so "38;5;9"
                // gives 12; higher numbers stay palette numbers.
                colour = values[i + 2] < 16 ? pcColour(values[i + 2]) : values[i + 2];
                i += 2;
            } else if (values[i + 1] == 2) {
                // A direct RGB colour is recorded as -1. Its parts must still be stepped over, or
                // a red part of 5 would be read as the code for blinking.
                i += 4;
            }
            (v == 38 ? pen.foreground : pen.background) = colour;
        }
    }
}

// Tells apart the sessions of one test process; atomic, so that threads cannot draw the same
// number.
std::atomic<int> sessionCounter{0};

}  // namespace

std::string shellQuote(std::string_view word) {
    // Inside single quotes the shell treats only the quote itself as special, so each one closes
    // the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty word
    // becomes '' and still counts as an argument.
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

// A std::string or a C string converts both to a string_view and to a path, so without an overload
// of its own the call would be ambiguous.
std::string shellQuote(const std::string& word) { return shellQuote(std::string_view(word)); }
std::string shellQuote(const char* word) { return shellQuote(std::string_view(word)); }
std::string shellQuote(const std::filesystem::path& path) { return shellQuote(std::string_view(path.string())); }

TmuxSession::TmuxSession(const std::string& command, const std::filesystem::path& workingDirectory,
                         int columns, int rows)
    : columns_(columns), rows_(rows) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarinakone-tmux-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    controlDir_ = pattern;
    // The process number, the counter and the random end of the directory's name together keep
    // tests that run side by side on separate tmux servers.
    socket_ = "tarinakone-" + std::to_string(getpid()) + "-" + std::to_string(sessionCounter++) + "-" +
              controlDir_.filename().string().substr(std::string("tarinakone-tmux-").size());

    std::string dir = shellQuote(controlDir_);
    {
        // The inner blocks close each file, and so write it out, before tmux starts and reads it.
        std::ofstream conf(controlDir_ / "tmux.conf");
        // Without the status line all rows belong to the program, and with an escape time of 0 a
        // lone Escape key is passed on at once.
        conf << "set -g default-terminal xterm-256color\n"
                "set -g status off\n"
                "set -g escape-time 0\n"
                "set -g history-limit 0\n"
                "set -g remain-on-exit off\n";
    }
    {
        std::ofstream program(controlDir_ / "program.sh");
        // exec keeps the process number, so the one written here is that of the command itself.
        // The file is renamed into place because pid() polls for it and must not find it half
        // written. As `command` follows exec, variable settings need `env` in front.
        program << "echo $$ >" << dir << "/pid.tmp && mv " << dir << "/pid.tmp " << dir << "/pid\n"
                << "exec " << command << "\n";
    }
    {
        // INT is caught (not ignored) so that the command gets the default
        // action back at exec, and the wrapper lives to record the status.
        std::ofstream wrapper(controlDir_ / "run.sh");
        // The order matters to the readers: stty-before is complete before the program starts, and
        // stty-after before the exit file appears. The final sleep keeps the pane open, so that
        // the last screen can still be read after the program has ended.
        wrapper << "cd " << shellQuote(workingDirectory) << " || exit 1\n"
                << "stty -g >" << dir << "/stty-before 2>/dev/null\n"
                << "trap : INT\n"
                << "/bin/sh " << dir << "/program.sh\n"
                << "status=$?\n"
                << "stty -g >" << dir << "/stty-after 2>/dev/null\n"
                << "echo $status >" << dir << "/exit.tmp && mv " << dir << "/exit.tmp " << dir << "/exit\n"
                << "exec sleep 900\n";
    }
    // The size is given because a detached session has no terminal to take it from. LC_ALL is set
    // for the pane, so a command that wants another locale has to override it, as
    // englishEnvironment does. `dir` is already quoted.
    tmux({"new-session", "-d", "-s", "t", "-x", std::to_string(columns), "-y", std::to_string(rows), "-c",
          workingDirectory.string(), "-e", "LANG=C.UTF-8", "-e", "LC_ALL=C.UTF-8", "-e", "TERM=xterm-256color",
          "/bin/sh " + dir + "/run.sh"});
}

TmuxSession::~TmuxSession() {
    try {
        // The server may be gone already, so a failure counts for nothing here. It is stopped
        // before the directory with its scripts is removed.
        tmux({"kill-server"}, false);
    } catch (...) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(controlDir_, ignored);
}

std::string TmuxSession::tmux(const std::vector<std::string>& args, bool check) const {
    std::vector<std::string> argv = {"tmux", "-u", "-L", socket_, "-f", (controlDir_ / "tmux.conf").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // The pointers lead into the strings of `argv`, which must not change from here to execvp.
    // Since no shell is involved, the arguments need no quoting.
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    std::string errorFile = (controlDir_ / "tmux-stderr").string();

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, 2);
        int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) dup2(nothing, 0);
        // TMUX is set when the tests themselves run inside tmux; without it the client has no tie
        // to that outer session.
        unsetenv("TMUX");
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        execvp("tmux", pointers.data());
        // Reached only when tmux cannot be started. _exit leaves out the exit handlers and the
        // buffered output copied from the parent.
        _exit(127);
    }
    // While the parent holds this end open, read would never report the end of the output.
    close(out[1]);
    std::string output;
    char buffer[4096];
    // The output is read to its end before the wait, because a client with more to say than the
    // pipe holds would block and never exit.
    for (;;) {
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (check && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        throw std::runtime_error("tmux " + (args.empty() ? std::string() : args[0]) +
                                 " failed: " + readWhole(errorFile));
    return output;
}

void TmuxSession::sendText(std::string_view utf8) {
    if (utf8.empty()) return;
    // With -l the text is typed letter by letter, so "Enter" is five characters and not the key;
    // "--" lets a text begin with a dash.
    tmux({"send-keys", "-t", "t", "-l", "--", std::string(utf8)});
}

void TmuxSession::sendKey(std::string_view keyNames) {
    std::vector<std::string> args = {"send-keys", "-t", "t"};
    // Names are separated by blanks and go out in one call, in order: "Down Down Enter" presses
    // three keys.
    std::istringstream names{std::string(keyNames)};
    std::string name;
    while (names >> name) args.push_back(name);
    tmux(args);
}

std::string TmuxSession::capture(bool attributes) const {
    std::vector<std::string> args = {"capture-pane", "-p", "-t", "t"};
    if (attributes) {
        args.push_back("-e");
        args.push_back("-N");  // blanks at the end of a row keep their colours
    }
    return tmux(args);
}

std::vector<std::string> TmuxSession::screen() const {
    std::vector<std::string> rows = splitLines(capture(false));
    // There is one entry for each row of the window, even if the capture has fewer lines, so row()
    // can index without a further check.
    rows.resize(static_cast<std::size_t>(rows_));
    for (std::string& r : rows) r = trimTrailingBlanks(trimLineEnd(r));
    return rows;
}

std::string TmuxSession::screenText() const {
    std::string all;
    for (const std::string& r : screen()) all += r + "\n";
    return all;
}

std::string TmuxSession::row(int row) const {
    if (row < 1 || row > rows_) return {};
    return screen()[static_cast<std::size_t>(row - 1)];
}

std::vector<std::vector<ScreenCell>> TmuxSession::cells() const {
    std::vector<std::string> lines = splitLines(capture(true));
    std::vector<std::vector<ScreenCell>> grid(static_cast<std::size_t>(rows_));
    Pen pen;  // capture -e carries the pen over from one row to the next
    for (std::size_t r = 0; r < grid.size(); ++r) {
        std::vector<ScreenCell>& out = grid[r];
        if (r < lines.size()) {
            const std::string& line = lines[r];
            std::size_t i = 0;
            while (i < line.size()) {
                // In "\033[31mA" the search for the final byte stops at "m", "31" goes to
                // applySgr, and "A" then becomes a cell with foreground 4. Sequences with another
                // final byte are skipped without effect.
                if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
                    std::size_t end = i + 2;
                    while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E)) ++end;
                    if (end < line.size() && line[end] == 'm') applySgr(pen, line.substr(i + 2, end - i - 2));
                    i = end + 1;
                    continue;
                }
                std::size_t length = utf8Length(static_cast<unsigned char>(line[i]));
                out.push_back(ScreenCell{line.substr(i, length), pen.foreground, pen.background, pen.blink});
                i += length;
            }
        }
        while (out.size() < static_cast<std::size_t>(columns_)) out.push_back(ScreenCell{" ", -1, -1, false});
        // Each row gets exactly the window's width, which lets cell() index it directly.
        out.resize(static_cast<std::size_t>(columns_));
    }
    return grid;
}

ScreenCell TmuxSession::cell(int column, int row) const {
    if (column < 1 || column > columns_ || row < 1 || row > rows_) return ScreenCell{" ", -1, -1, false};
    // Each call captures and parses the whole screen, so a test that looks at many cells does
    // better to take cells() once.
    return cells()[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

std::pair<int, int> TmuxSession::cursor() const {
    std::istringstream in(tmux({"display-message", "-p", "-t", "t", "#{cursor_x} #{cursor_y}"}));
    int x = -1, y = -1;
    in >> x >> y;
    // tmux counts from 0, so its "0 0" is column 1, row 1.
    return {x + 1, y + 1};
}

bool TmuxSession::cursorVisible() const {
    return trimLineEnd(tmux({"display-message", "-p", "-t", "t", "#{cursor_flag}"})) == "1";
}

std::string TmuxSession::paneTitle() const {
    return trimLineEnd(tmux({"display-message", "-p", "-t", "t", "#{pane_title}"}));
}

bool TmuxSession::waitForText(std::string_view utf8, std::chrono::milliseconds timeout) const {
    // Each try captures the screen afresh. Rows are joined with "\n" and have lost their trailing
    // blanks, so a text that runs on into the next row is found only with the line end in it.
    return pollUntil(timeout, [&] { return screenText().find(utf8) != std::string::npos; });
}

bool TmuxSession::waitForRow(int row, std::string_view utf8, std::chrono::milliseconds timeout) const {
    return pollUntil(timeout, [&] { return this->row(row).find(utf8) != std::string::npos; });
}

bool TmuxSession::waitForTextGone(std::string_view utf8, std::chrono::milliseconds timeout) const {
    // This also holds when the text has not appeared yet, so wait for it first if it is still to
    // come.
    return pollUntil(timeout, [&] { return screenText().find(utf8) == std::string::npos; });
}

bool TmuxSession::hasExited() const { return std::filesystem::exists(controlDir_ / "exit"); }

std::optional<int> TmuxSession::waitForExit(std::chrono::milliseconds timeout) const {
    // No value means that the program was still running at the end of the time. After a signal the
    // status is the shell's, 128 plus its number: 143 for SIGTERM.
    if (!pollUntil(timeout, [&] { return hasExited(); })) return std::nullopt;
    return std::atoi(readWhole(controlDir_ / "exit").c_str());
}

std::string TmuxSession::sttyBefore() const {
    // The pid file is written by the inner script, which starts after stty-before is complete, so
    // its presence shows that the settings can be read.
    pollUntil(std::chrono::seconds(10), [&] { return std::filesystem::exists(controlDir_ / "pid"); });
    return trimLineEnd(readWhole(controlDir_ / "stty-before"));
}

std::string TmuxSession::sttyAfter() const {
    // An empty result means that the program is still running; once the exit file is there,
    // stty-after is complete.
    if (!hasExited()) return {};
    return trimLineEnd(readWhole(controlDir_ / "stty-after"));
}

void TmuxSession::resize(int columns, int rows) {
    tmux({"resize-window", "-t", "t", "-x", std::to_string(columns), "-y", std::to_string(rows)});
    // The new size is stored only after tmux has accepted it, since the screen functions shape
    // their results by it.
    columns_ = columns;
    rows_ = rows;
}

int TmuxSession::pid() const {
    // The session exists before the program has started, so the number may have to be waited for.
    // The file stays after the program ends.
    if (!pollUntil(std::chrono::seconds(10), [&] { return std::filesystem::exists(controlDir_ / "pid"); }))
        return -1;
    return std::atoi(readWhole(controlDir_ / "pid").c_str());
}

std::string TmuxSession::paneTty() const {
    return trimLineEnd(tmux({"display-message", "-p", "-t", "t", "#{pane_tty}"}));
}

void TmuxSession::signal(int sig) const {
    int process = pid();
    // pid() gives -1 when the program did not start in time, and kill would take that as every
    // process it may signal.
    if (process > 0) kill(process, sig);
}

::testing::AssertionResult step(TmuxSession& session, std::string_view waitFor, std::string_view text,
                                std::string_view keyNames, std::chrono::milliseconds timeout) {
    // Nothing is typed unless the text appears, so keys do not reach a screen that is not ready
    // for them; the failure shows the screen as it was. The text goes before the keys, so that
    // Enter can end it.
    if (!session.waitForText(waitFor, timeout))
        return ::testing::AssertionFailure() << "no \"" << waitFor << "\" on the screen:\n" << session.screenText();
    session.sendText(text);
    if (!keyNames.empty()) session.sendKey(keyNames);
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support
