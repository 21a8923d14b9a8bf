// The real compile-basic in a real terminal: every screen answered by keys,
// the written program compared byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "tests/compilers/basic/basic_fixture.h"
#include "tests/compilers/frontend/desktop_e2e.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

namespace {

using namespace testing_support;
using namespace basic_test;

// Banner, name and highest number.
void answerStart(TmuxSession& s, std::string_view highest) {
    ASSERT_NO_FATAL_FAILURE(desktop_e2e::answerStart(s, "LUOLA", highest));
    ASSERT_TRUE(s.waitForText("Pelin kääntö Vanhaksi basicksi")) << s.screenText();
}

TEST(CompileBasicInTerminal, AllScreensAnsweredGiveTheColouredLuola) {
    TempDir dir;
    writeLuola(dir);
    TmuxSession s(shellQuote(binaryDir() / "compile-basic"), dir.path);
    ASSERT_NO_FATAL_FAILURE(answerStart(s, "1"));

    ASSERT_TRUE(step(s, "1  Minkälaisen erotin merkin", "#", "Enter"));
    ASSERT_TRUE(step(s, "2  Haluatko tekstin rullaavan", "k"));
    ASSERT_TRUE(step(s, "3  Minkälaisen reunakuvion", "-", "Enter"));
    ASSERT_TRUE(step(s, "4  Luettele ne komenntomerkit", "ASDFGHJKLO"));
    ASSERT_TRUE(step(s, "(toimii kuitenkin hyvin Q-basicissa", "k"));

    // Rows 1-15 14 on 1, row 16 12 on 1, row 17 15 on 1, row 18 foreground
    // 15; the choice texts follow their key labels.
    ASSERT_TRUE(s.waitForText("Q = lopetus")) << s.screenText();
    std::string keys;
    for (int row = 1; row <= 15; ++row) keys += "9999999" "3" "2";
    keys += "99999" "3" "2";
    keys += "99999999" "3" "2";
    keys += "99999999";
    s.sendText(keys);
    ASSERT_TRUE(s.waitForRow(3, "Kursori on nyt rivilla 18")) << s.screenText();
    s.sendText("q");

    ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
    EXPECT_EQ(readBytes(dir.path / "LUOLA.bas"), luolaColourBasic());
    EXPECT_EQ(s.screenText().find("Huom!"), std::string::npos) << s.screenText();
}

// With the highest number 0 place 1 is not compiled: the file is complete
// and the screen then names the choice that leads nowhere.
TEST(CompileBasicInTerminal, ListsTheChoiceThatLeadsToNoBlock) {
    TempDir dir;
    writeLuola(dir);
    TmuxSession s(shellQuote(binaryDir() / "compile-basic"), dir.path);
    ASSERT_NO_FATAL_FAILURE(answerStart(s, "0"));
    s.sendText(")");
    s.sendKey("Enter");
    s.sendText("e");
    ASSERT_TRUE(step(s, "4  Luettele ne komenntomerkit", "ASDFGHJKLO"));
    ASSERT_TRUE(step(s, "5  Haluatko", "e"));

    ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
    std::string plain = luolaPlainBasic();
    EXPECT_EQ(readBytes(dir.path / "LUOLA.bas"),
              plain.substr(0, plain.find("100 Cls")) + "999 end:rem Loppu\r\n");
    EXPECT_TRUE(s.waitForText("paikan 0 valinta 1 vie paikkaan 1, jota ei käännetty")) << s.screenText();
}

}  // namespace
