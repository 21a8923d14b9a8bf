// The desktop compilers in English: compile-pascal, compile-basic and
// compile-html run in a real terminal (tmux) in English and, beside them,
// in Finnish with the same answers (Y/N where Finnish takes K/E). Every
// screen of the walk keeps the Finnish one's frames cell for cell, no text
// runs off its row, none of the kit's Finnish texts shows, and every text
// of the screens' catalogue entries shows whole somewhere on the way. The
// saved answers are the same file in both languages, and --again in
// English reads a Finnish run's answers.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/compilers/frontend/catalogue_texts.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using testing_support::ScreenCell;
using testing_support::shellQuote;
using testing_support::TempDir;
using testing_support::TmuxSession;

namespace {

struct Compiler {
    const char* binary;
    const char* output;  // the file it writes for LUOLA
};

// Keys typed before a screen ("\r" is Enter) and a text each language's
// screen shows once it has come.
struct Step {
    const char* finnishKeys;
    const char* englishKeys;
    const char* finnishShows;
    const char* englishShows;
};

// Banner, name box, highest number, the questionnaire with scrolling and
// colours, the colour editor and an edit in it.
const Step Walk[] = {
    {"", "", "Paina jotain nappia.", "Press any key."},
    {"x", "x", "Antaisitko projektisi nimen", "name of your project"},
    {"LUOLA\r", "LUOLA\r", "Mikä on suurin numerojatke", "highest number"},
    {"9\r", "9\r", "1  Minkälaisen erotin", "1  What separator"},
    {")\rk", ")\ry", "3  Minkälaisen reunakuvion", "3  What frame"},
    {"-\rABCDEFGHIJ", "-\rABCDEFGHIJ", "5  Haluatko pelissä olevan värejä", "5  Do you want colours"},
    {"k", "y", "Q = lopetus", "Q = quit"},
    {"2222" "99", "2222" "99", "rivilla 5", "row 5"},
};

void typeKeys(TmuxSession& terminal, std::string_view keys) {
    while (!keys.empty()) {
        const std::size_t enter = keys.find('\r');
        const std::string_view text = keys.substr(0, enter);
        if (!text.empty()) terminal.sendText(text);
        if (enter == std::string_view::npos) break;
        terminal.sendKey("Enter");
        keys.remove_prefix(enter + 1);
    }
}

// The screen once `text` shows and two looks 100 ms apart agree (the rest
// of the screen drawn after it).
std::optional<std::vector<std::vector<ScreenCell>>> settledScreen(const TmuxSession& terminal, std::string_view text) {
    if (!terminal.waitForText(text)) return std::nullopt;
    std::vector<std::vector<ScreenCell>> last = terminal.cells();
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<std::vector<ScreenCell>> now = terminal.cells();
        if (now == last) return now;
        last = std::move(now);
    }
    return last;
}

bool isFrameGlyph(const std::string& glyph) {
    // U+2500-U+257F, the box-drawing block: E2 94 80 - E2 95 BF.
    return glyph.size() == 3 && static_cast<unsigned char>(glyph[0]) == 0xE2 &&
           (static_cast<unsigned char>(glyph[1]) == 0x94 || static_cast<unsigned char>(glyph[1]) == 0x95);
}

std::string rowText(const std::vector<ScreenCell>& row) {
    std::string text;
    for (const ScreenCell& cell : row) text += cell.glyph;
    return text;
}

// The first way in which the English screen leaves the Finnish one's
// layout: a frame glyph that moved, went or came, or a row whose text
// reaches column 80 where the Finnish row's does not (cut at the edge).
std::optional<std::string> layoutFault(const std::vector<std::vector<ScreenCell>>& finnish,
                                       const std::vector<std::vector<ScreenCell>>& english) {
    for (std::size_t row = 0; row < finnish.size() && row < english.size(); ++row) {
        const auto& fi = finnish[row];
        const auto& en = english[row];
        for (std::size_t column = 0; column < fi.size() && column < en.size(); ++column) {
            if ((isFrameGlyph(fi[column].glyph) || isFrameGlyph(en[column].glyph)) && fi[column].glyph != en[column].glyph) {
                std::ostringstream text;
                text << "frame at (" << column + 1 << "," << row + 1 << "): Finnish \"" << fi[column].glyph
                     << "\", English \"" << en[column].glyph << "\"\nFinnish: " << rowText(fi)
                     << "\nEnglish: " << rowText(en);
                return text.str();
            }
        }
        if (en.size() >= 80 && fi.size() >= 80 && en[79].glyph != " " && fi[79].glyph == " ")
            return "row " + std::to_string(row + 1) + " runs to column 80: " + rowText(en);
    }
    return std::nullopt;
}

