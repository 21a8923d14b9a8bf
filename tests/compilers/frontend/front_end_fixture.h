// Shared pieces of the front-end tests: a fixture that starts a new
// compile and stops the console, scripted runs, and readers of the
// screen model.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/console.h"
#include "compilers/frontend/front_end.h"
#include "tests/support/console_test_support.h"
#include "tests/support/test_files.h"

namespace frontend_test {

// Runs of front-end code on the scripted console, and the screen's rows.
using console_test::padded;
using console_test::runScript;
using console_test::screenRow;
using console_test::ScriptRun;
using console_test::Stop;

class FrontEndTest : public ::testing::Test {
protected:
    // A new compile of compile-pascal for every test.
    DesktopCompile compile;

    void SetUp() override { startDesktopCompile(compile, TargetLanguage::Pascal); }
    void TearDown() override { stopConsole(); }

    // The screens, the questionnaire and the colour editor on `compile`,
    // as bodies for runScript.
    auto frontEnd() {
        return [this] { runFrontEnd(compile); };
    }
    auto questionnaire() {
        return [this] { runQuestionnaire(compile.language, compile.settings); };
    }
    auto colourEditor() {
        return [this] { editLineColours(compile.language, compile.settings); };
    }
};

// `length` characters from (column, row), as UTF-8.
inline std::string screenText(int column, int row, std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(static_cast<char>(screenModel().cells[row - 1][column - 1 + i].character));
    return testing_support::utf8(bytes);
}

inline unsigned char attributeAt(int column, int row) {
    return screenModel().cells[row - 1][column - 1].attribute;
}
inline int foregroundAt(int column, int row) { return attributeForeground(attributeAt(column, row)); }
inline int backgroundAt(int column, int row) { return attributeBackground(attributeAt(column, row)); }

using testing_support::repeated;

// The report below the last screen, as UTF-8: reportDesktopCompile on the
// scripted console, whose lines it keeps.
inline std::string desktopReport(DesktopCompile& compile, std::string_view extension) {
    reportDesktopCompile(compile, extension);
    return testing_support::utf8(std::string(scriptedOutput()));
}

}  // namespace frontend_test
