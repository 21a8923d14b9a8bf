// The terminal console in a real terminal: the console demo program run in
// tmux, keys typed, the screen and the terminal settings read back.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace testing_support;

namespace {

// The build passes the demo's path (CONSOLE_DEMO).
std::string demo(const std::string& mode) { return shellQuote(CONSOLE_DEMO) + " " + mode; }

struct TerminalEndToEnd : ::testing::Test {
    TempDir dir;
};

// After the end the terminal is the shell's again: its settings as before,
// the cursor shown, and text typed now (echoed by the terminal itself) in
// the terminal's default colours.
void expectTerminalGivenBack(TmuxSession& s, const std::string& how) {
    SCOPED_TRACE(how);
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
    EXPECT_TRUE(s.cursorVisible());
    auto [column, row] = s.cursor();
    s.sendText("Z");
    for (int i = 0; i < 100 && s.cell(column, row).glyph != "Z"; ++i) usleep(20000);
    ScreenCell echoed = s.cell(column, row);
    EXPECT_EQ(echoed.glyph, "Z") << s.screenText();
    EXPECT_EQ(echoed.foreground, -1);
    EXPECT_EQ(echoed.background, -1);
    EXPECT_FALSE(echoed.blink);
}

TEST_F(TerminalEndToEnd, DrawsColoursAndBoxesAndLeavesTheScreenAtTheEnd) {
    TmuxSession s(demo("draw"), dir.path);
    ASSERT_TRUE(s.waitForText("Alarivi")) << s.screenText();
    EXPECT_EQ(s.row(3), "    ╔══════════╗");
    EXPECT_EQ(s.row(4), "    ║ Tarina ä ║");
    EXPECT_EQ(s.row(5), "    ╚══════════╝");
    EXPECT_EQ(s.row(8).substr(0, 12), "V0 V1 V2 V3 ");
    EXPECT_EQ(s.cursor(), std::make_pair(11, 20));

    auto cells = s.cells();
    auto at = [&](int column, int row) { return cells[row - 1][column - 1]; };
    EXPECT_EQ(at(5, 3).foreground, 14);
    EXPECT_EQ(at(5, 3).background, 1);
    EXPECT_EQ(at(40, 15).background, 1) << "cleared in the background colour";
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(at(1 + 3 * c, 8).foreground, c) << "colour " << c;
        EXPECT_EQ(at(1 + 3 * c, 8).background, c == 0 ? 7 : 0) << "colour " << c;
        EXPECT_FALSE(at(1 + 3 * c, 8).blink);
    }
    EXPECT_TRUE(at(1, 10).blink);
    EXPECT_EQ(at(1, 10).foreground, 15);
    EXPECT_EQ(at(1, 10).background, 4);

    s.sendKey("Space");
    ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
    // The last screen stays whole, and the shell's prompt comes below it:
    // below the cursor's row (20) and below the text on row 25, so the
    // screen scrolls up one row.
    EXPECT_EQ(s.row(3), "    ║ Tarina ä ║");
    EXPECT_EQ(s.row(24), "Alarivi");
    for (int row = 14; row <= 23; ++row) EXPECT_EQ(s.cell(40, row).background, 1) << "row " << row;
    EXPECT_EQ(s.row(25), "");
    EXPECT_EQ(s.cursor(), std::make_pair(1, 25));
    expectTerminalGivenBack(s, "normal end");
}

TEST_F(TerminalEndToEnd, KeysTypedAheadAreDecoded) {
    TmuxSession s(demo("keys"), dir.path);
    // Sent at once, perhaps before the program has started reading: none
    // is lost. (Editing keys would be taken by the terminal's own line
    // editing before raw mode; they come after the start.)
    s.sendText("aä");
    s.sendKey("Up Down Left Right Home End PageUp PageDown IC DC F1 F5 F10");
    ASSERT_TRUE(step(s, "E68", "", "BSpace Enter Tab C-d"));
    ASSERT_TRUE(s.waitForText("K4")) << s.screenText();
    const char* expected[] = {"Valmis", "K97", "K132", "E72", "E80", "E75", "E77", "E71", "E79", "E73",
                              "E81",    "E82", "E83",  "E59", "E63", "E68", "K8",  "K13", "K9",  "K4"};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.row(i + 1), expected[i]) << s.screenText();

    // A lone Esc, told apart from the start of a sequence by the pause
    // after it.
    s.sendKey("Escape");
    ASSERT_TRUE(s.waitForRow(21, "K27")) << s.screenText();
    s.sendText("q");
    ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

