// The console of the real programs: in a real terminal (tmux, or a pseudo
// terminal whose every byte is kept and replayed on pyte) and piped. How
// they end, suspend, live in small windows, name themselves in the window
// title, report errors, and what reaches the terminal of the line programs.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace testing_support;

namespace {

std::string program(const char* name) { return shellQuote(binaryDir() / name); }

struct ProgramsInTerminal : ::testing::Test {
    TempDir dir;
};

// Ctrl-C on the maker's title screen: its last row is blue blanks, part of
// the screen, so the shell's prompt comes on a new row below it, in the
// terminal's own colours.
TEST_F(ProgramsInTerminal, PromptAfterCtrlCOnTheTitleComesBelowItsBlueRows) {
    TmuxSession s(program("maker"), dir.path);
    ASSERT_TRUE(step(s, "[Aloita uusi projekti]", "", "C-c"));
    ASSERT_EQ(s.waitForExit(), 255) << s.screenText();
    // The title scrolled up one row: its blue blank row is row 24 now.
    EXPECT_EQ(s.row(24), "");
    EXPECT_EQ(s.cell(40, 24).background, 1) << s.screenText();
    EXPECT_NE(s.row(23).find("▒"), std::string::npos) << s.screenText();
    EXPECT_EQ(s.cursor(), std::make_pair(1, 25));
    for (int column : {1, 40, 80}) EXPECT_EQ(s.cell(column, 25).background, -1) << "column " << column;
    s.sendText("Z");
    ASSERT_TRUE(s.waitForRow(25, "Z")) << s.screenText();
    EXPECT_EQ(s.cell(1, 25).foreground, -1);
    EXPECT_EQ(s.cell(1, 25).background, -1);
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

// Runs `command` (a shell command line) with its output on a pseudo
// terminal of 80x25 (tests/support/pty_screen.py); stdin from `input`.
struct PtyRun {
    int status;
    std::string raw;     // every byte that reached the terminal
    std::string screen;  // what it shows then (pyte), rows joined by LF
    std::string title;   // the window title those bytes set
};

PtyRun runOnPty(const TempDir& dir, const std::string& command, std::string_view input) {
    writeBytes(dir.path / "pty.in", input);
    PtyRun run;
    run.status = runCommand(dir.path, "/usr/bin/python3 " + shellQuote(TARINAKONE_SOURCE_DIR "/tests/support/pty_screen.py") +
                                          " pty 80 25 /bin/sh -c " + shellQuote(command) + " <pty.in");
    run.raw = readBytes(dir.path / "pty.raw");
    run.screen = readBytes(dir.path / "pty.screen");
    run.title = readBytes(dir.path / "pty.title");
    return run;
}

// The control bytes among `bytes` other than CR, LF, BEL and BS, as codes.
std::string rawControlBytes(std::string_view bytes) {
    std::string found;
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if ((b < 32 || b == 127) && b != 13 && b != 10 && b != 7 && b != 8) found += std::to_string(b) + " ";
    }
    return found;
}

// A job-control shell around `command`: when the program stops, the shell
// prints "PYSAYTETTY", waits for a line, then brings the program back with
// fg. The session's own process is the shell.
std::string underJobControl(const std::string& command) {
    return "bash --norc --noprofile -c " + shellQuote("set -m; " + command + "; echo PYSAYTETTY; read x; fg");
}

// The program under the job-control shell (the shell's one child).
int childOf(int shell) {
    std::string children;
    for (int i = 0; i < 200 && children.empty(); ++i) {
        children = readBytes("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
        if (children.empty()) usleep(10000);
    }
    return children.empty() ? -1 : std::stoi(children);
}

// While stopped, the terminal is the shell's: its settings as before, the
// cursor shown, the shell's text below the last screen.
void expectTerminalGivenBackWhileStopped(TmuxSession& s, const TempDir& dir, const std::string& lastScreenText) {
    ASSERT_TRUE(s.waitForText("PYSAYTETTY")) << s.screenText();
    ASSERT_EQ(runCommand(dir.path, "stty -g -F " + shellQuote(s.paneTty()) + " >stty.now"), 0);
    std::string settings = readBytes(dir.path / "stty.now");
    while (!settings.empty() && settings.back() == '\n') settings.pop_back();
    EXPECT_EQ(settings, s.sttyBefore());
    EXPECT_TRUE(s.cursorVisible());
    auto screen = s.screen();
    int rows = static_cast<int>(screen.size());
    int text = 0, stopped = 0;
    while (text < rows && screen[text].find(lastScreenText) == std::string::npos) ++text;
    while (stopped < rows && screen[stopped].find("PYSAYTETTY") == std::string::npos) ++stopped;
    EXPECT_LT(text, stopped) << s.screenText();
}

// Ctrl-Z typed into the maker's line editor stops the maker; fg brings it
// back in raw mode with the whole screen drawn again, the line being typed
// included, and the line goes on.
TEST_F(ProgramsInTerminal, CtrlZInTheLineEditorSuspendsTheMaker) {
    TmuxSession s(underJobControl(program("maker")), dir.path);
    ASSERT_TRUE(step(s, "[Aloita uusi projekti]", "LUO"));
    ASSERT_TRUE(s.waitForText(">LUO")) << s.screenText();
    EXPECT_EQ(s.paneTitle(), "maker");
    s.sendKey("C-z");
    expectTerminalGivenBackWhileStopped(s, dir, ">LUO");
    EXPECT_NE(s.paneTitle(), "maker") << "the window's own title while stopped";
    s.sendKey("Enter");
    ASSERT_TRUE(s.waitForTextGone("PYSAYTETTY")) << s.screenText();
    ASSERT_TRUE(s.waitForText("[Aloita uusi projekti]")) << s.screenText();
    EXPECT_EQ(s.screenText().find("Stopped"), std::string::npos) << "the whole screen drawn again\n" << s.screenText();
    EXPECT_NE(s.row(13).find("║>LUO "), std::string::npos) << s.screenText();
    EXPECT_EQ(s.paneTitle(), "maker");
    EXPECT_EQ(s.cell(40, 25).background, 1) << "the blue bottom row drawn again\n" << s.screenText();
    s.sendText("LA");  // raw mode: no echo by the terminal, the maker shows it
    s.sendKey("Enter");
    ASSERT_TRUE(step(s, "Kuvaile mistä tilanteesta peli lähtee käyntiin", "", "C-c"));
    ASSERT_EQ(s.waitForExit(), 255) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

// SIGTSTP from outside stops a desktop compiler the same way.
TEST_F(ProgramsInTerminal, SigtstpSuspendsADesktopCompiler) {
    TmuxSession s(underJobControl(program("compile-pascal")), dir.path);
    ASSERT_TRUE(s.waitForText("Paina jotain nappia.")) << s.screenText();
    int compiler = childOf(s.pid());
    ASSERT_GT(compiler, 0);
    ASSERT_EQ(kill(compiler, SIGTSTP), 0);
    expectTerminalGivenBackWhileStopped(s, dir, "Paina jotain nappia.");
    s.sendKey("Enter");
    ASSERT_TRUE(s.waitForTextGone("PYSAYTETTY")) << s.screenText();
    ASSERT_TRUE(s.waitForText("Paina jotain nappia.")) << s.screenText();
    EXPECT_NE(s.screenText().find("║  Pascalkääntäjä"), std::string::npos) << s.screenText();
    EXPECT_EQ(s.screenText().find("Stopped"), std::string::npos) << "the whole screen drawn again\n" << s.screenText();
    s.sendKey("C-c");
    ASSERT_EQ(s.waitForExit(), 255) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

// What process `pid` has read so far, from its terminal and its files.
long bytesRead(int pid) {
    std::istringstream io(readBytes("/proc/" + std::to_string(pid) + "/io"));
    std::string field;
    long value = 0;
    while (io >> field >> value)
        if (field == "rchar:") return value;
    return -1;
}

// Waits (up to 10 s) until the program has read `readAtLeast` bytes, none
// are left on its terminal, and it waits in a system call for more: what it
// does with the keys typed so far is done by then.
bool waitUntilInputTaken(const TmuxSession& s, long readAtLeast) {
    int tty = open(s.paneTty().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (tty < 0) return false;
    const std::string calls = "/proc/" + std::to_string(s.pid()) + "/syscall";
    bool taken = false;
    for (int i = 0; i < 1000 && !taken; ++i) {
        int pending = -1;
        ioctl(tty, FIONREAD, &pending);
        long call = std::atol(readBytes(calls).c_str());
        bool waiting = call == SYS_ppoll || call == SYS_pselect6 || call == SYS_read;
#ifdef SYS_poll
        waiting = waiting || call == SYS_poll || call == SYS_select;
#endif
        taken = pending == 0 && waiting && bytesRead(s.pid()) >= readAtLeast;
        if (!taken) usleep(10000);
    }
    close(tty);
    return taken;
}

// The notice of a window too small in English, within its row.
TEST_F(ProgramsInTerminal, TheTooSmallWindowIsToldInEnglish) {
    TmuxSession s("env " + englishEnvironment() + " " + program("maker"), dir.path, 80, 23);
    ASSERT_TRUE(s.waitForText("The window is too small: 80×23 characters.")) << s.screenText();
    EXPECT_EQ(s.row(2), "Tarinakone needs 80×24 characters.");
    EXPECT_TRUE(finnishTextsIn(s.screenText()).empty()) << s.screenText();
}

// A window of 80x23: the terminal is asked once to resize itself; tmux does
// not, so the notice names both sizes. The keys typed meanwhile, enough to
// write place 0, wait: nothing is written until the window is big enough,
// and then they are acted on as typed.
TEST_F(ProgramsInTerminal, KeysWaitWhileTheWindowIsTooSmall) {
    TmuxSession s(program("maker"), dir.path, 80, 23);
    ASSERT_TRUE(s.waitForText("Ikkuna on liian pieni: 80×23 merkkiä.")) << s.screenText();
    EXPECT_EQ(s.row(2), "Tarinakone tarvitsee 80×24 merkkiä.");
    const long readBefore = bytesRead(s.pid());
    long typed = 1;
    for (const char* line : {"LUOLA", "Alku.", "#", "Eteenpäin."}) {
        s.sendText(line);
        s.sendKey("Enter");
        typed += static_cast<long>(std::string_view(line).size()) + 1;
    }
    s.sendKey("Enter");  // takes the suggestion: place 0 would be written now
    ASSERT_TRUE(waitUntilInputTaken(s, readBefore + typed)) << "the maker did not read the keys";
    EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "written blind";
    EXPECT_NE(s.screenText().find("liian pieni"), std::string::npos) << s.screenText();

    s.resize(80, 24);
    ASSERT_TRUE(s.waitForText("No mitä nyt tapahtuu ??")) << s.screenText();
    EXPECT_TRUE(std::filesystem::exists(dir.path / "LUOLA.0"));
    EXPECT_EQ(s.screenText().find("pieni"), std::string::npos) << s.screenText();
    s.sendKey("C-c");
    ASSERT_EQ(s.waitForExit(), 255) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

// What the terminal is sent in a small window: the resize request once,
// then the notice.
TEST_F(ProgramsInTerminal, SmallWindowIsAskedOnceToResize) {
    int status = runCommand(dir.path, "/usr/bin/python3 " +
                                          shellQuote(TARINAKONE_SOURCE_DIR "/tests/support/pty_screen.py") +
                                          " --until " + shellQuote("Tarinakone tarvitsee 80×24 merkkiä.") +
                                          " --seconds 20 --tty-input pty 70 25 " + program("maker"));
    EXPECT_EQ(status, 128 + SIGTERM);
    std::string raw = readBytes(dir.path / "pty.raw");
    std::size_t request = raw.find("\033[8;25;80t");
    ASSERT_NE(request, std::string::npos) << raw;
    EXPECT_LT(request, raw.find("Ikkuna on liian pieni")) << raw;
    EXPECT_EQ(raw.find("\033[8;25;80t", request + 1), std::string::npos) << raw;
    EXPECT_NE(readBytes(dir.path / "pty.screen").find("Ikkuna on liian pieni: 70×25 merkkiä."), std::string::npos);
}

// A window of 80x24 is big enough: no resize request, no notice, the
// screen's top 24 rows (the title's cursor is on row 13).
TEST_F(ProgramsInTerminal, WindowOfEightyByTwentyFourIsNotAskedToResize) {
    int status = runCommand(dir.path, "/usr/bin/python3 " +
                                          shellQuote(TARINAKONE_SOURCE_DIR "/tests/support/pty_screen.py") +
                                          " --until " + shellQuote("[Aloita uusi projekti]") +
                                          " --seconds 20 --tty-input pty 80 24 " + program("maker"));
    EXPECT_EQ(status, 128 + SIGTERM);
    std::string raw = readBytes(dir.path / "pty.raw");
    EXPECT_EQ(raw.find("\033[8;25;80t"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("Ikkuna"), std::string::npos) << raw;
    std::string screen = readBytes(dir.path / "pty.screen");
    EXPECT_NE(screen.find("[Aloita uusi projekti]"), std::string::npos) << screen;
}

// One program run twice on the same keys, in a window of 80x25 and in one
// of 80x24, each in a folder of its own.
struct TwinWindows {
    TmuxSession whole;
    TmuxSession small;
    int bottomRowSteps = 0;  // steps with the cursor on row 25
    int steps = 0;
};

// What the small window shows that is not the rows of the whole window's
// screen it should show (rows 1-24, or 2-25 with the cursor on row 25; all
// 25 when it has 25 rows), cell by cell in glyph and colours, with the
// cursor on its row; empty when it shows them.
std::string viewDifference(const TmuxSession& whole, const TmuxSession& small) {
    auto wholeCells = whole.cells();
    auto smallCells = small.cells();
    auto [column, row] = whole.cursor();
    int rows = static_cast<int>(smallCells.size());
    int first = rows >= 25 || row < 25 ? 1 : 2;
    std::ostringstream text;
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= 80; ++c) {
            const ScreenCell& want = wholeCells[first + r - 2][c - 1];
            const ScreenCell& got = smallCells[r - 1][c - 1];
            if (got.glyph != want.glyph || got.foreground != want.foreground || got.background != want.background ||
                got.blink != want.blink) {
                text << "row " << r << " (row " << first + r - 1 << " of the screen), column " << c << ": \""
                     << got.glyph << "\" " << got.foreground << " on " << got.background << ", not \"" << want.glyph
                     << "\" " << want.foreground << " on " << want.background;
                return text.str();
            }
        }
    }
    if (small.cursor() != std::make_pair(column, row - first + 1)) {
        text << "cursor at (" << small.cursor().first << "," << small.cursor().second << "), not (" << column << ","
             << row - first + 1 << ")";
        return text.str();
    }
    return {};
}

::testing::AssertionResult showsTheCursorsRows(TwinWindows& twins) {
    std::string difference;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        difference = viewDifference(twins.whole, twins.small);
        if (difference.empty()) return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return ::testing::AssertionFailure() << difference << "\nthe window of 80x25:\n" << twins.whole.screenText()
                                         << "\nthe smaller window:\n" << twins.small.screenText();
}

// A step of the walk in both windows: once the whole one shows `waitFor`
// and the small one the rows it should, `text` and `keyNames` are typed
// into both.
::testing::AssertionResult twinStep(TwinWindows& twins, std::string_view waitFor, std::string_view text,
                                    std::string_view keyNames = {}) {
    if (!twins.whole.waitForText(waitFor))
        return ::testing::AssertionFailure() << "\"" << waitFor << "\" did not show:\n" << twins.whole.screenText();
    ::testing::AssertionResult shown = showsTheCursorsRows(twins);
    if (!shown) return shown << "\n(at \"" << waitFor << "\")";
    ++twins.steps;
    if (twins.whole.cursor().second == 25) ++twins.bottomRowSteps;
    for (TmuxSession* s : {&twins.whole, &twins.small}) {
        s->sendText(text);
        if (!keyNames.empty()) s->sendKey(keyNames);
    }
    return ::testing::AssertionSuccess();
}

// The end: both programs ended alike, the terminal given back, and the
// small window shows the last screen as the whole one does, down to its
// last row, perhaps one row higher.
void expectSameEnd(TwinWindows& twins, int status) {
    ASSERT_EQ(twins.whole.waitForExit(), status) << twins.whole.screenText();
    ASSERT_EQ(twins.small.waitForExit(), status) << twins.small.screenText();
    EXPECT_EQ(twins.small.sttyAfter(), twins.small.sttyBefore());
    auto whole = twins.whole.screen();
    auto small = twins.small.screen();
    int lastRow = 24;
    while (lastRow > 0 && whole[static_cast<std::size_t>(lastRow) - 1].empty()) --lastRow;
    int shift = lastRow == 24 ? 1 : 0;
    for (int row = 1 + shift; row <= lastRow; ++row)
        EXPECT_EQ(small[static_cast<std::size_t>(row - shift) - 1], whole[static_cast<std::size_t>(row) - 1])
            << "row " << row << " of the window of 80x25\n" << twins.whole.screenText() << "\nthe smaller window:\n"
            << twins.small.screenText();
    EXPECT_EQ(twins.small.cursor().second, twins.whole.cursor().second - shift);
}

// The maker in a window of 80x24 through a short walk: the title, a full
// place 0 (its screen ends on row 25), place 1 authored, the browser back to
// place 0, a choice added there that ends the game, game over. After every
// step it shows the rows of the screen that hold the cursor, as the same
// walk shows them in 80x25; resized to 80x25 and back on the way, it shows
// the whole screen and then those rows again.
TEST_F(ProgramsInTerminal, MakerWalksInAWindowOfEightyByTwentyFour) {
    PlaceLines full;
    for (int line = 1; line <= 15; ++line) full.description.push_back("Kuvaus " + std::to_string(line) + ".");
    for (int choice = 1; choice <= 9; ++choice) {
        full.choices.push_back("Valinta " + std::to_string(choice) + ".");
        full.targets.push_back(choice == 1 ? "1" : "0");
    }
    for (const char* folder : {"whole", "small"}) {
        std::filesystem::create_directory(dir.path / folder);
        writeBytes(dir.path / folder / "LUOLA.0", placeFileBytes(full));
    }
    TwinWindows twins{TmuxSession(program("maker"), dir.path / "whole"),
                      TmuxSession(program("maker"), dir.path / "small", 80, 24)};
    ASSERT_TRUE(twinStep(twins, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(twins.whole.waitForText("Valinta 9.")) << twins.whole.screenText();
    ASSERT_TRUE(showsTheCursorsRows(twins));
    twins.small.resize(80, 25);
    ASSERT_TRUE(showsTheCursorsRows(twins)) << "resized to 80x25";
    twins.small.resize(80, 24);
    ASSERT_TRUE(showsTheCursorsRows(twins)) << "resized back to 80x24";
    ASSERT_TRUE(twinStep(twins, "Valinta 9.", "1"));
    ASSERT_TRUE(twinStep(twins, "No mitä nyt tapahtuu ??", "Mökki.", "Enter"));
    ASSERT_TRUE(twinStep(twins, "Mökki.", "#", "Enter"));
    ASSERT_TRUE(twinStep(twins, "No, mitä sitten teet  ?", "Palaa metsään.", "Enter"));
    ASSERT_TRUE(twinStep(twins, "Kone ehdottaa:", "P"));
    ASSERT_TRUE(twinStep(twins, "Paikka = 0", "6"));
    ASSERT_TRUE(twinStep(twins, "Paikka = 1", "4"));
    ASSERT_TRUE(twinStep(twins, "Paikka = 0", "Q"));
    ASSERT_TRUE(twinStep(twins, "Valinta 9.", "0"));
    ASSERT_TRUE(twinStep(twins, "No, mitä sitten teet  ?", "Lopeta.", "Enter"));
    ASSERT_TRUE(twinStep(twins, "Kone ehdottaa:", "L"));
    ASSERT_TRUE(twinStep(twins, "B)Lopettaa?", "B"));
    expectSameEnd(twins, 0);
    EXPECT_GT(twins.bottomRowSteps, 0) << "the cursor was on row 25 at some step";
    EXPECT_LT(twins.bottomRowSteps, twins.steps) << "and above it at others";
    for (const char* place : {"LUOLA.0", "LUOLA.1"})
        EXPECT_EQ(readBytes(dir.path / "small" / place), readBytes(dir.path / "whole" / place)) << place;
}

// The desktop compilers in a window of 80x24, from the banner through the
// questionnaire and the colour editor to the end, as in 80x25.
TEST_F(ProgramsInTerminal, DesktopCompilersWalkInAWindowOfEightyByTwentyFour) {
    for (const char* compiler : {"compile-pascal", "compile-basic", "compile-html"}) {
        SCOPED_TRACE(compiler);
        TempDir run;
        for (const char* folder : {"whole", "small"}) {
            std::filesystem::create_directory(run.path / folder);
            writeBytes(run.path / folder / "LUOLA.0", placeFileBytes({{"Olet luolan suulla."}, {"Lähde kotiin."}, {"999"}}));
        }
        TwinWindows twins{TmuxSession(program(compiler), run.path / "whole"),
                          TmuxSession(program(compiler), run.path / "small", 80, 24)};
        ASSERT_TRUE(twinStep(twins, "Paina jotain nappia.", "x"));
        ASSERT_TRUE(twinStep(twins, "Antaisitko projektisi nimen", "LUOLA", "Enter"));
        ASSERT_TRUE(twinStep(twins, "Mikä on suurin numerojatke pelissäsi?", "1", "Enter"));
        ASSERT_TRUE(twinStep(twins, "Minkälaisen erotin merkin", "#)", "Enter"));
        ASSERT_TRUE(twinStep(twins, "Haluatko tekstin rullaavan", "k"));
        ASSERT_TRUE(twinStep(twins, "Minkälaisen reunakuvion", "-", "Enter"));
        ASSERT_TRUE(twinStep(twins, "Luettele ne komenntomerkit", "ASDFGHJKLO"));
        ASSERT_TRUE(twinStep(twins, "Haluatko pelissä olevan värejä", "k"));
        ASSERT_TRUE(twinStep(twins, "", "9993"));
        ASSERT_TRUE(twinStep(twins, "", "2222222222222222"));
        ASSERT_TRUE(twinStep(twins, "", "39"));
        ASSERT_TRUE(twinStep(twins, "", "q"));
        expectSameEnd(twins, 0);
        EXPECT_GT(twins.bottomRowSteps, 0) << "the cursor was on row 25 at some step";
        EXPECT_LT(twins.bottomRowSteps, twins.steps) << "and above it at others";
    }
}

// Ctrl-Z and fg in a window of 80x24 with the cursor on row 25: the
// terminal is the shell's while stopped, and afterwards the same rows are
// drawn again.
TEST_F(ProgramsInTerminal, CtrlZInAWindowOfEightyByTwentyFour) {
    TmuxSession s(underJobControl(program("maker")), dir.path, 80, 24);
    ASSERT_TRUE(step(s, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(step(s, "Kuvaile mistä tilanteesta peli lähtee käyntiin", "Alku.", "Enter"));
    ASSERT_TRUE(step(s, "Alku.", "#", "Enter"));
    ASSERT_TRUE(step(s, "No, mitä sitten teet  ?", "Eteen.", "Enter"));
    ASSERT_TRUE(s.waitForText("Kone ehdottaa:")) << s.screenText();
    auto before = s.cells();
    auto cursor = s.cursor();
    s.sendKey("C-z");
    expectTerminalGivenBackWhileStopped(s, dir, "Kone ehdottaa:");
    s.sendKey("Enter");
    ASSERT_TRUE(s.waitForTextGone("PYSAYTETTY")) << s.screenText();
    ASSERT_TRUE(s.waitForText("Kone ehdottaa:")) << s.screenText();
    for (int i = 0; i < 100 && s.cells() != before; ++i) usleep(20000);
    EXPECT_TRUE(s.cells() == before) << s.screenText();
    EXPECT_EQ(s.cursor(), cursor);
    s.sendKey("C-c");
    ASSERT_EQ(s.waitForExit(), 255) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

// The window title names the program and, in the maker, the project and the
// place on the screen; at the end the window's own title (tmux: the host
// name) comes back.
TEST_F(ProgramsInTerminal, WindowTitleNamesTheProjectAndThePlace) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    TmuxSession s(program("maker"), dir.path);
    ASSERT_TRUE(s.waitForText("[Aloita uusi projekti]")) << s.screenText();
    EXPECT_EQ(s.paneTitle(), "maker");
    s.sendText("LUOLA");
    s.sendKey("Enter");
    ASSERT_TRUE(s.waitForText("Kuvaile mistä tilanteesta peli lähtee käyntiin")) << s.screenText();
    EXPECT_EQ(s.paneTitle(), "maker: LUOLA, paikka 0");
    for (const char* line : {"Alku.", "#", "Eteenpäin."}) {
        s.sendText(line);
        s.sendKey("Enter");
    }
    ASSERT_TRUE(step(s, "Kone ehdottaa:", "", "Enter"));
    ASSERT_TRUE(s.waitForText("No mitä nyt tapahtuu ??")) << s.screenText();
    EXPECT_EQ(s.paneTitle(), "maker: LUOLA, paikka 1");
    s.sendKey("C-c");
    ASSERT_EQ(s.waitForExit(), 255) << s.screenText();
    EXPECT_EQ(s.paneTitle(), host);
}

// 100 page keys typed at once in the maker's browser: the frames skipped
// while keys wait leave the same screen as keys typed one at a time.
TEST_F(ProgramsInTerminal, PageKeysTypedAtOnceLeaveTheRightScreen) {
    writeBytes(dir.path / "LUOLA.0", placeFileBytes({{"Alku."}, {"Eteen."}, {"1"}}));
    writeBytes(dir.path / "LUOLA.100", placeFileBytes({{"Sadas paikka.", "Toinen rivi."}, {"Takaisin."}, {"0"}}));
    TmuxSession s(program("maker"), dir.path);
    ASSERT_TRUE(step(s, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(step(s, "HEI!! Mul on idea", "0"));
    ASSERT_TRUE(step(s, "No, mitä sitten teet  ?", "Toinen.", "Enter"));
    ASSERT_TRUE(step(s, "Kone ehdottaa:", "P"));
    ASSERT_TRUE(step(s, "Paikka = 0", std::string(101, '6')));
    ASSERT_TRUE(s.waitForText("Paikka = 101")) << s.screenText();
    auto atOnce = s.screen();
    s.sendText("4");
    ASSERT_TRUE(s.waitForText("Paikka = 100")) << s.screenText();
    EXPECT_EQ(s.row(4), "Sadas paikka.") << s.screenText();
    s.sendText("6");
    ASSERT_TRUE(s.waitForText("Paikka = 101")) << s.screenText();
    EXPECT_EQ(s.screen(), atOnce);
    s.sendKey("C-c");
    ASSERT_EQ(s.waitForExit(), 255) << s.screenText();
}

// A place file that cannot be written, given up by the author: the runtime
// error line and the one that explains it, both below the last screen,
// which stays whole.
TEST_F(ProgramsInTerminal, FatalErrorIsExplainedBelowTheLastScreen) {
    std::filesystem::create_directory(dir.path / "PELI");
    TmuxSession s(program("maker"), dir.path);
    ASSERT_TRUE(step(s, "[Aloita uusi projekti]", "PELI/LUOLA", "Enter"));
    ASSERT_TRUE(step(s, "Kuvaile mistä tilanteesta peli lähtee käyntiin", "Alku.", "Enter"));
    s.sendText("#");
    s.sendKey("Enter");
    ASSERT_TRUE(step(s, "No, mitä sitten teet  ?", "Eteenpäin.", "Enter"));
    ASSERT_TRUE(s.waitForText("Kone ehdottaa:")) << s.screenText();
    // The folder turns into a file before the place is written.
    std::filesystem::remove(dir.path / "PELI");
    writeBytes(dir.path / "PELI", "not a folder");
    s.sendKey("Enter");
    ASSERT_TRUE(s.waitForText("H hylkää paikan")) << s.screenText();
    auto before = s.screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // a key pressed for this screen
    s.sendText("H");
    ASSERT_EQ(s.waitForExit(), 3) << s.screenText();
    auto after = s.screen();
    int message = 0;
    while (message < 25 && !after[message].starts_with("Runtime error 003 at ")) ++message;
    ASSERT_LT(message, 24) << s.screenText();
    EXPECT_EQ(after[message + 1], "maker: PELI/LUOLA.0: polkua ei ole (Not a directory)") << s.screenText();
    // What stands above the two lines is the last screen, scrolled up as
    // far as the lines need, and not written over.
    int shift = 0;
    while (shift < 25 && before[shift] != after[0]) ++shift;
    int last = 24;
    while (last > 0 && before[last].empty()) --last;
    ASSERT_TRUE(before[last].starts_with("H hylkää paikan")) << s.screenText();
    for (int row = 0; row + shift <= last; ++row)
        EXPECT_EQ(after[row], before[row + shift]) << "row " << row + 1 << "\n" << s.screenText();
    EXPECT_GT(message, last - shift) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

// A line program's fatal error: the message on standard output, its
// explanation on standard error.
TEST_F(ProgramsInTerminal, FatalErrorOfALineProgramIsExplainedOnStandardError) {
    writeBytes(dir.path / "LUOLA.0", placeFileBytes({{"Alku"}, {"Loppuun"}, {"999"}}));
    std::filesystem::create_directory(dir.path / "LUOLA.txt");
    writeBytes(dir.path / "answers", "LUOLA\n0\n");
    int status = runCommand(dir.path, "LC_ALL=C " + program("compile-ti85") + " <answers >shown 2>errors");
    EXPECT_EQ(status, 5);
    EXPECT_TRUE(readBytes(dir.path / "shown").ends_with("Runtime error 005 at 0000:0200.\r\n"));
    EXPECT_EQ(readBytes(dir.path / "errors"), "compile-ti85: LUOLA.txt: ei voi kirjoittaa (Is a directory)\r\n");
}

// A project name that would retitle the window and clear the screen, in
// the give-up message of compile-ti86 on a terminal: in every locale it
// shows as glyphs (UTF-8) or "?" (C), and no control byte of it reaches
// the terminal.
TEST_F(ProgramsInTerminal, NamesOnTheLineProgramsTerminalShowNoControlBytes) {
    const std::string name = "X\033]0;KAAPATTU\007\033[2JY";
    struct Case {
        const char* locale;
        const char* shown;  // the name as the terminal shows it
    } cases[] = {
        {"C.UTF-8", "X←]0;KAAPATTU•←[2JY"},
        {"C", "X?]0;KAAPATTU??[2JY"},
    };
    for (const Case& c : cases) {
        PtyRun run = runOnPty(dir, std::string("LC_ALL=") + c.locale + " " + program("compile-ti86"), name + "\n5\n");
        EXPECT_EQ(run.status, 1) << "no place compiled: " << c.locale << "\n" << run.screen;
        EXPECT_EQ(rawControlBytes(run.raw), "") << c.locale;
        EXPECT_EQ(run.title, "") << c.locale;
        EXPECT_NE(run.screen.find(c.shown), std::string::npos) << c.locale << "\n" << run.screen;
        EXPECT_NE(run.screen.find(std::string("Paljonko siit") + (c.locale[1] == 0 ? "?" : "ä")), std::string::npos)
            << "the earlier lines stay: no clear\n" << run.screen;
    }
}

// Piped answers in UTF-8 find the files that the maker wrote for the name
// typed in code page 437 (their names are UTF-8 on the file system); a line
// that is not UTF-8 is code page 437 bytes. In a UTF-8 locale the screen
// texts are UTF-8 also when piped; the output file is the same.
TEST_F(ProgramsInTerminal, PipedUtf8AnswersFindTheMakersFiles) {
    writeBytes(dir.path / "PÄÄ.0", placeFileBytes({{"Alku"}, {"Loppuun"}, {"999"}}));
    struct Case {
        const char* locale;
        std::string answer;
        bool utf8Shown;
    } cases[] = {
        {"C.UTF-8", "PÄÄ", true},
        {"C", "PÄÄ", false},
        {"C.UTF-8", "P\x8E\x8E", true},  // code page 437
    };
    std::string firstOutput;
    for (const Case& c : cases) {
        std::filesystem::remove(dir.path / "PÄÄ.txt");
        writeBytes(dir.path / "answers", c.answer + "\n0\n");
        int status = runCommand(dir.path, std::string("LC_ALL=") + c.locale + " " + program("compile-ti85") +
                                              " <answers >shown");
        EXPECT_EQ(status, 0) << c.locale << " " << c.answer;
        std::string output = readBytes(dir.path / "PÄÄ.txt");
        EXPECT_NE(output.find("Alku"), std::string::npos) << c.locale << " " << c.answer;
        if (firstOutput.empty()) firstOutput = output;
        EXPECT_EQ(output, firstOutput) << c.locale << " " << c.answer;
        std::string shown = readBytes(dir.path / "shown");
        std::string question = c.utf8Shown ? "Paljonko siitä käännetään" : cp437("Paljonko siitä käännetään");
        EXPECT_NE(shown.find(question), std::string::npos) << c.locale << " " << c.answer;
    }
}

}  // namespace
