// The console of the real programs: in a real terminal (tmux, or a pseudo
// terminal whose every byte is kept and replayed on pyte) and piped. How
// they end, suspend, live in small windows, name themselves in the window
// title, report errors, and what reaches the terminal of the line programs.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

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
    int text = 0, stopped = 0;
    while (text < 25 && screen[text].find(lastScreenText) == std::string::npos) ++text;
    while (stopped < 25 && screen[stopped].find("PYSAYTETTY") == std::string::npos) ++stopped;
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

// A window of 80x24: the terminal is asked once to resize itself; tmux does
// not, so the notice names both sizes. The keys typed meanwhile, enough to
// write place 0, wait: nothing is written until the window is big enough,
// and then they are acted on as typed.
TEST_F(ProgramsInTerminal, KeysWaitWhileTheWindowIsTooSmall) {
    TmuxSession s(program("maker"), dir.path, 80, 24);
    ASSERT_TRUE(s.waitForText("Ikkuna on liian pieni: 80×24 merkkiä.")) << s.screenText();
    EXPECT_EQ(s.row(2), "Tarinakone tarvitsee 80×25 merkkiä.");
    for (const char* line : {"LUOLA", "Alku.", "#", "Eteenpäin."}) {
        s.sendText(line);
        s.sendKey("Enter");
    }
    s.sendKey("Enter");  // takes the suggestion: place 0 would be written now
    usleep(300000);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "written blind";
    EXPECT_NE(s.screenText().find("liian pieni"), std::string::npos) << s.screenText();

    s.resize(80, 25);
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
                                          " --seconds 0.5 --tty-input pty 70 25 " + program("maker"));
    EXPECT_EQ(status, 128 + SIGTERM);
    std::string raw = readBytes(dir.path / "pty.raw");
    std::size_t request = raw.find("\033[8;25;80t");
    ASSERT_NE(request, std::string::npos) << raw;
    EXPECT_LT(request, raw.find("Ikkuna on liian pieni")) << raw;
    EXPECT_EQ(raw.find("\033[8;25;80t", request + 1), std::string::npos) << raw;
    EXPECT_NE(readBytes(dir.path / "pty.screen").find("Ikkuna on liian pieni: 70×25 merkkiä."), std::string::npos);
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