TEST_F(TerminalEndToEnd, LineIsReadWithEcho) {
    TmuxSession s(demo("line"), dir.path);
    ASSERT_TRUE(step(s, "Rivi?", "Hyvää päivää", "BSpace BSpace"));
    ASSERT_TRUE(s.waitForRow(1, "Rivi? Hyvää päiv")) << s.screenText();
    EXPECT_EQ(s.row(1), "Rivi? Hyvää päiv");
    s.sendKey("Enter");
    ASSERT_TRUE(step(s, "Luettu: [Hyvää päiv]", "x"));
    ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
}

TEST_F(TerminalEndToEnd, CtrlCEndsWith255AndRestoresTheTerminal) {
    TmuxSession s(demo("keys"), dir.path);
    ASSERT_TRUE(step(s, "Valmis", "a", "C-c"));
    ASSERT_EQ(s.waitForExit(), 255) << s.screenText();
    EXPECT_EQ(s.row(2), "K97");
    EXPECT_EQ(s.row(3), "^C");
    expectTerminalGivenBack(s, "Ctrl-C");
}

TEST_F(TerminalEndToEnd, CtrlCTypedWhileTheProgramWritesEndsAtTheNextOutput) {
    TmuxSession s(demo("busy"), dir.path);
    ASSERT_TRUE(step(s, "Rivi 3", "", "C-c"));
    ASSERT_EQ(s.waitForExit(std::chrono::seconds(2)), 255) << s.screenText();
    EXPECT_NE(s.screenText().find("\n^C\n"), std::string::npos) << s.screenText();
    EXPECT_EQ(s.screenText().find("Rivi 500"), std::string::npos) << s.screenText();
    expectTerminalGivenBack(s, "Ctrl-C while writing");
}

TEST_F(TerminalEndToEnd, SigintFromKillIsABreak) {
    TmuxSession s(demo("keys"), dir.path);
    ASSERT_TRUE(s.waitForText("Valmis")) << s.screenText();
    s.signal(SIGINT);
    ASSERT_EQ(s.waitForExit(), 255) << s.screenText();
    EXPECT_EQ(s.row(2), "^C");
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

TEST_F(TerminalEndToEnd, FatalSignalsRestoreTheTerminal) {
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
        TmuxSession s(demo("draw"), dir.path);
        ASSERT_TRUE(s.waitForText("Alarivi")) << s.screenText();
        s.signal(sig);
        ASSERT_EQ(s.waitForExit(), 128 + sig) << "signal " << sig << "\n" << s.screenText();
        // The screen stays whole, scrolled up for what the shell writes
        // below it ("Terminated" and the like), as at a normal end.
        int bottom = 25;
        while (bottom > 1 && s.row(bottom) != "Alarivi") --bottom;
        ASSERT_GE(bottom, 22) << "signal " << sig << "\n" << s.screenText();
        EXPECT_EQ(s.row(bottom - 21), "    ║ Tarina ä ║") << "signal " << sig << "\n" << s.screenText();
        ASSERT_LE(bottom, 24) << "signal " << sig << "\n" << s.screenText();
        EXPECT_NE(s.row(bottom + 1), "") << "the shell's report below the screen\n" << s.screenText();
        expectTerminalGivenBack(s, "signal " + std::to_string(sig));
    }
}

