// What the maker's in-process tests share: a run of maker code on the
// scripted console, whole screen rows as UTF-8 text and as runs of
// attributes, and place files as bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/console.h"
#include "maker/maker.h"
#include "tests/support/console_test_support.h"
#include "tests/support/test_files.h"

namespace maker_testing {

// Runs of maker code on the scripted console, the screen's rows and the
// PC's colours.
using console_test::attribute;
using console_test::padded;
using console_test::runScript;
using console_test::screenRow;
using console_test::ScriptRun;
using console_test::Stop;
using enum console_test::PcColour;

// Names parameterised cases by their `name` field.
struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return info.param.name;
    }
};

using testing_support::repeated;

// The keys as the scripted console takes them: an extended key is a 0 and
// its scan code.
inline const std::string F2("\0<", 2);
inline const std::string F3("\0=", 2);
inline const std::string F4("\0>", 2);
inline const std::string F8("\0B", 2);
inline const std::string Up("\0H", 2);
inline const std::string Down("\0P", 2);
inline const std::string Left("\0K", 2);
inline const std::string Right("\0M", 2);
inline const std::string Home("\0G", 2);
inline const std::string End("\0O", 2);
inline const std::string Del("\0S", 2);
inline const std::string Esc = "\x1b";
inline const std::string Bs = "\b";
inline const std::string Enter = "\r";

// The attributes of a row as runs: {count, attribute}, left to right.
using AttributeRuns = std::vector<std::pair<int, int>>;
AttributeRuns rowAttributes(int row);

// The 35 lines of a place file: description (up to 15), choices (up to 10)
// and targets (up to 10), given as UTF-8 and written as code page 437;
// missing lines are empty, missing targets 0.
std::string placeBytes(std::vector<std::string> description, std::vector<std::string> choices,
                       std::vector<int> targets);

// The maker's state for a test: project LUOLA in a fresh temporary
// directory, place 0, an empty record. The console is stopped afterwards.
class MakerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string placePath(int number) const;
    bool placeOnDisk(int number) const;
    void writePlaceFile(int number, const std::string& bytes) const;
    std::string placeFileBytes(int number) const;
    // The project's path as typed on the title screen, with Enter.
    std::string projectLine() const;

    testing_support::TempDir dir;
    MakerState state;
};

}  // namespace maker_testing
