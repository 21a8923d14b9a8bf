// The real compile-pascal in a real terminal: every screen answered by
// keys, the written program compared byte for byte.
#include <gtest/gtest.h>

#include "tests/compilers/frontend/desktop_e2e.h"
#include "tests/compilers/pascal/pascal_fixtures.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace testing_support;
using namespace pascal_fixtures;

TEST(CompilePascalInTerminal, AllScreensAnsweredGiveTheColouredLuola) {
    TempDir dir;
    writeLuolaFiles(dir.path);
    TmuxSession s(shellQuote(binaryDir() / "compile-pascal"), dir.path);

    ASSERT_NO_FATAL_FAILURE(desktop_e2e::answerStart(s, "LUOLA", "5"));

    ASSERT_TRUE(step(s, "1  Minkälaisen erotin merkin", ")", "Enter"));
    ASSERT_TRUE(step(s, "2  Haluatko tekstin rullaavan", "K"));
    ASSERT_TRUE(step(s, "3  Minkälaisen reunakuvion", "=", "Enter"));
    ASSERT_TRUE(step(s, "4  Luettele ne komenntomerkit", "ABCDEFGHIJ"));
    ASSERT_TRUE(step(s, "5  Haluatko pelissä olevan värejä", "K"));

    // Colour editor: row 1 14 on 1, row 16 15 on 1, row 17 12 on 1, row 27
    // foreground 11; every other row keeps 7 on 0.
    ASSERT_TRUE(step(s, "Q = lopetus", "9999999" "3"));
    s.sendText(std::string(15, '2') + "99999999" "3");
    s.sendText("2" "99999" "3");
    s.sendText(std::string(10, '2') + "9999");
    ASSERT_TRUE(s.waitForRow(3, "Kursori on nyt rivilla 27")) << s.screenText();
    s.sendText("Q");

    ASSERT_EQ(s.waitForExit(), 0) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
    EXPECT_EQ(outsideFreePascalBlock(readBytes(dir.path / "LUOLA.pas")), golden("LUOLA_varit.pas"));
}
