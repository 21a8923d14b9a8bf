// The maker and a desktop compiler in one program: every object of the
// maker and of compile-pascal's library is linked (whole archives), and the
// run of compile-pascal brings in every object of the front end and the
// report, so that a name defined on both sides would fail the link; then a
// piece of each runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/console.h"
#include "compilers/pascal/compile_pascal.h"
#include "maker/maker.h"
#include "tests/support/console_test_support.h"
#include "tests/support/test_files.h"

namespace {

using namespace testing_support;

TEST(MakerAndCompilers, BothRunInOneProgram) {
    // The maker: the key of a choice, other keys ignored.
    PlaceKey key{};
    console_test::ScriptRun run = console_test::runScript("x\x1b" "7", [&] { key = readPlaceKey(false); });
    EXPECT_EQ(run.stop, console_test::Stop::Returned);
    EXPECT_EQ(key.digit, '7');
    EXPECT_EQ(transitionKindOf('l'), TransitionKind::End);
    stopConsole();

    // compile-pascal's whole run: its screens, the walk and the generator.
    TempDir dir;
    writeBytes(dir.path / "LUOLA.0", placeFileBytes(placeInCp437({{"Olet luolan suulla."}, {"Mene sisään."}, {"1"}})));
    writeBytes(dir.path / "LUOLA.1", placeFileBytes(placeInCp437({{"Luolassa on pimeää."}, {"Palaa ulos."}, {"0"}})));
    {
        CurrentDirectory inside(dir.path);
        run = console_test::runScript("xLUOLA\r5\r)\rEABCDEFGHIJE", runCompilePascal);
    }
    EXPECT_EQ(run.stop, console_test::Stop::Returned);
    EXPECT_EQ(utf8(std::string(scriptedOutput())), "Käännetty 2 paikkaa tiedostoon LUOLA.pas.\r\n");
    stopConsole();
    const std::vector<std::string> lines = splitCrlfLines(readBytes(dir.path / "LUOLA.pas"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "program LUOLA;");
    EXPECT_NE(std::find(lines.begin(), lines.end(), " P1;"), lines.end());
}

}  // namespace
