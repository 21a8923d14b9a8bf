// Reading the scripted console's screen model in tests, the PC's colours,
// and running code on the scripted console up to its end.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "common/console.h"
#include "tests/support/test_files.h"

namespace console_test {

// The PC's sixteen text colours by their standard numbers.
enum PcColour : int {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGray = 7,
    DarkGray = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};

// The attribute byte of `foreground` on `background`, blinking or not. A
// colour on black that does not blink is its own attribute byte.
constexpr int attribute(int foreground, int background = Black, bool blink = false) {
    return (blink ? 0x80 : 0) | (background << 4) | foreground;
}

inline const Cell& cell(int column, int row) { return screenModel().cells[row - 1][column - 1]; }

// The characters of one row, all of its columns (code page 437 bytes).
inline std::string rowCharacters(int row) {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column) text += static_cast<char>(cell(column, row).character);
    return text;
}

// The characters of one row, trailing blanks dropped.
inline std::string rowText(int row) {
    std::string text = rowCharacters(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Row `row` (1-25) of the screen: its 80 characters as UTF-8.
inline std::string screenRow(int row) { return testing_support::utf8(rowCharacters(row)); }

// UTF-8 text padded with blanks to 80 characters; longer text throws.
inline std::string padded(std::string_view utf8Text) {
    std::string bytes = testing_support::cp437(utf8Text);
    if (bytes.size() > ScreenColumns) throw std::length_error("padded: more than 80 characters");
    bytes.resize(ScreenColumns, ' ');
    return testing_support::utf8(bytes);
}

// The whole screen, rows joined with "\n", trailing blanks dropped.
inline std::string screenText() {
    std::string text;
    for (int row = 1; row <= ScreenRows; ++row) text += rowText(row) + "\n";
    return text;
}

inline void expectCursor(int column, int row) {
    EXPECT_EQ(screenModel().cursorColumn, column);
    EXPECT_EQ(screenModel().cursorRow, row);
    EXPECT_EQ(whereX(), column);
    EXPECT_EQ(whereY(), row);
}

// How a run of code on the scripted console ended: the body came back by
// itself, it was waiting for a key when the script ran out, or the program
// ended (endProgram, a fatal error).
enum class Stop { Returned, ScriptUsedUp, Ended };

inline void PrintTo(Stop stop, std::ostream* out) {
    *out << (stop == Stop::Returned ? "Returned" : stop == Stop::ScriptUsedUp ? "ScriptUsedUp" : "Ended");
}

struct ScriptRun {
    Stop stop = Stop::Returned;
    int exitCode = -1;  // the program's exit code when it ended, else -1
};

// Runs `body` on the console as it is.
template <typename Body>
ScriptRun runToEnd(Body body) {
    try {
        body();
        return {Stop::Returned};
    } catch (const ScriptExhausted&) {
        return {Stop::ScriptUsedUp};
    } catch (const ProgramEnd& end) {
        return {Stop::Ended, end.exitCode};
    }
}

// Starts the scripted console with `keys` and runs `body`. The console stays
// up, so that the screen can be read afterwards.
template <typename Body>
ScriptRun runScript(std::string_view keys, Body body) {
    startScriptedConsole(keys);
    return runToEnd(body);
}

// Each test starts its own scripted console and stops it at the end.
class ScriptedScreen : public ::testing::Test {
protected:
    void TearDown() override { stopConsole(); }
};

}  // namespace console_test
