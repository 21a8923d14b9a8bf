// End-to-end tests in a real terminal: a command run in a detached tmux
// session of its own (a private tmux server per session), keys sent to it,
// its screen read back.
//
//   TmuxSession s(shellQuote(binaryDir() / "maker"), dir.path);
//   ASSERT_TRUE(step(s, "Projektin nimi", "LUOLA", "Enter"));
//   ...
//   ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
//   EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
//
// The pane is `columns` x `rows` (80x25 unless told), TERM=xterm-256color,
// LANG=LC_ALL=C.UTF-8, no status line. The command is run by /bin/sh as
// `exec <command>` in the working directory, so a simple command with
// redirections (`prog <keys.txt`) is the program's own process and
// `signal` reaches it. Around it a small wrapper records `stty -g` before
// and after and the exit status ($?: 128 + n after signal n); after the end
// the pane stays open (the last screen and the shell's own output readable)
// until the session object goes away.
//
// Texts in and out are UTF-8. Rows and columns are 1-based.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace testing_support {

// A string as one word for /bin/sh (single quotes).
std::string shellQuote(std::string_view word);
std::string shellQuote(const std::string& word);
std::string shellQuote(const char* word);
std::string shellQuote(const std::filesystem::path& path);

// One cell of the captured screen. Colours are PC colour numbers, mapped
// back from the terminal's 16 ANSI colours (ANSI 1 red -> 4, ANSI 4 blue
// -> 1, bright 90-97 -> 8-15); -1 is the terminal's default colour.
struct ScreenCell {
    std::string glyph;   // UTF-8 of the character; " " for a blank
    int foreground = -1; // 0-15 or -1
    int background = -1; // 0-7 (8-15 when the terminal was sent a bright one) or -1
    bool blink = false;
    bool operator==(const ScreenCell&) const = default;
};

class TmuxSession {
public:
    TmuxSession(const std::string& command, const std::filesystem::path& workingDirectory,
                int columns = 80, int rows = 25);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Literal text, typed as it is (UTF-8).
    void sendText(std::string_view utf8);
    // One key by its tmux name: Enter, Escape, BSpace, Tab, Up, Down, Left,
    // Right, Home, End, PageUp, PageDown, IC (Insert), DC (Delete), F1-F12,
    // C-c, C-d, ... Several names may be given separated by blanks.
    void sendKey(std::string_view keyNames);

    // The screen as `rows` UTF-8 texts, trailing blanks removed.
    std::vector<std::string> screen() const;
    // The screen rows joined by line feeds (for failure messages).
    std::string screenText() const;
    // One row (1-based) of screen().
    std::string row(int row) const;
    // The screen with colours: rows x columns cells.
    std::vector<std::vector<ScreenCell>> cells() const;
    ScreenCell cell(int column, int row) const;
    // The terminal cursor: (column, row), 1-based.
    std::pair<int, int> cursor() const;
    // Whether the terminal cursor is shown (not hidden by the program).
    bool cursorVisible() const;
    // The window title that the program set (tmux's pane title; tmux keeps
    // no title stack, so the last one set stays after the end).
    std::string paneTitle() const;

    // Polls the screen until `utf8` shows anywhere on it (or, for
    // waitForRow, on that row); false after the timeout.
    bool waitForText(std::string_view utf8,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool waitForRow(int row, std::string_view utf8,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Polls until the screen no longer shows `utf8`.
    bool waitForTextGone(std::string_view utf8,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // The command's exit status once it has ended; nullopt on timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    bool hasExited() const;

    // `stty -g` of the pane's terminal before the command started and after
    // it ended (after: empty until it has ended).
    std::string sttyBefore() const;
    std::string sttyAfter() const;

    // Resizes the window (and with it the pane; the program gets SIGWINCH).
    void resize(int columns, int rows);
    // Sends signal `sig` to the command's process (waits for it to start).
    void signal(int sig) const;
    // The command's process id (waits for it to start; -1 if it never did).
    int pid() const;
    // The pane's terminal device (for `stty -F`).
    std::string paneTty() const;

private:
    std::string tmux(const std::vector<std::string>& args, bool check = true) const;
    std::string capture(bool attributes) const;

    std::string socket_;
    std::filesystem::path controlDir_;
    int columns_;
    int rows_;
};

// One step of a walk through a program's screens: waits for `waitFor` on
// the screen (as waitForText), then types `text` as it is and presses
// `keyNames` (as sendKey). When the text does not show, nothing is typed
// and the failure names the text and shows the screen:
//   ASSERT_TRUE(step(s, "Kone ehdottaa:", "L"));
//   ASSERT_TRUE(step(s, "No, mitä sitten teet  ?", "Mene sisään.", "Enter"));
//   ASSERT_TRUE(step(s, "[Aloita uusi projekti]", "", "C-c"));
::testing::AssertionResult step(TmuxSession& session, std::string_view waitFor, std::string_view text,
                                std::string_view keyNames = {},
                                std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace testing_support
