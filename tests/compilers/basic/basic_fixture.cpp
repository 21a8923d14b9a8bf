/*
 * Supplies the BASIC tests with input, expected bytes and an interpreter. Place files and settings
 * go into compileBasic, which runs the generator and reads back the .bas file; a test compares
 * those bytes with an expected text or hands them to runPcBasic, which turns the interpreter's
 * output into a trace and an error. Expected texts are typed as UTF-8 and converted to code page
 * 437, so the comparison is byte for byte. SetUp prepares the compile state once per test, and
 * compileBasic replaces just some of its fields, so a second call in one test builds on the first.
 */
#include "tests/compilers/basic/basic_fixture.h"

#include <filesystem>

namespace basic_test {

using testing_support::cp437;
using testing_support::TempDir;

void writePlaceFile(const TempDir& dir, std::string_view project, int number,
                    const testing_support::PlaceLines& place) {
    testing_support::writeBytes(dir.path / (std::string(project) + "." + std::to_string(number)),
                                testing_support::placeFileBytes(testing_support::placeInCp437(place), ""));
}

void writeLuola(const TempDir& dir) {
    // The double quotes around Vaara are deliberate input: both expected programs print them as
    // single quotes, since a double quote would close the BASIC literal. Choice 1 leads to place
    // 1, choice 2 to the end, 999.
    writePlaceFile(dir, "LUOLA", 0,
                   {{"Olet luolan suulla.", " ", "Kyltissä lukee \"Vaara\"."},
                    {"Mene sisään.", "Lähde kotiin."},
                    {"1", "999"}});
    writePlaceFile(dir, "LUOLA", 1, {{"Luola on pimeä."}, {"Palaa ulos."}, {"0"}});
}

void setKeys(GameSettings& settings, std::string_view keys) {
    // All ten slots are written, so no key of earlier settings survives: "AB" gives A, B and eight
    // zero bytes, and bytes past the tenth are ignored.
    for (std::size_t i = 0; i < 10; ++i) settings.commandKeys[i] = i < keys.size() ? keys[i] : '\0';
}

GameSettings plainSettings() {
    GameSettings settings = initialGameSettings();
    settings.separator.assign(")");
    settings.scrolling = false;
    setKeys(settings, "ASDFGHJKLO");
    settings.useColours = false;
    return settings;
}

GameSettings colourSettings() {
    GameSettings settings;  // the colour editor starts every row at 7 on 0
    settings.separator.assign("#");
    settings.scrolling = true;
    settings.frameChar = '-';
    setKeys(settings, "ASDFGHJKLO");
    settings.useColours = true;
    for (int row = 1; row <= 15; ++row) settings.lineColours[row - 1] = LineColour{14, 1};
    settings.lineColours[16 - 1] = LineColour{12, 1};
    // The background 1 of row 17 is the one that clears the screen, "0 Color 0,1" in the expected
    // program; row 16 above colours the frame, "Color 12,1".
    settings.lineColours[17 - 1] = LineColour{15, 1};
    settings.lineColours[18 - 1].foreground = 15;
    // Each row takes the foreground of the row ten above it, since index row - 11 is row - 10
    // counted from 1: rows 27 and 28 get 15 from rows 17 and 18, rows 29 to 36 the starting 7.
    // Rows 17 and 18 must therefore be set before this loop. Backgrounds stay as they were.
    for (int row = 27; row <= 36; ++row)
        settings.lineColours[row - 1].foreground = settings.lineColours[row - 11].foreground;
    return settings;
}

std::string basicFile(std::initializer_list<std::string_view> lines) {
    return cp437(testing_support::crlfLines(lines));
}

std::string luolaPlainBasic() {
    // A place's block starts at its number times 100, and the end line is fixed at 999. An answer
    // that matches no key falls through to the closing Goto, which shows the same place again.
    return basicFile({"0 Cls",
                      "1 Print \"Olet luolan suulla.\"",
                      "2 Print \" \"",
                      "3 Print \"Kyltissä lukee 'Vaara'.\"",
                      "4 Print \"\"",
                      "5 Print \"A) Mene sisään.\"",
                      "6 Print \"S) Lähde kotiin.\"",
                      "7 Input A$",
                      "8 Print \"\"",
                      "9 Print \"\"",
                      "10 if A$=\"A\" then goto 100",
                      "11 if A$=\"S\" then goto 999",
                      "12 Goto 0",
                      "100 Cls",
                      "101 Print \"Luola on pimeä.\"",
                      "102 Print \"\"",
                      "103 Print \"A) Palaa ulos.\"",
                      "104 Input A$",
                      "105 Print \"\"",
                      "106 Print \"\"",
                      "107 if A$=\"A\" then goto 0",
                      "108 Goto 100",
                      "999 end:rem Loppu"});
}

std::string luolaColourBasic() {
    const std::string frame = "Print \"" + std::string(80, '-') + "\"";
    // With scrolling on, only place 0 clears the screen, so the block at 100 has no Cls. Color
    // comes ahead of Cls because Cls fills the screen with the current background.
    return basicFile({"0 Color 0,1",
                      "1 Cls",
                      "2 Color 14,1",
                      "3 Print \"Olet luolan suulla.\"",
                      "4 Color 14,1",
                      "5 Print \" \"",
                      "6 Color 14,1",
                      "7 Print \"Kyltissä lukee 'Vaara'.\"",
                      "8 Print \"\"",
                      "9 Color 15,0",
                      "10 Print \"A# Mene sisään.\"",
                      "11 Color 15,0",
                      "12 Print \"S# Lähde kotiin.\"",
                      "13 Print \"\"",
                      "14 Color 12,1",
                      "15 " + frame,
                      "16 Print \"\"",
                      "17 Input A$",
                      "18 Print \"\"",
                      "19 Print \"\"",
                      "20 if A$=\"A\" then goto 100",
                      "21 if A$=\"S\" then goto 999",
                      "22 Goto 0",
                      "100 Color 14,1",
                      "101 Print \"Luola on pimeä.\"",
                      "102 Print \"\"",
                      "103 Color 15,0",
                      "104 Print \"A# Palaa ulos.\"",
                      "105 Print \"\"",
                      "106 Color 12,1",
                      "107 " + frame,
                      "108 Print \"\"",
                      "109 Input A$",
                      "110 Print \"\"",
                      "111 Print \"\"",
                      "112 if A$=\"A\" then goto 0",
                      "113 Goto 100",
                      "999 end:rem Loppu"});
}

void BasicTest::SetUp() { startDesktopCompile(compile, TargetLanguage::Basic); }

std::string compileBasic(DesktopCompile& compile, const TempDir& dir, std::string_view project, int highest,
                         const GameSettings& settings) {
    compile.language = TargetLanguage::Basic;
    compile.project.assign(dir.file(project));
    compile.highestNumber = static_cast<std::int16_t>(highest);
    compile.settings = settings;
    // Flags left by an earlier call in the same test would make its places count as present in
    // this one. The report is not cleared here; a test that needs a fresh one clears it itself.
    for (bool& present : compile.presentPlaces) present = false;
    // Ends the console of an earlier call before a new one starts. The new one is left running so
    // that the test can still read the screen, and TearDown stops it.
    stopConsole();
    startScriptedConsole("");
    // The program's file, as the program keeps it: in static storage.
    static BasicProgram program;
    generateBasic(compile, program);
    return testing_support::readBytes(dir.path / (std::string(project) + ".bas"));
}

// ---- PC-BASIC ------------------------------------------------------------

namespace {

// The messages of the classic interpreter's error table.
constexpr std::string_view ErrorMessages[] = {
    "NEXT without FOR", "Syntax error", "RETURN without GOSUB", "Out of DATA",
    "Illegal function call", "Overflow", "Out of memory", "Undefined line number",
    "Subscript out of range", "Duplicate Definition", "Division by zero", "Illegal direct",
    "Type mismatch", "Out of string space", "String too long", "String formula too complex",
    "Can't continue", "Undefined user function", "No RESUME", "RESUME without error",
    "Unprintable error", "Missing operand", "Line buffer overflow", "Device Timeout",
    "Device Fault", "FOR without NEXT", "Out of paper", "WHILE without WEND",
    "WEND without WHILE", "FIELD overflow", "Internal error", "Bad file number",
    "File not found", "Bad file mode", "File already open", "Device I/O error",
    "File already exists", "Disk full", "Input past end", "Bad record number",
    "Bad file name", "Direct statement in file", "Too many files", "Path not found",
    "Path/File access error", "Device Unavailable", "Disk not Ready", "Disk Media Error",
    "Advanced Feature", "Rename across disks", "Permission Denied", "Redo from start",
    "Break in",
};

}  // namespace

// Relies on blocks starting at multiples of 100 and being shorter than 100 lines. A trace of 0, 1,
// ... 10, 100, ... 107, 999 gives 0, 100, 999; a place entered again is listed again.
std::vector<long> PcBasicRun::blockEntries() const {
    std::vector<long> entries;
    for (long line : trace)
        if (line % 100 == 0 || line == 999) entries.push_back(line);
    return entries;
}

bool PcBasicRun::reachedEnd() const {
    for (long line : trace)
        if (line == 999) return true;
    return false;
}

PcBasicRun runPcBasic(std::string_view program, const std::vector<std::string>& answers) {
    // Each run has a working folder and a HOME of its own: PC-BASIC keeps its
    // settings and state under HOME, and runs that start together on a fresh
    // HOME race to create them.
    TempDir runDir;
    std::filesystem::create_directory(runDir.path / "home");
    testing_support::writeBytes(runDir.path / "GAME.BAS", program);
    std::string typed;
    // A carriage return stands for Enter: the answers A and A become "A\rA\r".
    for (const std::string& answer : answers) typed += answer + "\r";
    testing_support::writeBytes(runDir.path / "answers.txt", typed);

    PcBasicRun run;
    // The file names are relative to the run's folder, and HOME points to the folder made above.
    // The timeout stops a run that hangs after 60 seconds, and TRON is executed ahead of the
    // program so that its first line is traced too.
    run.exitStatus = testing_support::runCommand(
        runDir.path, "HOME=\"$PWD/home\" timeout 60 pcbasic GAME.BAS --interface=none --quit=True -e=TRON"
                     " --input=answers.txt:RAW --output=STDOUT: >output.txt 2>errors.txt");
    run.output = testing_support::readBytes(runDir.path / "output.txt");
    run.standardError = testing_support::readBytes(runDir.path / "errors.txt");

    // TRON writes the number of every line run between brackets.
    const std::string& out = run.output;
    // "[100]" adds 100 to the trace. The search goes on one character after each bracket, so in
    // "[[5]" the second bracket still gives 5.
    for (std::size_t open = out.find('['); open != std::string::npos; open = out.find('[', open + 1)) {
        std::size_t close = open + 1;
        while (close < out.size() && out[close] >= '0' && out[close] <= '9') ++close;
        // Refuses "[]", brackets around other text, and output that breaks off within a number, so
        // stol gets at least one digit and nothing but digits.
        if (close > open + 1 && close < out.size() && out[close] == ']')
            run.trace.push_back(std::stol(out.substr(open + 1, close - open - 1)));
    }
    // The order of the table decides, not the order in the output: with "Overflow" printed ahead
    // of "Syntax error", the error is "Syntax error".
    for (std::string_view message : ErrorMessages) {
        if (run.output.find(message) != std::string::npos) {
            run.error = std::string(message);
            break;
        }
    }
    return run;
}

}  // namespace basic_test
