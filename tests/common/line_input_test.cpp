// The keyboard: the line editor's keys with their echo, the line reads
// (readLine, readText, readChar, readInt) on their shared line buffer,
// readKey as a source of its own, and Ctrl-Break.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/number_word.h"
#include "game/place_file.h"
#include "tests/support/child_run.h"
#include "tests/support/console_test_support.h"
#include "tests/support/test_files.h"

using testing_support::repeated;

using namespace console_test;

namespace {

constexpr int NoEnd = -1;
constexpr int ScriptUsedUp = -2;

// Runs `read` and gives the exit code of a program end, or NoEnd.
template <typename Read>
int endCodeOf(Read read) {
    ScriptRun run = runToEnd(read);
    if (run.stop == Stop::ScriptUsedUp) return ScriptUsedUp;
    return run.stop == Stop::Returned ? NoEnd : run.exitCode;
}

std::string lineRead() {
    NameText line;
    readLine(line);
    return std::string(line.view());
}

std::string textRead() {
    NameText text;
    readText(text);
    return std::string(text.view());
}

class LineInput : public ScriptedScreen {};

}  // namespace

TEST_F(LineInput, EchoAndEnter) {
    startScriptedConsole("abc\r");
    gotoXY(5, 3);
    EXPECT_EQ(lineRead(), "abc");
    EXPECT_EQ(rowText(3), "    abc");
    expectCursor(1, 4);
}