TEST_F(TerminalEndToEnd, RawModeComesBackAfterAStop) {
    TmuxSession s(demo("keys"), dir.path);
    ASSERT_TRUE(s.waitForText("Valmis")) << s.screenText();
    s.signal(SIGSTOP);
    // What a job-control shell does while the program is stopped.
    ASSERT_EQ(std::system(("stty -F " + shellQuote(s.paneTty()) + " sane").c_str()), 0);
    s.signal(SIGCONT);
    s.sendText("a");
    ASSERT_TRUE(s.waitForRow(2, "K97")) << "a key without Enter\n" << s.screenText();
    s.sendText("q");
    ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

TEST_F(TerminalEndToEnd, FatalErrorShowsItsMessageAndRestoresTheTerminal) {
    TmuxSession s(demo("fatal"), dir.path);
    ASSERT_TRUE(step(s, "Paina jotain", "x"));
    ASSERT_EQ(s.waitForExit(), 5) << s.screenText();
    // Both lines below the last screen (its cursor row 2 included), the
    // explanation from standard error after the message.
    EXPECT_EQ(s.row(1), "Paina jotain");
    EXPECT_EQ(s.row(2), "");
    EXPECT_TRUE(s.row(3).starts_with("Runtime error 005 at ")) << s.screenText();
    EXPECT_EQ(s.row(4), "console-demo: ei voi lukea") << s.screenText();
    expectTerminalGivenBack(s, "fatal error");
}

TEST_F(TerminalEndToEnd, SmallWindowShowsANoticeAndKeysWaitForTheScreen) {
    TmuxSession s(demo("keys"), dir.path);
    ASSERT_TRUE(s.waitForText("Valmis")) << s.screenText();
    s.resize(60, 20);
    ASSERT_TRUE(s.waitForText("Ikkuna on liian pieni")) << s.screenText();
    EXPECT_EQ(s.screenText().find("Valmis"), std::string::npos) << s.screenText();
    s.sendText("a");
    s.resize(79, 25);
    s.sendText("b");
    ASSERT_TRUE(s.waitForText("pieni")) << s.screenText();

    s.resize(80, 25);
    ASSERT_TRUE(s.waitForText("K98")) << s.screenText();
    EXPECT_EQ(s.row(1), "Valmis");
    EXPECT_EQ(s.row(2), "K97");
    EXPECT_EQ(s.row(3), "K98");
    EXPECT_EQ(s.screenText().find("pieni"), std::string::npos) << s.screenText();
    s.sendText("q");
    ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

TEST_F(TerminalEndToEnd, StartsInASmallWindowAndDrawsAtTopLeftOfALargeOne) {
    {
        TmuxSession s(demo("draw"), dir.path, 70, 25);
        ASSERT_TRUE(s.waitForText("Ikkuna on liian pieni")) << s.screenText();
        s.resize(100, 30);
        ASSERT_TRUE(s.waitForText("Alarivi")) << s.screenText();
        EXPECT_EQ(s.row(3), "    ╔══════════╗");
        EXPECT_EQ(s.row(25), "Alarivi");
        EXPECT_EQ(s.row(26), "");
        EXPECT_EQ(s.cell(90, 3).background, -1) << "nothing drawn right of column 80";
        s.sendKey("Enter");
        ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
    }
}

// A window of 80x24 shows rows 1-24 of the screen until the cursor is on
// row 25, then rows 2-25; resized to 80x25 and back, it shows the whole
// screen and then the cursor's rows again.
TEST_F(TerminalEndToEnd, WindowOfEightyByTwentyFourShowsTheCursorsRows) {
    TmuxSession s(demo("keys"), dir.path, 80, 24);
    ASSERT_TRUE(step(s, "Valmis", std::string(22, 'a')));
    ASSERT_TRUE(s.waitForRow(23, "K97")) << s.screenText();
    EXPECT_EQ(s.row(1), "Valmis");
    EXPECT_EQ(s.cursor(), std::make_pair(1, 24));
    EXPECT_EQ(s.screenText().find("pieni"), std::string::npos) << s.screenText();

    s.sendText("a");  // its row is 24, and the cursor goes on to row 25
    ASSERT_TRUE(s.waitForRow(1, "K97")) << s.screenText();
    EXPECT_EQ(s.row(23), "K97");
    EXPECT_EQ(s.row(24), "");
    EXPECT_EQ(s.cursor(), std::make_pair(1, 24));

    s.resize(80, 25);
    ASSERT_TRUE(s.waitForRow(1, "Valmis")) << s.screenText();
    for (int row = 2; row <= 24; ++row) EXPECT_EQ(s.row(row), "K97") << "row " << row << "\n" << s.screenText();
    EXPECT_EQ(s.cursor(), std::make_pair(1, 25));
    s.resize(80, 24);
    ASSERT_TRUE(s.waitForRow(1, "K97")) << s.screenText();
    EXPECT_EQ(s.row(23), "K97");
    EXPECT_EQ(s.cursor(), std::make_pair(1, 24));

    // Row 25 scrolls up as the screen's last row does.
    s.sendText("b");
    ASSERT_TRUE(s.waitForRow(23, "K98")) << s.screenText();
    EXPECT_EQ(s.row(22), "K97");
    EXPECT_EQ(s.cursor(), std::make_pair(1, 24));
    s.sendKey("C-c");
    ASSERT_EQ(s.waitForExit(), 255) << s.screenText();
    // "^C" and its line end on row 25 scroll the screen up, and the prompt
    // comes below its last row, as in a window of 80x25 (one row higher).
    EXPECT_EQ(s.row(21), "K98") << s.screenText();
    EXPECT_EQ(s.row(22), "^C") << s.screenText();
    EXPECT_EQ(s.cursor(), std::make_pair(1, 24));
    expectTerminalGivenBack(s, "Ctrl-C in 80x24");
}

// The end in a window of 80x24 shows the last screen down to its bottom
// row, even with the cursor above it, and the prompt below it.
TEST_F(TerminalEndToEnd, EndInAWindowOfEightyByTwentyFourShowsTheBottomRow) {
    TmuxSession s(demo("draw"), dir.path, 80, 24);
    ASSERT_TRUE(s.waitForText("Vilkkuu")) << s.screenText();
    EXPECT_EQ(s.row(3), "    ╔══════════╗");
    EXPECT_EQ(s.screenText().find("Alarivi"), std::string::npos) << "row 25, below the cursor's rows\n" << s.screenText();
    EXPECT_EQ(s.cursor(), std::make_pair(11, 20));
    s.sendKey("Space");
    ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
    EXPECT_EQ(s.row(1), "    ╔══════════╗");
    EXPECT_EQ(s.row(2), "    ║ Tarina ä ║");
    EXPECT_EQ(s.row(23), "Alarivi");
    EXPECT_EQ(s.row(24), "");
    EXPECT_EQ(s.cursor(), std::make_pair(1, 24));
    expectTerminalGivenBack(s, "end in 80x24");
}

TEST_F(TerminalEndToEnd, EndOnTheLastRowScrollsOneRowUp) {
    TmuxSession s(demo("keys"), dir.path);
    ASSERT_TRUE(step(s, "Valmis", std::string(23, 'a')));
    ASSERT_TRUE(s.waitForRow(24, "K97")) << s.screenText();
    EXPECT_EQ(s.cursor(), std::make_pair(1, 25));
    s.sendText("q");
    ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
    EXPECT_EQ(s.row(1), "K97");
    EXPECT_EQ(s.row(23), "K97");
    EXPECT_EQ(s.row(24), "");
    EXPECT_EQ(s.cursor(), std::make_pair(1, 25));
}

TEST_F(TerminalEndToEnd, PipedKeysAreReadAndTheirEndIsAnError) {
    writeBytes(dir.path / "keys", "ab\033[A\033");
    TmuxSession s(demo("keys") + " <keys", dir.path);
    ASSERT_EQ(s.waitForExit(), 100) << s.screenText();
    EXPECT_EQ(s.row(2), "K97");
    EXPECT_EQ(s.row(3), "K98");
    EXPECT_EQ(s.row(4), "E72");
    EXPECT_EQ(s.row(5), "K27");
    EXPECT_TRUE(s.row(7).starts_with("Runtime error 100 at ")) << s.screenText();
    EXPECT_EQ(s.row(8), "console-demo: vakiosyöte: syöte loppui kesken") << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());

    // A Ctrl-C among piped keys counts in its turn.
    writeBytes(dir.path / "break", "ab\003c");
    TmuxSession broken(demo("keys") + " <break", dir.path);
    ASSERT_EQ(broken.waitForExit(), 255) << broken.screenText();
    EXPECT_EQ(broken.row(2), "K97");
    EXPECT_EQ(broken.row(3), "K98");
    EXPECT_EQ(broken.row(4), "^C");

    TmuxSession pipe("printf 'Hei\\r\\nx' | " + demo("line"), dir.path);
    ASSERT_EQ(pipe.waitForExit(), 0) << pipe.screenText();
    EXPECT_EQ(pipe.row(1), "Rivi? Hei");
    EXPECT_EQ(pipe.row(2), "Luettu: [Hei]");
}

TEST_F(TerminalEndToEnd, StreamsConsoleTakesTypedUtf8AsCodePage437) {
    // Typed on a UTF-8 terminal: "Sää" is the code page 437 text S, 132, 132
    // (as a maker project name typed the same way), and it shows as typed;
    // a character that code page 437 lacks is "?".
    TmuxSession s(demo("lines"), dir.path);
    ASSERT_TRUE(step(s, "Nimi?", "Sää€", "Enter"));
    ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
    EXPECT_EQ(s.row(2), "Luettu: [Sää?] 83 132 132 63") << s.screenText();

    // Redirected: a line that is not valid UTF-8 is code page 437 bytes; the
    // output is UTF-8 in a UTF-8 locale and the bytes as they are in the C
    // locale.
    TmuxSession piped("printf 'S\\303\\244\\204\\n' | " + demo("lines") + " >out", dir.path);
    ASSERT_EQ(piped.waitForExit(), 0) << piped.screenText();
    EXPECT_EQ(readBytes(dir.path / "out"), "Nimi? Luettu: [S\u251C\u00F1\u00E4] 83 195 164 132\r\n");
    TmuxSession cLocale("printf 'S\\303\\244\\204\\n' | LC_ALL=C " + demo("lines") + " >out", dir.path);
    ASSERT_EQ(cLocale.waitForExit(), 0) << cLocale.screenText();
    EXPECT_EQ(readBytes(dir.path / "out"), "Nimi? Luettu: [S\xC3\xA4\x84] 83 195 164 132\r\n");
}

}  // namespace