std::string screenText(const std::vector<std::vector<ScreenCell>>& screen) {
    std::string text;
    for (const auto& row : screen) text += rowText(row) + "\n";
    return text;
}

struct Walked {
    std::vector<std::string> englishScreens;  // every screen of the walk, rows joined
    std::string lastEnglishScreen;
};

// Walks `compiler` in both languages side by side in `finnishDir` and
// `englishDir`, each holding the project LUOLA; checks each screen.
void walkBothLanguages(const Compiler& compiler, const std::filesystem::path& finnishDir,
                       const std::filesystem::path& englishDir, Walked& walked) {
    const std::string program = shellQuote(testing_support::binaryDir() / compiler.binary);
    TmuxSession finnish(program, finnishDir);
    TmuxSession english("env " + testing_support::englishEnvironment() + " " + program, englishDir);
    for (const Step& step : Walk) {
        typeKeys(finnish, step.finnishKeys);
        typeKeys(english, step.englishKeys);
        const auto fi = settledScreen(finnish, step.finnishShows);
        ASSERT_TRUE(fi) << compiler.binary << ": " << step.finnishShows << "\n" << finnish.screenText();
        const auto en = settledScreen(english, step.englishShows);
        ASSERT_TRUE(en) << compiler.binary << ": " << step.englishShows << "\n" << english.screenText();
        const std::optional<std::string> fault = layoutFault(*fi, *en);
        EXPECT_FALSE(fault) << compiler.binary << " at \"" << step.englishShows << "\": " << *fault;
        EXPECT_EQ(testing_support::finnishTextsIn(screenText(*en)), std::vector<std::string>{})
            << compiler.binary << "\n" << screenText(*en);
        walked.englishScreens.push_back(screenText(*en));
    }
    finnish.sendText("q");
    english.sendText("Q");
    ASSERT_EQ(finnish.waitForExit(), 0) << finnish.screenText();
    ASSERT_EQ(english.waitForExit(), 0) << english.screenText();
    ASSERT_TRUE(english.waitForText(compiler.output)) << english.screenText();
    walked.lastEnglishScreen = english.screenText();
    EXPECT_EQ(english.sttyAfter(), english.sttyBefore());
}

void writeProject(const std::filesystem::path& dir) {
    // English place texts; choice 1 leads to a place that is not there,
    // choice 2 to no place at all.
    testing_support::writeBytes(dir / "LUOLA.0", testing_support::placeFileBytes(
                                                     {{"You stand at the mouth of a cave."}, {"Go in", "Go home"}, {"5", "$FFFF"}}));
}

