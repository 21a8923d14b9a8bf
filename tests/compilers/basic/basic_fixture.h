// Shared pieces of the BASIC generator tests: place files written as bytes,
// settings of the two worked LUOLA projects, a whole generator run in a
// temporary directory, and PC-BASIC running the result with a script of
// answers.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "compilers/basic/basic_generator.h"
#include "compilers/frontend/front_end.h"
#include "tests/support/test_files.h"

namespace basic_test {

// Writes <dir>/<project>.<number>: the lines given as UTF-8 (turned into
// code page 437), CR LF after each, the missing lines empty, targets too.
// Control characters pass the conversion unchanged, as a hand-made file may
// hold them.
void writePlaceFile(const testing_support::TempDir& dir, std::string_view project, int number,
                    const testing_support::PlaceLines& place);

// The two places of the worked LUOLA project.
void writeLuola(const testing_support::TempDir& dir);

// Settings: separator ")", no scrolling, keys ASDFGHJKLO, no colours.
GameSettings plainSettings();
// Separator "#", scrolling with "-", colours: rows 1-15 14 on 1, row 16 12
// on 1, rows 17 and 18 foreground 15, row 17 background 1.
GameSettings colourSettings();

void setKeys(GameSettings& settings, std::string_view keys);  // ten bytes

// UTF-8 lines to the code page 437 bytes of a BASIC file.
std::string basicFile(std::initializer_list<std::string_view> lines);

// The BASIC files of the LUOLA project with plainSettings (23 lines) and
// with colourSettings (38 lines).
std::string luolaPlainBasic();
std::string luolaColourBasic();

// Runs generateBasic in `compile` for `project` in `dir` with the settings
// and the highest number given, on a scripted console; gives the bytes of
// the BASIC file. The report goes on from what `compile` held; the screen
// stays readable until the test ends.
std::string compileBasic(DesktopCompile& compile, const testing_support::TempDir& dir, std::string_view project,
                         int highest, const GameSettings& settings);

class BasicTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { stopConsole(); }
    DesktopCompile compile;  // a new compile of compile-basic for every test
    testing_support::TempDir dir;
};

// ---- PC-BASIC ------------------------------------------------------------

struct PcBasicRun {
    std::string output;          // the screen output, UTF-8
    std::vector<long> trace;     // the line numbers in the order run (TRON)
    std::string error;           // the first interpreter error message found, or empty
    int exitStatus = -1;         // PC-BASIC's exit status (-1: it did not exit normally)
    std::string standardError;   // what PC-BASIC wrote to standard error

    // The first line of each block entered, 999 included, in order.
    std::vector<long> blockEntries() const;
    bool reachedEnd() const;      // line 999 ran
};

// Runs `program` (BASIC file bytes) in PC-BASIC without a window, with
// line tracing, typing the answers (code page 437), each followed by
// Enter, in a fresh working folder with a fresh HOME. The run ends when the
// program ends or waits for an answer that the script does not hold.
PcBasicRun runPcBasic(std::string_view program, const std::vector<std::string>& answers);

}  // namespace basic_test
