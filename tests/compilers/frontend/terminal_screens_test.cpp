// The start screens of the real compile-pascal and compile-basic in a real
// terminal (tmux): after each answer the terminal shows, cell by cell in
// character and colours, with the cursor where it belongs, the screen that
// the same keys give on the scripted console, whose rows the other
// front-end tests check text by text; and a bad highest number, which ends
// the program before the output file exists.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/compilers/frontend/desktop_e2e.h"
#include "tests/compilers/frontend/front_end_fixture.h"
#include "tests/support/tmux_session.h"

using namespace frontend_test;
using testing_support::ScreenCell;
using testing_support::TmuxSession;

namespace {

struct Program {
    TargetLanguage language;
    const char* binary;
};

void PrintTo(const Program& p, std::ostream* out) { *out << p.binary; }

// The first difference between the terminal and the scripted screen, or
// nothing when they agree. Only the scripted rows up to `lastRow` are
// compared, each `rowsUp` rows higher on the terminal; the cursor only
// when `withCursor`.
std::optional<std::string> difference(const TmuxSession& terminal, int lastRow = ScreenRows, int rowsUp = 0,
                                      bool withCursor = true) {
    const std::vector<std::vector<ScreenCell>> cells = terminal.cells();
    const ScreenModel& model = screenModel();
    for (int row = 1 + rowsUp; row <= lastRow; ++row) {
        for (int column = 1; column <= ScreenColumns; ++column) {
            const ScreenCell& shown =
                cells[static_cast<std::size_t>(row - rowsUp - 1)][static_cast<std::size_t>(column - 1)];
            const Cell& wanted = model.cells[row - 1][column - 1];
            const std::string glyph = testing_support::utf8(std::string(1, static_cast<char>(wanted.character)));
            if (shown.glyph != glyph || shown.foreground != attributeForeground(wanted.attribute) ||
                shown.background != attributeBackground(wanted.attribute) ||
                shown.blink != attributeBlink(wanted.attribute)) {
                std::ostringstream text;
                text << "(" << column << "," << row << "): terminal \"" << shown.glyph << "\" " << shown.foreground
                     << " on " << shown.background << (shown.blink ? " blinking" : "") << ", scripted \"" << glyph
                     << "\" " << attributeForeground(wanted.attribute) << " on "
                     << attributeBackground(wanted.attribute) << (attributeBlink(wanted.attribute) ? " blinking" : "")
                     << "\nterminal row " << row - rowsUp << ": " << terminal.row(row - rowsUp)
                     << "\nscripted row " << row << ": " << screenRow(row);
                return text.str();
            }
        }
    }
    const auto cursor = terminal.cursor();
    if (withCursor && cursor != std::pair{model.cursorColumn, model.cursorRow}) {
        std::ostringstream text;
        text << "cursor: terminal (" << cursor.first << "," << cursor.second << "), scripted (" << model.cursorColumn
             << "," << model.cursorRow << ")";
        return text.str();
    }
    return std::nullopt;
}

// Polls until the terminal shows the scripted screen; the last difference
// after the timeout.
std::optional<std::string> waitForSameScreen(const TmuxSession& terminal) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::optional<std::string> last = difference(terminal);
    while (last && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        last = difference(terminal);
    }
    return last;
}

// Keys of a script typed into the terminal: "\r" as Enter, the rest as text.
void typeKeys(TmuxSession& terminal, std::string_view keys) {
    while (!keys.empty()) {
        const std::size_t enter = keys.find('\r');
        const std::string_view text = keys.substr(0, enter);
        if (!text.empty()) terminal.sendText(testing_support::utf8(text));
        if (enter == std::string_view::npos) break;
        terminal.sendKey("Enter");
        keys.remove_prefix(enter + 1);
    }
}

// Terminal output without its CSI sequences (ESC [ ... final letter).
std::string withoutEscapes(std::string_view text) {
    std::string plain;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '\x1b') {
            plain += text[i++];
            continue;
        }
        i += 2;  // ESC [
        while (i < text.size() && (text[i] < '@' || text[i] > '~')) ++i;
        ++i;  // the final byte
    }
    return plain;
}

class TerminalScreens : public FrontEndTest, public ::testing::WithParamInterface<Program> {};

