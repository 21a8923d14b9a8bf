/*
 * Builds the places and settings of the LUOLA example, drives the Pascal generator over them and
 * takes its output apart for the tests. generate runs open, one note and one write for each place,
 * then close, and reads the finished file back as bytes. The text helpers work on those bytes:
 * crlfSplit makes lines, and freePascalLines finds the block that outsideFreePascalBlock removes
 * and freePascalBlock returns. compileWithFpc is independent of them and hands a source file to
 * the real compiler through a shell command.
 */
#include "tests/compilers/pascal/pascal_fixtures.h"

#include "compilers/pascal/pascal_generator.h"
#include "tests/support/tmux_session.h"

namespace pascal_fixtures {

using namespace testing_support;

PlaceText makePlace(const PlaceLines& utf8Place) { return placeText(placeInCp437(utf8Place)); }

std::string makePlaceFile(const PlaceLines& utf8Place) { return placeFileBytes(placeInCp437(utf8Place)); }

GameSettings luolaSettings() {
    GameSettings settings = initialGameSettings();
    settings.separator.assign(")");
    settings.scrolling = false;
    for (int i = 0; i < 10; ++i) settings.commandKeys[i] = static_cast<char>('A' + i);
    settings.useColours = false;
    return settings;
}

GameSettings luolaColourSettings() {
    GameSettings settings = luolaSettings();
    settings.scrolling = true;
    settings.frameChar = '=';
    settings.useColours = true;
    for (LineColour& row : settings.lineColours) row = LineColour{7, 0};
    // The table counts from 0 while rows are named from 1, hence the "- 1" in each index: row 1 is
    // entry 0.
    settings.lineColours[1 - 1] = LineColour{14, 1};
    settings.lineColours[16 - 1] = LineColour{15, 1};
    settings.lineColours[17 - 1] = LineColour{12, 1};
    // Only the foreground changes here, so row 27 keeps background 0 from the loop above.
    settings.lineColours[27 - 1].foreground = 11;
    return settings;
}

std::vector<NumberedPlace> luolaPlaces() {
    return {
        {0, makePlace({{"Olet luolan suulla.", " ", "Sisältä kuuluu ääniä."},
                       {"Mene sisään.", "Lähde kotiin."},
                       {"1", "999"}})},
        {1, makePlace({{"Luolassa on pimeää."}, {"Palaa ulos."}, {"0"}})},
    };
}

void writeLuolaFiles(const std::filesystem::path& dir) {
    writeBytes(dir / "LUOLA.0", makePlaceFile({{"Olet luolan suulla.", " ", "Sisältä kuuluu ääniä."},
                                               {"Mene sisään.", "Lähde kotiin."},
                                               {"1", "999"}}));
    writeBytes(dir / "LUOLA.1", makePlaceFile({{"Luolassa on pimeää."}, {"Palaa ulos."}, {"0"}}));
}

std::string generate(DesktopCompile& compile, const TempDir& dir, std::string_view project,
                     const std::vector<NumberedPlace>& places) {
    // The output name is relative, so the generator must run inside the test's directory.
    CurrentDirectory inside(dir.path);
    compile.project = makeText<NameCapacity>(project);
    // The same compile may serve several calls; flags left from an earlier set of places would put
    // calls to unwritten procedures into the main program.
    for (bool& present : compile.presentPlaces) present = false;
    for (const NumberedPlace& p : places) compile.presentPlaces[p.number] = true;
    clearCompileReport(compile.report);
    // The program's file, as the program keeps it: in static storage.
    static PascalProgram program;
    openPascalProgram(program, compile.project);
    for (const NumberedPlace& p : places) {
        noteCompiledPlace(compile, p.number, p.place);
        writePascalPlace(program, compile.settings, compile.report, p.number, p.place);
    }
    closePascalProgram(program, compile.presentPlaces);
    return readBytes(dir.path / (std::string(project) + ".pas"));
}

std::vector<std::string> crlfSplit(const std::string& bytes) {
    // Without a final CR LF the result is empty, so a truncated text fails the comparison instead
    // of passing as whole lines.
    if (!bytes.empty() && !bytes.ends_with("\r\n")) return {};
    return splitCrlfLines(bytes);
}

namespace {

// Where the block starts and ends in the lines of a generated text: the
// first "{$IFDEF FPC}" line and the one after its matching "{$ENDIF}".
std::pair<std::size_t, std::size_t> freePascalLines(const std::vector<std::string>& lines) {
    std::size_t start = 0;
    while (start < lines.size() && lines[start] != "{$IFDEF FPC}") ++start;
    std::size_t end = start;
    // The block holds a nested {$IFDEF UNIX}, so the first {$ENDIF} only brings the depth from 2
    // to 1; the one that reaches 0 ends the block.
    int depth = 0;
    for (; end < lines.size(); ++end) {
        if (lines[end].starts_with("{$IFDEF ")) ++depth;
        if (lines[end] == "{$ENDIF}" && --depth == 0) return {start, end + 1};
    }
    // With no block, or one that is never closed, both ends lie past the last line: erasing then
    // removes nothing and copying gives an empty list.
    return {lines.size(), lines.size()};
}

}  // namespace

std::string outsideFreePascalBlock(const std::string& bytes) {
    std::vector<std::string> lines = crlfSplit(bytes);
    auto [start, end] = freePascalLines(lines);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(start), lines.begin() + static_cast<std::ptrdiff_t>(end));
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::vector<std::string> freePascalBlock(const std::string& bytes) {
    std::vector<std::string> lines = crlfSplit(bytes);
    auto [start, end] = freePascalLines(lines);
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(start),
                                    lines.begin() + static_cast<std::ptrdiff_t>(end));
}

std::string golden(std::string_view name) {
    return readBytes(std::filesystem::path(PASCAL_GOLDEN_DIR) / std::string(name));
}

FpcResult compileWithFpc(const std::filesystem::path& source) {
    std::filesystem::path dir = source.parent_path();
    std::filesystem::path program = source;
    // Dropping the extension turns LUOLA.pas into LUOLA, the path given to fpc with -o and checked
    // for afterwards.
    program.replace_extension();
    std::filesystem::path log = dir / "fpc.log";
    const int status = runCommand(dir, "fpc -Mtp " + shellQuote(std::string_view("-o" + program.string())) + " " +
                                           shellQuote(source.filename()) + " >" + shellQuote(log) + " 2>&1");
    std::string text = std::filesystem::exists(log) ? readBytes(log) : std::string();
    // Exit status 0 alone is not enough: the program file must exist too, since the tests go on to
    // run it.
    return FpcResult{status == 0 && std::filesystem::exists(program), text, program};
}

}  // namespace pascal_fixtures