TEST_F(LineInput, EditingKeys) {
    struct Case {
        const char* what;
        std::string keys;
        std::string line;
    } cases[] = {
        {"control keys ignored", "a\x01\tb\x7f\x1a\x04\x06" "c\r", "abc"},
        {"extended keys ignored", std::string("a\0Hb\0;c\0Kd\0S\r", 13), "abcd"},
        {"code page 437 letters", "\x84\x94\x8E\xFF\r", "\x84\x94\x8E\xFF"},
        {"blanks are printable", " a b \r", " a b "},
        {"Backspace", "abc\b\bd\r", "ad"},
        {"Backspace on an empty line", "\b\bx\r", "x"},
        {"Esc", "abc\x1bxy\r", "xy"},
        {"Backspace across the row end", std::string(81, 'a') + "\b\b\r", std::string(79, 'a')},
        {"Esc across the row end", std::string(100, 'a') + "\x1b" "b\r", "b"},
        {"at most 126", std::string(130, 'a') + "\b" "b\r", std::string(125, 'a') + "b"},
        {"an empty line", "\r", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startScriptedConsole(c.keys);
        EXPECT_EQ(lineRead(), c.line);
        // The echo shows the line as it ended, nothing of what was deleted.
        std::string row1 = c.line.substr(0, 80);
        EXPECT_EQ(rowText(1), row1.substr(0, row1.find_last_not_of(' ') + 1));
        EXPECT_EQ(rowText(2), c.line.size() > 80 ? c.line.substr(80) : "");
        expectCursor(1, c.line.size() > 80 ? 3 : 2);
        stopConsole();
    }
}

TEST_F(LineInput, CtrlDAndCtrlFBringBackThePreviousLine) {
    struct Case {
        std::string previous;
        std::string keys;
        std::string line;
    } cases[] = {
        {"hello", "X\x04\x04", "Xel"},
        {"hello", "\x06", "hello"},
        {"hello", "ab\x06", "abllo"},
        {"hello", std::string(8, '\x04'), "hello"},
        {"hello", "hex\b\x04", "hel"},
        {"hello", "abcdefg\x04\x06", "abcdefg"},
        {"hello", "\x1b\x06", "hello"},
        {"", "\x04\x06x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        startScriptedConsole(c.previous + "\r" + c.keys + "\r");
        EXPECT_EQ(lineRead(), c.previous);
        EXPECT_EQ(lineRead(), c.line);
        EXPECT_EQ(rowText(2), c.line);
        stopConsole();
    }
}

// A typed line takes no more characters than the read keeps (at most 126):
// each one more is refused with the bell, so that the echo shows exactly
// the line that is read. Room made with Backspace takes characters again.
TEST_F(LineInput, ATypedLineStopsAtTheCapacityWithTheBell) {
    struct Case {
        const char* what;
        std::size_t capacity;
        std::string keys;
        std::string line;
        int bells;
    } cases[] = {
        {"three", 3, "abcdef\r", "abc", 3},
        {"three, Backspace makes room", 3, "abcd\bxy\r", "abx", 2},
        {"three, Esc empties", 3, "abcd\x1b" "wxyz\r", "wxy", 2},
        {"a place line", 80, std::string(85, 'p') + "\r", std::string(80, 'p'), 5},
        {"a place line, exactly full", 80, std::string(80, 'p') + "\r", std::string(80, 'p'), 0},
        {"a name: the editor's 126", 255, std::string(130, 'n') + "\r", std::string(126, 'n'), 4},
        // After a longer line "hello" (read with room for it):
        {"Ctrl-F up to the capacity", 3, "hello\r\x06\r", "hel", 1},
        {"Ctrl-D at the capacity", 3, "hello\r" "ab\x04\x04\r", "abl", 1},
        {"extended keys ring no bell", 3, std::string("abc\0H\0P\r", 8), "abc", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startScriptedConsole(c.keys);
        char buffer[255];
        if (std::string(c.what).starts_with("Ctrl")) readLineChars(buffer, 80);
        std::size_t length = readLineChars(buffer, c.capacity);
        EXPECT_EQ(std::string(buffer, length), c.line);
        EXPECT_EQ(bellCount(), c.bells);
        int row = whereY() - 1 - (c.line.size() >= 80 ? 1 : 0);
        std::string shown = rowText(row) + (c.line.size() >= 80 ? rowText(row + 1) : "");
        EXPECT_EQ(shown, c.line);
        stopConsole();
    }
}

TEST_F(LineInput, ReadLineCutsToCapacityAndDropsTheRest) {
    startScriptedConsole("abcdef\rxy\r");
    BoundedText<3> line;
    readLine(line);
    EXPECT_EQ(line.view(), "abc");
    readLine(line);
    EXPECT_EQ(line.view(), "xy");
}

TEST_F(LineInput, ReadTextLeavesTheLineEndPending) {
    startScriptedConsole("abc\rxyz\r12\r");
    EXPECT_EQ(textRead(), "abc");
    EXPECT_EQ(textRead(), "");
    EXPECT_EQ(lineRead(), "");  // consumes the pending line end
    EXPECT_EQ(textRead(), "xyz");
    EXPECT_EQ(readInt(), 12);   // skips the pending line end
    EXPECT_EQ(endCodeOf([] { lineRead(); }), ScriptUsedUp);
}

TEST_F(LineInput, ReadCharGives13AtTheLineEnd) {
    startScriptedConsole("ab\rcd\r");
    EXPECT_EQ(readChar(), 'a');
    EXPECT_EQ(lineRead(), "b");
    EXPECT_EQ(readChar(), 'c');
    EXPECT_EQ(readChar(), 'd');
    EXPECT_EQ(readChar(), 13);
}

TEST_F(LineInput, ReadKeyIsASourceOfItsOwn) {
    startScriptedConsole(std::string("k\0Hab\rzq", 8));
    EXPECT_EQ(readKey(), 'k');
    EXPECT_EQ(readKey(), 0);
    EXPECT_EQ(readKey(), 72);
    EXPECT_EQ(readChar(), 'a');  // takes the line "ab"
    EXPECT_EQ(readKey(), 'z');   // the next key, not the rest of the line
    EXPECT_EQ(readChar(), 'b');
    EXPECT_EQ(readKey(), 'q');   // a pending line end never reaches readKey
    EXPECT_EQ(readChar(), 13);
    EXPECT_EQ(rowText(1), "ab");  // readKey has no echo
}

TEST_F(LineInput, ReadIntWords) {
    struct Case {
        std::string keys;
        std::vector<int> values;
    } cases[] = {
        {"12\r", {12}},
        {"   12  \r", {12}},
        {"\r\r   7\r", {7}},
        {"$1F\r", {31}},
        {"$1f\r", {31}},
        {"-$A\r", {-10}},
        {"70000\r", {4464}},
        {"32768\r", {-32768}},
        {"$ffffffff\r", {-1}},
        {"-5\r", {-5}},
        {"+5\r", {5}},
        {"12 13\r5\r", {12, 5}},  // the rest of the word's line is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        startScriptedConsole(c.keys);
        for (int value : c.values) EXPECT_EQ(readInt(), value);
        stopConsole();
    }
}

TEST_F(LineInput, ReadIntBadWordIsFatal) {
    const char* words[] = {"12abc", "-", "+", "$", "$G", "abc", "1-2"};
    for (const char* word : words) {
        SCOPED_TRACE(word);
        startScriptedConsole(std::string(word) + "\r5\r");
        EXPECT_EQ(endCodeOf([] { readInt(); }), 106);
        EXPECT_EQ(rowText(1), word);
        EXPECT_TRUE(child_run::isFatalMessage(rowText(2), 106, "")) << screenText();
        expectCursor(1, 3);
        stopConsole();
    }
}

TEST_F(LineInput, StandardInputLines) {
    startScriptedConsole("\t \x01 5\r\n\n  -7 8\nabc\r\ndef\nabcdef\n", ConsoleKind::Lines);
    EXPECT_EQ(readInt(), 5);
    EXPECT_EQ(readInt(), -7);
    EXPECT_EQ(lineRead(), "abc");
    EXPECT_EQ(lineRead(), "def");
    BoundedText<3> cut;
    readLine(cut);
    EXPECT_EQ(cut.view(), "abc");
    // The end of the input: no word, no line.
    EXPECT_EQ(readInt(), 0);
    EXPECT_EQ(lineRead(), "");
    EXPECT_EQ(readInt(), 0);
    stopConsole();

    startScriptedConsole("12\n-3", ConsoleKind::Lines);  // a last line without its LF
    EXPECT_EQ(readInt(), 12);
    EXPECT_EQ(readInt(), -3);
    EXPECT_EQ(readInt(), 0);
}

// A line of standard input that is valid UTF-8 is read as UTF-8 into code
// page 437; any other line is code page 437 bytes as they came.
TEST_F(LineInput, StandardInputLinesInUtf8OrCodePage437) {
    struct Case {
        const char* what;
        std::string input;
        std::string line;  // code page 437
    } cases[] = {
        {"ascii", "LUOLA\n", "LUOLA"},
        {"utf-8", "P\u00c4\u00c4\r\n", "P\x8E\x8E"},
        {"utf-8 box and greek", "\u2554\u03b1\n", "\xC9\xE0"},
        {"utf-8 that cp437 lacks", "a\u20ac\U0001F600b\n", "a??b"},
        {"utf-8 C1 control", "a\u0085b\n", "a?b"},
        {"cp437 bytes", "P\x8E\x8E\n", "P\x8E\x8E"},
        {"one bad byte makes the whole line cp437", "\u00e4\x84\n", "\xC3\xA4\x84"},
        {"cut utf-8 at the end", "ab\xC3\n", "ab\xC3"},
        {"overlong", "\xC1\x81\n", "\xC1\x81"},
        {"long utf-8 line cut at 255 characters", repeated("\u00e4", 300) + "\n", std::string(255, '\x84')},
    };
    for (const Case& c : cases) {
        startScriptedConsole(c.input, ConsoleKind::Lines);
        EXPECT_EQ(lineRead(), c.line) << c.what;
        stopConsole();
    }
}

TEST_F(LineInput, StandardInputBadWord) {
    startScriptedConsole("x12\n", ConsoleKind::Lines);
    EXPECT_EQ(endCodeOf([] { readInt(); }), 106);
    EXPECT_TRUE(child_run::isFatalMessage(scriptedOutput(), 106)) << scriptedOutput();
}

TEST_F(LineInput, CtrlBreakEndsWith255) {
    struct Case {
        const char* what;
        std::string keys;
        void (*read)();
        std::string row1;
    } cases[] = {
        {"readKey", "\x03", [] { writeText("x"); readKey(); }, "x^C"},
        {"line input", "ab\x03" "cd\r", [] { lineRead(); }, "ab^C"},
        {"readInt", "1\x03", [] { readInt(); }, "1^C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startScriptedConsole(c.keys);
        EXPECT_EQ(endCodeOf(c.read), 255);
        EXPECT_EQ(rowText(1), c.row1);
        expectCursor(1, 2);
        stopConsole();
    }
}

TEST(RunProgram, EveryWayOutGivesItsExitCode) {
    struct Case {
        const char* what;
        void (*body)();
        int code;
    } cases[] = {
        {"normal end", [] { startScriptedConsole(""); writeText("x"); }, 0},
        {"endProgram", [] { startScriptedConsole(""); endProgram(42); }, 42},
        {"Ctrl-Break", [] { startScriptedConsole("\x03"); readKey(); }, 255},
        {"bad number", [] { startScriptedConsole("x\r"); readInt(); }, 106},
    };
    for (const Case& c : cases) EXPECT_EQ(runProgram(c.body), c.code) << c.what;
}

// readNumber: the same words as readInt, with their whole value: nothing
// cut to 16 bits, and a magnitude past 32 bits held at NumberBeyond32Bits.
TEST_F(LineInput, ReadNumberKeepsTheWholeValue) {
    struct Case {
        std::string keys;
        std::int64_t value;
    } cases[] = {
        {"12\r", 12},
        {"70000\r", 70000},
        {"99999\r", 99999},
        {"-99999\r", -99999},
        {"$FFFF\r", 0xFFFF},
        {"$ffffffff\r", 0xFFFFFFFFLL},
        {"99999999999\r", NumberBeyond32Bits},
        {"-$123456789\r", -NumberBeyond32Bits},
        {"  \r 7 rest\r", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        startScriptedConsole(c.keys);
        EXPECT_EQ(readNumber(), c.value);
        stopConsole();
    }
    for (const char* word : {"12abc", "-", "$G"}) {
        startScriptedConsole(std::string(word) + "\r");
        EXPECT_EQ(endCodeOf([] { readNumber(); }), 106) << word;
        stopConsole();
    }
    startScriptedConsole("", ConsoleKind::Lines);
    EXPECT_EQ(readNumber(), 0);  // the end of the input
}

// Lines below the last screen: the screen stays as it was and what is
// written next goes out as lines.
TEST_F(LineInput, ContinueWithLinesLeavesTheScreen) {
    startScriptedConsole("");
    gotoXY(3, 5);
    writeText("ruutu");
    const ScreenModel before = screenModel();
    continueWithLines();
    writeLine("rivi");
    EXPECT_EQ(scriptedOutput(), "rivi\r\n");
    EXPECT_EQ(std::memcmp(before.cells, screenModel().cells, sizeof before.cells), 0);
    continueWithLines();  // a lines console goes on as it is
    writeLine("toinen");
    EXPECT_EQ(scriptedOutput(), "rivi\r\ntoinen\r\n");
}

// A project name as it is used: at most 75 characters; a byte 0 in it (the
// file system would see only what stands before it) ends the program with
// 2 and a message, below the screen on a screen console.
TEST_F(LineInput, ProjectNameIsCutOrRefused) {
    struct Case {
        std::string name;
        std::string used;
    } cases[] = {
        {"LUOLA", "LUOLA"},
        {std::string(75, 'n'), std::string(75, 'n')},
        {std::string(76, 'n') + ".x", std::string(75, 'n')},
        {"", ""},
    };
    for (const Case& c : cases) {
        Project name = makeText<NameCapacity>(c.name);
        takeProjectName(name);
        EXPECT_EQ(std::string(name.view()), c.used);
    }
    for (ConsoleKind kind : {ConsoleKind::Screen, ConsoleKind::Lines}) {
        for (std::string_view bad : {std::string_view("LUOLA.0\0", 8), std::string_view("\0", 1),
                                     std::string_view("A\0B", 3)}) {
            startScriptedConsole("", kind);
            Project name = makeText<NameCapacity>(bad);
            EXPECT_EQ(endCodeOf([&] { takeProjectName(name); }), RefusedNameCode);
            EXPECT_EQ(testing_support::utf8(std::string(scriptedOutput())),
                      "Projektin nimessä on tavu 0: nimeä ei voi käyttää, yhtään tiedostoa ei avattu.\r\n");
            EXPECT_EQ(rowText(1), "");
            stopConsole();
        }
    }
}