TEST_P(TerminalScreens, EveryStartScreenAsTheScriptedConsoleDrawsIt) {
    testing_support::TempDir dir;
    testing_support::writeBytes(dir.path / "LUOLA.0", testing_support::placeFileBytes(testing_support::placeInCp437(
                                                          {{"Olet luolan suulla."}, {"Lähde kotiin."}, {"999"}})));
    TmuxSession terminal(testing_support::shellQuote(testing_support::binaryDir() / GetParam().binary), dir.path);
    compile.language = GetParam().language;

    // Each step: the keys typed, then the screen they lead to.
    const char* const steps[] = {
        "",                           // banner
        "x",                          // name box
        "LUOLA\r",                    // the highest-number prompt
        "1\r",                        // questionnaire, question 1
        "#)\r" "k",                   // answer echoed, question 3
        "-\r" "ASDFGHJKLO",           // question 5 (and compile-basic's note)
        "k",                          // colour editor
        "9993" "2222222222222222" "39" "22222222222" "7",  // colours edited, cursor row 27 or 26
    };
    std::string script;
    for (const char* keys : steps) {
        script += keys;
        typeKeys(terminal, keys);
        ScriptRun result = runScript(script, frontEnd());
        ASSERT_EQ(result.stop, Stop::ScriptUsedUp) << script;
        const std::optional<std::string> fault = waitForSameScreen(terminal);
        ASSERT_FALSE(fault) << "after \"" << script << "\": " << *fault << "\n" << terminal.screenText();
        stopConsole();
    }

    // Leaving the editor: the program compiles and ends on the last drawing.
    script += "q";
    typeKeys(terminal, "q");
    ScriptRun result = runScript(script, frontEnd());
    ASSERT_EQ(result.stop, Stop::Returned);
    ASSERT_EQ(terminal.waitForExit(), 0) << terminal.screenText();
    // The last drawing stays, every row of it that shows a character or a
    // blank in a colour other than black. The report line and the shell's
    // prompt come below it, which may scroll the terminal up to two rows.
    auto showsSomething = [](int row) {
        if (screenRow(row).find_first_not_of(' ') != std::string::npos) return true;
        for (const Cell& cell : screenModel().cells[row - 1])
            if (attributeBackground(cell.attribute) != 0) return true;
        return false;
    };
    int lastTextRow = ScreenRows;
    while (lastTextRow > 1 && !showsSomething(lastTextRow)) --lastTextRow;
    std::optional<std::string> fault = difference(terminal, lastTextRow, 0, false);
    for (int rowsUp = 1; fault && rowsUp <= 2; ++rowsUp)
        if (!difference(terminal, lastTextRow, rowsUp, false)) fault.reset();
    EXPECT_FALSE(fault) << *fault << "\n" << terminal.screenText();
}

// The number is read before the output file is created: a bad one ends the
// real program with 106 and leaves nothing beside the place files.
TEST_P(TerminalScreens, NumberThatIsNoNumberEndsTheProgramBeforeTheOutputFile) {
    testing_support::TempDir dir;
    testing_support::writeBytes(dir.path / "LUOLA.0", testing_support::crlfLines({"Paikka", "Mene"}));
    TmuxSession terminal(testing_support::shellQuote(testing_support::binaryDir() / GetParam().binary), dir.path);
    ASSERT_NO_FATAL_FAILURE(desktop_e2e::answerStart(terminal, "LUOLA", "12abc"));
    ASSERT_EQ(terminal.waitForExit(), 106) << terminal.screenText();
    EXPECT_TRUE(terminal.waitForText("Runtime error 106 at ")) << terminal.screenText();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"LUOLA.0"});
}

// The output file's bytes go out when it is completed: a write that fails
// then ends the real program with 101 (keys piped on standard input).
TEST_P(TerminalScreens, FailedWriteOfTheOutputFileEndsWithRuntimeError101) {
    testing_support::TempDir dir;
    testing_support::writeBytes(dir.path / "LUOLA.0", testing_support::placeFileBytes({{"Paikka"}, {"Mene"}, {"999"}}));
    const std::string output = GetParam().language == TargetLanguage::Pascal ? "LUOLA.pas" : "LUOLA.bas";
    std::filesystem::create_symlink("/dev/full", dir.path / output);
    testing_support::writeBytes(dir.path / "keys.in", "xLUOLA\r5\r)\reABCDEFGHIJe");
    const int code = testing_support::runCommand(
        dir.path, testing_support::shellQuote(testing_support::binaryDir() / GetParam().binary) +
                      " <keys.in >shown.out 2>&1");
    // Without its escape sequences: the message may wrap at the right edge.
    const std::string shown = withoutEscapes(testing_support::readBytes(dir.path / "shown.out"));
    EXPECT_EQ(code, 101) << shown;
    EXPECT_NE(shown.find("Runtime error 101"), std::string::npos) << shown;
}

