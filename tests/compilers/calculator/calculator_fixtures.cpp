/*
 * Runs the calculator compilers for the tests, either one block writer on a file in a temporary
 * folder or the whole driver on a scripted console, and holds the bytes they are expected to
 * produce. The expected programs are put together from place texts that both calculators share and
 * menu lines that differ between them. The expected programs belong to the two example places, so
 * a change to those places must be made in the texts as well.
 */
#include "tests/compilers/calculator/calculator_fixtures.h"

#include "common/console.h"
#include "tests/support/console_test_support.h"

namespace calculator_testing {

using testing_support::cp437;
using testing_support::crlfLines;

// The file is closed before it is read back, so that text still in the buffer is included. The
// folder lasts until the result has been read.
std::string writtenBlock(BlockWriter writer, PlaceNumber number, const PlaceText& place) {
    testing_support::TempDir dir;
    std::string name = dir.file("block.txt");
    TextFile file;
    CompileReport report;
    openWrite(file, name);
    writer(file, report, number, place);
    closeFile(file);
    return testing_support::readBytes(name);
}

// The console must be started before the driver and stopped after it, and the output is copied in
// between, while the console still holds it.
CompilerRun runCompiler(const CalculatorProgram& program, std::string_view input) {
    startScriptedConsole(input, ConsoleKind::Lines);
    const console_test::ScriptRun end = console_test::runToEnd([&] { runCalculatorCompiler(program); });
    CompilerRun run;
    // A driver that simply returns carries no exit code, so that counts as 0; a halt keeps its
    // own, such as 106 for a count that is not a number.
    run.exitCode = end.stop == console_test::Stop::Returned ? 0 : end.exitCode;
    run.output = std::string(scriptedOutput());
    stopConsole();
    return run;
}

void writePlace(const std::filesystem::path& dir, std::string_view prefix, int number,
                const PlaceLines& place) {
    testing_support::writeBytes(dir / (std::string(prefix) + "." + std::to_string(number)),
                                placeFileBytes(place));
}

std::string answers(std::string_view project, std::string_view count) {
    return std::string(project) + "\r\n" + std::string(count) + "\r\n";
}

// The first line has 44 characters, so on rows of 20 it must break into 20, 20 and 4. Target 999
// is the end, written as P999 in the menu.
PlaceLines exampleStartPlace() {
    return {{"Olet luolan suulla, ja sisalta kuuluu aania.", " "},
            {"Mene sisaan", "Lahde kotiin"},
            {"1", "999"}};
}

PlaceLines exampleCavePlace() { return {{"Luolassa on pimeaa."}, {"Palaa ulos"}, {"0"}}; }

namespace {

// Stops ahead of the menu, where the two calculators part. Four Disp rows come before each Pause,
// filled up with empty ones, and a choice has its 20-character heading above them.
std::string startPlaceTextPart() {
    return crlfLines({
        ":Lbl P0",
        ":ClLCD",
        ":Disp \"Olet luolan suulla, \"",
        ":Disp \"ja sisalta kuuluu aa\"",
        ":Disp \"nia.\"",
        ":Disp \"\"",
        ":Pause",
        ":disp \" HUOM!!! 1 VALINTA!!\"",
        ":Disp \"Mene sisaan\"",
        ":Disp \"\"",
        ":Disp \"\"",
        ":Disp \"\"",
        ":Pause",
        ":disp \" HUOM!!! 2 VALINTA!!\"",
        ":Disp \"Lahde kotiin\"",
        ":Disp \"\"",
        ":Disp \"\"",
        ":Disp \"\"",
        ":Pause",
        " ",
    });
}

std::string cavePlaceTextPart() {
    return crlfLines({
        ":Lbl P1",
        ":ClLCD",
        ":Disp \"Luolassa on pimeaa.\"",
        ":Disp \"\"",
        ":Disp \"\"",
        ":Disp \"\"",
        ":Pause",
        ":disp \" HUOM!!! 1 VALINTA!!\"",
        ":Disp \"Palaa ulos\"",
        ":Disp \"\"",
        ":Disp \"\"",
        ":Disp \"\"",
        ":Pause",
        " ",
    });
}

}  // namespace

// The title line adds up to 78 bytes, 3 + 11 + 35 + 26 + 3, the width of the banner's edge. This
// holds only because cp437 makes each ä one byte.
ShownTexts ti85Shown() {
    return {BannerFrame + std::string(11, ' ') + cp437("Ti-85 kääntäjä Tarinakone ohjelmaan") + std::string(26, ' ') +
                BannerFrame,
            {" "},
            cp437("Mikä projekti tulisi kääntää? (anna myös \"polku\" jos se ole tässä hakemistossa"),
            cp437("Paljonko siitä käännetään ? (eli montako paikkaa)")};
}

ShownTexts ti86Shown() {
    return {BannerFrame + std::string(11, ' ') + cp437("Ti-86 kääntäjä Tarinakone ohjelmaan") + std::string(26, ' ') +
                BannerFrame,
            {"", ""},
            cp437("Mikä projekti tulisi kääntää? anna myös polku jos se ei ole tässä hakemistossa"),
            cp437("Paljonko siitä käännetään ?")};
}

// The blank lines after each menu and the missing space behind its bracket are part of the
// expected bytes; the TI-86 text has that space and one blank line fewer.
std::string exampleTi85Text() {
    return startPlaceTextPart() + crlfLines({":Menu(1,\"1\",P1,2,\"2\",P999)", " ", " "}) +
           cavePlaceTextPart() + crlfLines({":Menu(1,\"1\",P0)", " ", " ", ":lbl P999"});
}

std::string exampleTi86Text() {
    return startPlaceTextPart() + crlfLines({":Menu(1,\"1\",P1,2,\"2\",P999) ", " "}) +
           cavePlaceTextPart() + crlfLines({":Menu(1,\"1\",P0) ", " ", ":lbl P999"});
}

}  // namespace calculator_testing
