// Reading the scripted console's screen model in tests, and running code on
// the scripted console up to its end.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "common/console.h"

namespace console_test {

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

// How a run of code on the scripted console ended.
struct ScriptRun {
    bool returned = false;   // the body came back by itself
    bool exhausted = false;  // the body was waiting for a key when the script ran out
    int exitCode = -1;       // set when the program ended (endProgram, fatal error)
};

// Runs `body` on the console as it is.
template <typename Body>
ScriptRun runToEnd(Body body) {
    ScriptRun run;
    try {
        body();
        run.returned = true;
    } catch (const ScriptExhausted&) {
        run.exhausted = true;
    } catch (const ProgramEnd& end) {
        run.exitCode = end.exitCode;
    }
    return run;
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
