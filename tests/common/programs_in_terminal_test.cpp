// The terminal console of the real programs in a real terminal (tmux): how
// they end, suspend, live in small windows, name themselves in the window
// title and report errors.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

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
    ASSERT_TRUE(s.waitForText("[Aloita uusi projekti]")) << s.screenText();
    s.sendKey("C-c");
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

}  // namespace
