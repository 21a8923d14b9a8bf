// Reading the scripted console's screen model in tests.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "common/console.h"

namespace console_test {

inline const Cell& cell(int column, int row) { return screenModel().cells[row - 1][column - 1]; }

// The characters of one row, trailing blanks dropped.
inline std::string rowText(int row) {
    std::string text;
    for (int column = 1; column <= ScreenColumns; ++column) text += static_cast<char>(cell(column, row).character);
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

// Each test starts its own scripted console and stops it at the end.
class ScriptedScreen : public ::testing::Test {
protected:
    void TearDown() override { stopConsole(); }
};

}  // namespace console_test
