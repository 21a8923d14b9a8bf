// The 80x25 screen model: writing, wrapping, scrolling, colours and the
// bytes that act (CR, LF, BS, BEL) against those shown as characters.
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "common/console.h"
#include "tests/support/console_test_support.h"

using namespace console_test;

namespace {

// No test here reads a key, so the script is empty. Each test gets a fresh console, which the base
// class stops again, so text written before any gotoXY starts at column 1 of row 1.
class ScreenModelTest : public ScriptedScreen {
protected:
    void SetUp() override { startScriptedConsole(""); }
};

}  // namespace

TEST_F(ScreenModelTest, WrapsAfterColumn80) {
    gotoXY(79, 1);
    writeText("abc");
    EXPECT_EQ(cell(79, 1).character, 'a');
    EXPECT_EQ(cell(80, 1).character, 'b');
    EXPECT_EQ(cell(1, 2).character, 'c');
    expectCursor(2, 2);
}

// The wrap happens as soon as column 80 is filled, not when the next character comes: 80
// characters leave the cursor at (1, 2), the line end then moves it to row 3, and row 2 stays
// empty.
TEST_F(ScreenModelTest, EightyCharactersAndALineEndLeaveAnEmptyRow) {
    writeLine(std::string(80, 'a'));
    writeText("b");
    EXPECT_EQ(rowText(1), std::string(80, 'a'));
    EXPECT_EQ(rowText(2), "");
    EXPECT_EQ(rowText(3), "b");
    expectCursor(2, 3);
}

// After 79 characters the cursor waits on column 80 of row 25. One more would wrap and scroll, as
// the first case of the next test shows.
TEST_F(ScreenModelTest, SeventyNineCharactersOnTheLastRowDoNotScroll) {
    writeText("top");
    gotoXY(1, 25);
    writeText(std::string(79, 'z'));
    EXPECT_EQ(rowText(1), "top");
    EXPECT_EQ(rowText(25), std::string(79, 'z'));
    expectCursor(80, 25);
}

