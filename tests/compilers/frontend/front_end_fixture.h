// Shared pieces of the front-end tests: a fixture that resets the front
// end's globals and stops the console, a scripted run that reports how the
// code stopped, and readers of the screen model.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/console.h"
#include "compilers/frontend/front_end.h"
#include "tests/support/test_files.h"

namespace frontend_test {

enum class Stop { Returned, ScriptUsedUp, Ended };

struct RunResult {
    Stop stop;
    int exitCode;
};

// Starts a scripted screen console with `keys` and runs `body` in it.
template <typename Body>
RunResult runScripted(std::string_view keys, Body body) {
    startScriptedConsole(keys);
    try {
        body();
        return RunResult{Stop::Returned, 0};
    } catch (const ScriptExhausted&) {
        return RunResult{Stop::ScriptUsedUp, 0};
    } catch (const ProgramEnd& end) {
        return RunResult{Stop::Ended, end.exitCode};
    }
}

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        targetLanguage = TargetLanguage::Pascal;
        projectName.clear();
        highestNumber = 0;
        gameSettings = initialGameSettings();
        for (bool& present : presentPlaces) present = false;
        frontEndBottomRow = 0;
        clearCompileProblems();
    }
    void TearDown() override { stopConsole(); }
};

// Row `row` (1-based) of the screen as UTF-8 text of 80 characters.
inline std::string screenRow(int row) {
    std::string bytes;
    for (const Cell& cell : screenModel().cells[row - 1]) bytes.push_back(static_cast<char>(cell.character));
    return testing_support::utf8(bytes);
}

// `length` characters from (column, row), as UTF-8.
inline std::string screenText(int column, int row, std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(static_cast<char>(screenModel().cells[row - 1][column - 1 + i].character));
    return testing_support::utf8(bytes);
}

// UTF-8 text padded with blanks to 80 characters.
inline std::string padded(std::string_view text) {
    std::string bytes = testing_support::cp437(text);
    bytes.resize(ScreenColumns, ' ');
    return testing_support::utf8(bytes);
}

inline unsigned char attributeAt(int column, int row) {
    return screenModel().cells[row - 1][column - 1].attribute;
}
inline int foregroundAt(int column, int row) { return attributeForeground(attributeAt(column, row)); }
inline int backgroundAt(int column, int row) { return attributeBackground(attributeAt(column, row)); }

using testing_support::repeated;

}  // namespace frontend_test