// After the last screen, as ordinary terminal output below it: the line
// that names the file written and the places compiled, then the problems.
// Every row of the last screen stays as it was, above these lines and the
// shell's prompt (the terminal may scroll them up, never over them).
TEST_P(TerminalScreens, ReportComesBelowTheWholeLastScreen) {
    testing_support::TempDir dir;
    testing_support::writeBytes(dir.path / "LUOLA.0",
                                testing_support::placeFileBytes({{"Paikka"}, {"Eteen", "Pois"}, {"5", "$FFFF"}}));
    const std::string output = GetParam().language == TargetLanguage::Pascal ? "LUOLA.pas" : "LUOLA.bas";
    TmuxSession terminal(testing_support::shellQuote(testing_support::binaryDir() / GetParam().binary), dir.path);
    ASSERT_NO_FATAL_FAILURE(desktop_e2e::answerStart(terminal, "LUOLA", "9"));
    typeKeys(terminal, ")\re" "ABCDEFGHIJ");
    ASSERT_TRUE(terminal.waitForText("5  Haluatko")) << terminal.screenText();
    if (GetParam().language == TargetLanguage::Basic) {
        ASSERT_TRUE(terminal.waitForText("Q-basicissa")) << terminal.screenText();
    }
    // The last screen: down to its last row that shows a character or a
    // blank in a colour other than black (never drawn: -1).
    std::vector<std::string> last = terminal.screen();
    const std::vector<std::vector<ScreenCell>> lastCells = terminal.cells();
    auto blankRow = [&](std::size_t row) {
        if (!last[row].empty()) return false;
        for (const ScreenCell& cell : lastCells[row])
            if (cell.background != -1 && cell.background != 0) return false;
        return true;
    };
    while (!last.empty() && blankRow(last.size() - 1)) last.pop_back();
    terminal.sendText("e");
    ASSERT_EQ(terminal.waitForExit(), 0) << terminal.screenText();
    EXPECT_EQ(terminal.sttyAfter(), terminal.sttyBefore());

    const std::vector<std::string> report = {
        "Käännetty 1 paikka tiedostoon " + output + ".",
        "Huom! Nämä rikkovat tai muuttavat käännetyn pelin:",
        " - paikan 0 valinta 1 vie paikkaan 5, jota ei käännetty",
        " - paikan 0 valinta 2 vie loppuun: kohde \"$FFFF\" (-1) ei ole paikka 0-999",
    };
    ASSERT_TRUE(terminal.waitForText(report.back())) << terminal.screenText();
    const std::vector<std::string> shown = terminal.screen();
    auto first = std::find(shown.begin(), shown.end(), report[0]);
    ASSERT_NE(first, shown.end()) << terminal.screenText();
    const std::size_t at = static_cast<std::size_t>(first - shown.begin());
    ASSERT_LE(at + report.size(), shown.size());
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(report.size())), report);
    // Above the report: the last screen's rows up to its last row that
    // shows something, as many as the window still shows.
    ASSERT_LE(at, last.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), first),
              std::vector<std::string>(last.end() - static_cast<long>(at), last.end()))
        << terminal.screenText();
    EXPECT_TRUE(std::filesystem::exists(dir.path / output));
}

// A run that finds no place says so in one line below its last screen,
// ends with exit code 1 and leaves an earlier output file as it was.
TEST_P(TerminalScreens, NoPlaceEndsWithOneLineAndKeepsTheEarlierFile) {
    testing_support::TempDir dir;
    const std::string output = GetParam().language == TargetLanguage::Pascal ? "LUOLA.pas" : "LUOLA.bas";
    testing_support::writeBytes(dir.path / output, "aiempi peli");
    TmuxSession terminal(testing_support::shellQuote(testing_support::binaryDir() / GetParam().binary), dir.path);
    ASSERT_NO_FATAL_FAILURE(desktop_e2e::answerStart(terminal, "LUOLA", "3"));
    typeKeys(terminal, ")\re" "ABCDEFGHIJ");
    ASSERT_TRUE(step(terminal, "5  Haluatko", "e"));
    ASSERT_EQ(terminal.waitForExit(), NoPlaceCode) << terminal.screenText();
    EXPECT_TRUE(terminal.waitForText("Ei yhtään paikkaa: LUOLA.0 - LUOLA.3 puuttuvat, " + output +
                                     " jäi kirjoittamatta."))
        << terminal.screenText();
    EXPECT_EQ(testing_support::readBytes(dir.path / output), "aiempi peli");
    EXPECT_EQ(terminal.sttyAfter(), terminal.sttyBefore());
}

INSTANTIATE_TEST_SUITE_P(BothCompilers, TerminalScreens,
                         ::testing::Values(Program{TargetLanguage::Pascal, "compile-pascal"},
                                           Program{TargetLanguage::Basic, "compile-basic"}),
                         [](const auto& test) { return std::string(test.param.binary == std::string("compile-pascal") ? "Pascal" : "Basic"); });

}  // namespace