TEST_F(ScreenModelTest, WritingPastRow25Scrolls) {
    struct Case {
        const char* how;
        std::string text;
        // What the text's own row holds once the scroll has moved it up from row 25.
        std::string row24;
        int cursorColumn;
    } cases[] = {
        {"80 characters", std::string(80, 'z'), std::string(80, 'z'), 1},
        {"a line end", "z\r\n", "z", 1},
        {"a lone LF", "zz\n", "zz", 3},
        {"wrap in the middle", std::string(82, 'z'), std::string(80, 'z'), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Plain colours come back before the clear, because the case before left 14 on 1.
        // Background 1 on row 25 can then only come from the scroll, not from cells cleared
        // earlier.
        textColor(7);
        textBackground(0);
        clearScreen();
        writeLine("first");
        writeLine("second");
        gotoXY(1, 25);
        textColor(14);
        textBackground(1);
        writeText(c.text);
        // One scroll drops "first" and brings "second" to the top; a second scroll would lose it
        // too.
        EXPECT_EQ(rowText(1), "second");
        EXPECT_EQ(rowText(24), c.row24);
        // Only the 82 characters reach the new row: 80 fill the old one and 2 wrap, leaving the
        // cursor at column 3.
        std::string row25 = c.text.size() == 82 ? "zz" : "";
        EXPECT_EQ(rowText(25), row25);
        // The new row is blank in the current colours.
        for (int column = static_cast<int>(row25.size()) + 1; column <= ScreenColumns; ++column) {
            ASSERT_EQ(cell(column, 25).character, ' ') << column;
            ASSERT_EQ(attributeBackground(cell(column, 25).attribute), 1) << column;
            ASSERT_EQ(cell(column, 25).attribute, screenModel().attribute) << column;
        }
        expectCursor(c.cursorColumn, 25);
    }
}

TEST_F(ScreenModelTest, GotoOffTheScreenIsIgnored) {
    gotoXY(10, 5);
    // Each edge is passed by one, then both coordinates at once. The move is dropped whole, not
    // clamped: (81, 5) leaves the cursor at column 10, not 80.
    const int offScreen[][2] = {{0, 5}, {81, 5}, {10, 0}, {10, 26}, {-1, -1}, {100, 100}};
    for (const auto& position : offScreen) {
        gotoXY(position[0], position[1]);
        expectCursor(10, 5);
    }
    gotoXY(80, 25);
    expectCursor(80, 25);
    gotoXY(1, 1);
    expectCursor(1, 1);
}

// The foreground is the colour modulo 16, and every tested colour from 16 up blinks, not just 16
// to 31: 200 gives 8 blinking, 256 gives 0 blinking.
TEST_F(ScreenModelTest, TextColorAndBlink) {
    textBackground(3);
    const int colours[] = {0, 1, 7, 8, 15, 16, 17, 31, 32, 200, 256, 1000};
    for (int colour : colours) {
        textColor(colour);
        gotoXY(1, 1);
        writeText("x");
        unsigned char a = cell(1, 1).attribute;
        EXPECT_EQ(attributeForeground(a), colour % 16) << colour;
        EXPECT_EQ(attributeBlink(a), colour >= 16) << colour;
        EXPECT_EQ(attributeBackground(a), 3) << colour;
        EXPECT_EQ(a, screenModel().attribute) << colour;
    }
}

// Backgrounds have only eight values, so 8 gives 0, 9 gives 1 and 255 gives 7, and the foreground
// must stay 5.
TEST_F(ScreenModelTest, TextBackgroundModulo8) {
    textColor(5);
    const int colours[] = {0, 1, 7, 8, 9, 15, 255};
    for (int colour : colours) {
        textBackground(colour);
        gotoXY(1, 1);
        writeText("x");
        EXPECT_EQ(attributeBackground(cell(1, 1).attribute), colour % 8) << colour;
        EXPECT_EQ(attributeForeground(cell(1, 1).attribute), 5) << colour;
    }
}

TEST_F(ScreenModelTest, ClearScreenUsesTheCurrentBackground) {
    writeText("jotain");
    gotoXY(40, 12);
    textColor(3);
    textBackground(2);
    clearScreen();
    expectCursor(1, 1);
    for (int row = 1; row <= ScreenRows; ++row)
        for (int column = 1; column <= ScreenColumns; ++column) {
            ASSERT_EQ(cell(column, row).character, ' ');
            ASSERT_EQ(attributeBackground(cell(column, row).attribute), 2);
        }
}

TEST_F(ScreenModelTest, ControlBytesThatAct) {
    // CR returns to column 1 without erasing, so X replaces only the a.
    writeText("abc\rX");
    EXPECT_EQ(rowText(1), "Xbc");
    expectCursor(2, 1);

    gotoXY(5, 3);
    writeText("a\nb");  // LF goes down and keeps the column
    EXPECT_EQ(cell(5, 3).character, 'a');
    EXPECT_EQ(cell(6, 4).character, 'b');
    expectCursor(7, 4);

    gotoXY(1, 6);
    writeText("ab\bX");  // BS moves back without erasing
    EXPECT_EQ(rowText(6), "aX");
    // The cursor stands at column 3 after "aX": two backspaces reach column 1, the other two
    // change nothing, and Y replaces the a.
    writeText("\b\b\b\bY");  // and stops at column 1
    EXPECT_EQ(rowText(6), "YX");
    expectCursor(2, 6);

    int bells = bellCount();
    gotoXY(1, 8);
    // BEL rings but takes no cell, so the two letters stand side by side and the cursor ends at
    // column 3.
    writeText("a\ab\a");
    EXPECT_EQ(rowText(8), "ab");
    EXPECT_EQ(bellCount(), bells + 2);
    expectCursor(3, 8);
}

TEST_F(ScreenModelTest, OtherControlBytesAreCharacters) {
    for (int byte = 0; byte < 128; ++byte) {
        if (byte >= 32 && byte != 127) continue;
        if (byte == 7 || byte == 8 || byte == 10 || byte == 13) continue;
        gotoXY(1, 1);
        // The explicit length of 1 keeps byte 0 in the string, where a C string would end at it.
        writeText(std::string(1, static_cast<char>(byte)) + "z");
        EXPECT_EQ(cell(1, 1).character, byte) << byte;
        EXPECT_EQ(cell(2, 1).character, 'z') << byte;
        expectCursor(3, 1);
    }
}

TEST_F(ScreenModelTest, WriteLineEndsAtColumnOneOfTheNextRow) {
    gotoXY(10, 3);
    writeLine("ab");
    expectCursor(1, 4);
    // rowText drops only trailing blanks, so the nine untouched columns before the text count.
    EXPECT_EQ(rowText(3), std::string(9, ' ') + "ab");
}

TEST_F(ScreenModelTest, WriteIntIsDecimalWithoutBlanks) {
    struct Case {
        long value;
        std::string text;
    } cases[] = {{0, "0"}, {7, "7"}, {-123, "-123"}, {32767, "32767"}, {-32768, "-32768"},
                 {2147483647L, "2147483647"}, {-2147483648L, "-2147483648"}};
    for (const Case& c : cases) {
        gotoXY(1, 1);
        // Blanks wipe the number before, so the cases may stand in any order of length.
        writeText(std::string(20, ' '));
        gotoXY(1, 1);
        writeInt(c.value);
        EXPECT_EQ(rowText(1), c.text);
        expectCursor(static_cast<int>(c.text.size()) + 1, 1);
    }
}

// 18 is still silent and 19 rings. Neither delay nor noSound adds a bell, so the two audible calls
// make exactly two.
TEST_F(ScreenModelTest, SoundAbove18HertzRingsOnce) {
    int bells = bellCount();
    sound(18);
    noSound();
    EXPECT_EQ(bellCount(), bells);
    sound(19);
    delay(1);
    noSound();
    sound(440);
    EXPECT_EQ(bellCount(), bells + 2);
}

// The window title: the program's name and the text, its control bytes as
// "?"; the maker's form names the project and the place.
TEST_F(ScreenModelTest, WindowTitle) {
    const std::string program = program_invocation_short_name;
    EXPECT_EQ(windowTitle(), program);
    // ESC and BEL turn into "?", while 0x8E, a byte above 127, passes unchanged.
    setWindowTitle("LUOLA\x1b]0;X\x07\x8E");
    EXPECT_EQ(windowTitle(), program + ": LUOLA?]0;X?\x8E");
    setWindowTitle("PELI/LUOLA", 12);
    EXPECT_EQ(windowTitle(), program + ": PELI/LUOLA, paikka 12");
    // An empty text drops the ": " as well, leaving the bare program name.
    setWindowTitle("");
    EXPECT_EQ(windowTitle(), program);
}
