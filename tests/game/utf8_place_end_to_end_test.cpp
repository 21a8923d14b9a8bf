// A place edited by hand as today's editors do it, through the real
// programs: the sample's files turned into UTF-8 with iconv and a line
// changed with sed. All five compilers make of them the same bytes as of
// their code page 437 twins, and the maker in tmux shows the place as
// written and, when a choice is added, writes it back in UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

// The cave as code page 437 files: a line of 80 frame characters (240
// bytes in UTF-8), letters that UTF-8 writes in two bytes, a line of 80
// of them.
const std::string Frame = repeated("═", 80);
const std::string Voices = repeated("äö", 40);

std::string cavePlace(const std::string& sounds, const std::vector<std::string>& choices,
                      const std::vector<std::string>& targets) {
    PlaceLines lines{{"Olet luolan suulla.", " ", sounds, Frame, Voices}, choices, targets};
    return placeFileBytes(placeInCp437(lines));
}

struct Compiler {
    const char* program;
    const char* output;
    const char* answers;
    const char* published = nullptr;  // a second file written beside the output
};
const Compiler Compilers[] = {
    {"compile-pascal", "LUOLA.pas", "xLUOLA\r1\r)\rEABCDEFGHIJE"},
    {"compile-basic", "LUOLA.bas", "xLUOLA\r1\r)\rEABCDEFGHIJE"},
    {"compile-html", "LUOLA.html", "xLUOLA\r1\r)\rEABCDEFGHIJE", "LUOLA.zip"},
    {"compile-ti85", "LUOLA.txt", "LUOLA\n1\n"},
    {"compile-ti86", "LUOLA.txt", "LUOLA\n1\n"},
};

// Runs the compiler in `dir`; gives its output file and what it printed.
std::pair<std::string, std::string> compile(const fs::path& dir, const Compiler& compiler) {
    TempDir io;
    writeBytes(io.path / "answers", compiler.answers);
    const int status = runCommand(dir, shellQuote(binaryDir() / compiler.program) + " <" +
                                           shellQuote(io.path / "answers") + " >" + shellQuote(io.path / "printed") +
                                           " 2>&1");
    EXPECT_EQ(status, 0) << compiler.program;
    std::string output = readBytes(dir / compiler.output);
    fs::remove(dir / compiler.output);
    fs::remove(dir / "LUOLA.vastaukset");  // the desktop compilers' saved answers
    if (compiler.published != nullptr) {
        output += readBytes(dir / compiler.published);
        fs::remove(dir / compiler.published);
    }
    return {output, readBytes(io.path / "printed")};
}

}  // namespace

TEST(Utf8PlaceByHand, CompiledAsItsTwinShownAndWrittenBackInUtf8) {
    TempDir twin, edited;
    writeBytes(twin.path / "LUOLA.0", cavePlace("Sisältä kuuluu ääniä.", {"Mene sisään."}, {"1"}));
    writeBytes(twin.path / "LUOLA.1", placeFileBytes(placeInCp437({{"Luola on pimeä."}, {"Ulos."}, {"999"}})));

    // The author's way: the files in UTF-8, and a line changed with sed.
    ASSERT_EQ(runCommand(edited.path, "for f in LUOLA.0 LUOLA.1; do iconv -f CP437 -t UTF-8 " +
                                          shellQuote(twin.path) + "/$f >$f || exit 1; done"),
              0);
    ASSERT_EQ(runCommand(edited.path, "LC_ALL=C.UTF-8 sed -i 's/ääniä\\./ääniä ja höyryä./' LUOLA.0"), 0);
    const std::string twinPlace = cavePlace("Sisältä kuuluu ääniä ja höyryä.", {"Mene sisään."}, {"1"});
    ASSERT_EQ(readBytes(edited.path / "LUOLA.0"), utf8(twinPlace));
    writeBytes(twin.path / "LUOLA.0", twinPlace);

    for (const Compiler& compiler : Compilers) {
        SCOPED_TRACE(compiler.program);
        const auto [fromUtf8, printedFromUtf8] = compile(edited.path, compiler);
        const auto [fromTwin, printedFromTwin] = compile(twin.path, compiler);
        EXPECT_FALSE(fromTwin.empty());
        EXPECT_TRUE(fromUtf8 == fromTwin) << "the outputs differ";
        EXPECT_EQ(printedFromUtf8, printedFromTwin);
    }

    // The maker shows the place as written, each line whole, and adds a
    // choice to it in UTF-8.
    TmuxSession maker(shellQuote(binaryDir() / "maker"), edited.path);
    ASSERT_TRUE(step(maker, "[Aloita uusi projekti]", "LUOLA", "Enter"));
    ASSERT_TRUE(maker.waitForText("1)  Mene sisään.")) << maker.screenText();
    EXPECT_EQ(maker.row(3), "Sisältä kuuluu ääniä ja höyryä.");
    EXPECT_EQ(maker.row(4), Frame);
    EXPECT_EQ(maker.row(5), "");  // a line of 80 leaves the cursor on the next row, as in code page 437
    EXPECT_EQ(maker.row(6), Voices);
    maker.sendText("0");
    ASSERT_TRUE(step(maker, "No, mitä sitten teet  ?", "Kurkista sisään.", "Enter"));
    ASSERT_TRUE(step(maker, "Kone ehdottaa:", "L"));
    ASSERT_TRUE(step(maker, "B)Lopettaa?", "B"));
    ASSERT_EQ(maker.waitForExit(), 0) << maker.screenText();
    EXPECT_EQ(readBytes(edited.path / "LUOLA.0"),
              utf8(cavePlace("Sisältä kuuluu ääniä ja höyryä.", {"Mene sisään.", "Kurkista sisään."}, {"1", "999"})));
    EXPECT_EQ(readBytes(edited.path / "LUOLA.1"), utf8(readBytes(twin.path / "LUOLA.1")));
    EXPECT_EQ(directoryEntries(edited.path), (std::vector<std::string>{"LUOLA.0", "LUOLA.1"}));
}