TEST(DesktopCompilersInEnglish, EveryScreenKeepsItsFramesAndShowsItsTextsWhole) {
    const Compiler compilers[] = {
        {"compile-pascal", "LUOLA.pas"},
        {"compile-basic", "LUOLA.bas"},
        {"compile-html", "LUOLA.html"},
    };
    std::vector<std::string> screens;
    for (const Compiler& compiler : compilers) {
        TempDir finnishDir;
        TempDir englishDir;
        writeProject(finnishDir.path);
        writeProject(englishDir.path);
        Walked walked;
        ASSERT_NO_FATAL_FAILURE(walkBothLanguages(compiler, finnishDir.path, englishDir.path, walked));
        screens.insert(screens.end(), walked.englishScreens.begin(), walked.englishScreens.end());

        // The report below the last screen, in English.
        const std::string& last = walked.lastEnglishScreen;
        EXPECT_NE(last.find(std::string("Compiled 1 place into ") + compiler.output + "."), std::string::npos) << last;
        EXPECT_NE(last.find("choice 1 leads to place 5"), std::string::npos) << last;
        EXPECT_NE(last.find("\"$FFFF\" (-1)"), std::string::npos) << last;
        EXPECT_EQ(testing_support::finnishTextsIn(last), std::vector<std::string>{}) << last;

        // The same answers make the same file, whatever the language of the
        // screens: Y and N are written as the format's K and E.
        const std::string answers = testing_support::readBytes(finnishDir.path / "LUOLA.vastaukset");
        EXPECT_EQ(testing_support::readBytes(englishDir.path / "LUOLA.vastaukset"), answers) << compiler.binary;
        EXPECT_NE(answers.find("rullaus=K\r\n"), std::string::npos) << answers;

        // --again in English takes the answers a Finnish run saved, and says
        // what it did in the same lines as the interactive English run.
        TempDir againDir;
        writeProject(againDir.path);
        testing_support::writeBytes(againDir.path / "LUOLA.vastaukset", answers);
        const int code = testing_support::runCommand(
            againDir.path, testing_support::englishEnvironment() + " " +
                               shellQuote(testing_support::binaryDir() / compiler.binary) +
                               " --again LUOLA >again.out 2>&1");
        EXPECT_EQ(code, 0) << compiler.binary;
        const std::string again = testing_support::readBytes(againDir.path / "again.out");
        const std::vector<std::string> lines = testing_support::splitCrlfLines(again);
        ASSERT_EQ(lines.size(), 4u) << again;
        for (const std::string& line : lines) {
            EXPECT_NE(last.find(line), std::string::npos) << line << "\n" << last;
        }
        EXPECT_TRUE(std::filesystem::exists(againDir.path / compiler.output));
    }

    // Every text of the screens' entries in the catalogue shows whole on
    // one of the screens of the three walks.
    std::string all;
    for (const std::string& screen : screens) all += screen;
    for (const std::string& text :
         catalogue_texts::englishTextsOf({"compilers/frontend/front_end.cpp", "compilers/frontend/questionnaire.cpp"}))
        EXPECT_NE(all.find(text), std::string::npos) << "not shown whole: \"" << text << "\"";
}

// --again without answers to take: no file, or one that does not read as
// answers. Each run says which in English, with LANGUAGE=en as with an
// English locale, and ends with 2 before any output file.
TEST(DesktopCompilersInEnglish, AgainWithoutUsableAnswersSaysWhyInEnglish) {
    struct Case {
        const char* answers;  // nullptr: no file
        const char* says;
    };
    const Case cases[] = {
        {nullptr, "missing"},
        {"suurin=9\r\nerotin=)\r\nrullaus=Y\r\n", "broken"},  // the file keeps K/E in every language
    };
    for (const std::string& environment :
         {testing_support::englishEnvironment(), testing_support::languageEnEnvironment()}) {
        for (const Case& c : cases) {
            TempDir dir;
            writeProject(dir.path);
            if (c.answers != nullptr) testing_support::writeBytes(dir.path / "LUOLA.vastaukset", c.answers);
            const int code = testing_support::runCommand(
                dir.path, environment + " " + shellQuote(testing_support::binaryDir() / "compile-basic") +
                              " --again LUOLA >again.out 2>&1");
            const std::string shown = testing_support::readBytes(dir.path / "again.out");
            EXPECT_EQ(code, 2) << shown;
            EXPECT_NE(shown.find("LUOLA.vastaukset"), std::string::npos) << shown;
            EXPECT_NE(shown.find(c.says), std::string::npos) << shown;
            EXPECT_EQ(shown.find('%'), std::string::npos) << shown;
            EXPECT_EQ(testing_support::finnishTextsIn(shown), std::vector<std::string>{}) << shown;
            EXPECT_FALSE(std::filesystem::exists(dir.path / "LUOLA.bas"));
        }
    }
}

}  // namespace
