// check-project in English: the report, the JSON reasons and the map's
// labels of games that show every kind of finding, against the Finnish run
// of the same game (the same lines with the same numbers, the same JSON
// with the same kinds, the same map but for its words), and its error
// lines. The games' own texts are English, so that any Finnish left is the
// kit's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/check/check_test_support.h"
#include "tests/common/english_output.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace check_testing;
using english_output::numbersIn;
using testing_support::readBytes;
using testing_support::shellQuote;
using testing_support::TempDir;

namespace {

struct CheckOutput {
    int exitCode;
    std::string out;
    std::string err;
};

const std::string Finnish = "LC_ALL=C.UTF-8";

// build/bin/check-project in `dir` with `arguments` (for the shell) in `environment`.
CheckOutput check(const std::filesystem::path& dir, const std::string& environment, const std::string& arguments) {
    TempDir streams;
    CheckOutput run;
    run.exitCode = testing_support::runCommand(
        dir, "env " + environment + " " + shellQuote(testing_support::binaryDir() / "check-project") + " " +
                 arguments + " >" + shellQuote(streams.path / "out") + " 2>" + shellQuote(streams.path / "err"));
    run.out = readBytes(streams.path / "out");
    run.err = readBytes(streams.path / "err");
    return run;
}

// The numbers of a line or a JSON string (its \u escapes aside), sorted.
std::vector<std::string> sortedNumbers(std::string text) {
    for (std::size_t at; (at = text.find("\\u")) != std::string::npos;) text.erase(at, 6);
    std::vector<std::string> numbers = numbersIn(text);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Games of English texts that together show every finding of the report.
std::map<std::string, ProjectFiles> games() {
    std::vector<Choice> ten;
    for (int k = 1; k <= 9; ++k) ten.push_back({"Way " + std::string(1, char('A' + k)) + ".", "999"});
    ten.push_back({"Tenth.", "1"});
    std::string lfOnly = place({"Start."}, {{"To the end.", "999"}});
    for (std::size_t end; (end = lfOnly.find("\r\n")) != std::string::npos;) lfOnly.erase(end, 1);
    std::string thirtyLines = place({"Start."}, {{"To the end.", "999"}});
    thirtyLines.resize(thirtyLines.size() - 5 * 3);
    std::string alternating;
    for (int i = 0; i < 40; ++i) alternating += std::string("a") + '\x01';
    std::vector<std::string> tenLines(10, "Line.");
    std::vector<Choice> fiveChoices(5, Choice{"To the end.", "999"});
    return {
        {"walks and reach",
         {{0, place({"Start."}, ten)},
          {1, place({"Tenth place."}, {{"On.", "2"}, {"In.", "7"}})},
          {3, place({"Apart."}, {{"On.", "4"}})},
          {5, place({"Ring."}, {{"Back.", "5"}})}}},
        {"targets and files",
         {{0, place({"Start."}, {{"To the end.", "999"}, {"Odd.", "abc"}, {"Zeros.", "00"}, {"Far.", "1000"},
                                 {"", "0"}, {" ", "999"}, {"After a gap.", "999"}})},
          {1, lfOnly + "\r"},
          {2, thirtyLines},
          {3, place({std::string(90, 'a'), "", "Text.", "#"}, {{"To the end.", "999"}}) + "Extra\r\n"},
          {4, place({"Empty."}, {})},
          {999, place({"The end."}, {{"To the end.", "999"}})}}},
        {"compilers",
         {{0, place({"Start."}, {{"Far.", "700"}, {"Near.", "655"}, {"Long.", "1"}})},
          {1, place({alternating}, {{"To the end.", "999"}})},
          {655, place(tenLines, fiveChoices)},
          {700, place({"Far away."}, {{"To the end.", "999"}})}}},
        {"no start", {{1, place({"Somewhere."}, {{"To the end.", "999"}})}}},
    };
}

// The reasons of a JSON report, and the report with each reason's text
// taken out.
struct JsonReasons {
    std::vector<std::string> reasons;
    std::string rest;
};

JsonReasons reasonsOf(const std::string& json) {
    JsonReasons result;
    const std::string key = "\"reason\":\"";
    std::size_t from = 0;
    for (std::size_t at; (at = json.find(key, from)) != std::string::npos;) {
        std::size_t start = at + key.size(), end = start;
        while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
        result.rest += json.substr(from, start - from);
        result.reasons.push_back(json.substr(start, end - start));
        from = end;
    }
    result.rest += json.substr(from);
    return result;
}

}  // namespace

TEST(CheckInEnglish, ReportHasTheFinnishLinesNumbersInEnglishWords) {
    for (const auto& [name, files] : games()) {
        TempDir dir;
        writeProject(dir.path, "CAVE", files);
        CheckOutput finnish = check(dir.path, Finnish, "CAVE");
        std::vector<std::string> finnishLines = testing_support::splitCrlfLines(finnish.out);
        for (const std::string& environment :
             {testing_support::englishEnvironment(), testing_support::languageEnEnvironment()}) {
            SCOPED_TRACE(name + " in " + environment);
            CheckOutput english = check(dir.path, environment, "CAVE");
            EXPECT_EQ(english.exitCode, finnish.exitCode);
            EXPECT_EQ(english.err, "");
            EXPECT_EQ(english_output::finnishLeftIn(english.out), std::vector<std::string>{}) << english.out;
            std::vector<std::string> englishLines = testing_support::splitCrlfLines(english.out);
            ASSERT_EQ(englishLines.size(), finnishLines.size()) << english.out;
            for (std::size_t i = 0; i < englishLines.size(); ++i) {
                if (finnishLines[i].empty()) continue;
                EXPECT_NE(englishLines[i], finnishLines[i]);
                EXPECT_EQ(sortedNumbers(englishLines[i]), sortedNumbers(finnishLines[i]))
                    << englishLines[i] << "\n" << finnishLines[i];
            }
            EXPECT_EQ(englishLines.back(),
                      finnish.exitCode == 0 ? "The game is complete, with nothing to fix." : "The game has something to fix.");
        }
    }
}

// The JSON is the same object but for the words of its reasons: the kinds
// and every other member stay as scripts read them.
TEST(CheckInEnglish, JsonKeepsItsKindsAndGivesEnglishReasons) {
    for (const auto& [name, files] : games()) {
        SCOPED_TRACE(name);
        TempDir dir;
        writeProject(dir.path, "CAVE", files);
        JsonReasons finnish = reasonsOf(check(dir.path, Finnish, "--json CAVE").out);
        CheckOutput run = check(dir.path, testing_support::englishEnvironment(), "--json CAVE");
        JsonReasons english = reasonsOf(run.out);
        EXPECT_EQ(english.rest, finnish.rest);
        ASSERT_EQ(english.reasons.size(), finnish.reasons.size());
        for (std::size_t i = 0; i < english.reasons.size(); ++i) {
            EXPECT_NE(english.reasons[i], finnish.reasons[i]);
            EXPECT_EQ(english.reasons[i].find("\\u"), std::string::npos) << english.reasons[i];
            EXPECT_EQ(sortedNumbers(english.reasons[i]), sortedNumbers(finnish.reasons[i])) << english.reasons[i];
        }
        EXPECT_EQ(english_output::finnishLeftIn(run.out), std::vector<std::string>{}) << run.out;
    }
}

// The map's words are the kit's: in English the same DOT text with English
// labels, every other byte as in Finnish.
TEST(CheckInEnglish, MapLabelsAreEnglishAndTheRestOfTheMapIsTheSame) {
    const std::vector<std::pair<std::string, std::string>> words = {
        {"\\n(out of reach from place 0)", "\\n(ei pääse paikasta 0)"},
        {"\\n(dead end: no way to the end)", "\\n(umpikuja: ei tietä loppuun)"},
        {"\\nnot written yet\"", "\\nkirjoittamatta\""},
        {"[label=\"End\"", "[label=\"Loppu\""},
        {"\\nno place number\"", "\\nei paikan numero\""},
    };
    TempDir dir;
    writeProject(dir.path, "CAVE", games().at("walks and reach"));
    writeProject(dir.path, "CAVE", {{2, place({"Odd."}, {{"Far.", "1000"}, {"End.", "999"}})}});
    std::string finnish = check(dir.path, Finnish, "--dot - CAVE").out;
    std::string english = check(dir.path, testing_support::englishEnvironment(), "--dot - CAVE").out;
    for (const auto& [englishWords, finnishWords] : words) {
        EXPECT_NE(english.find(englishWords), std::string::npos) << englishWords;
        for (std::size_t at; (at = english.find(englishWords)) != std::string::npos;)
            english.replace(at, englishWords.size(), finnishWords);
    }
    EXPECT_EQ(english, finnish);
}

// The error lines: "check-project: what" in English, exit code 2, nothing
// on standard output.
TEST(CheckInEnglish, ErrorLinesAreEnglish) {
    struct Case {
        std::string arguments;
        std::string line;
    };
    const Case cases[] = {
        {"--bogus CAVE", "unknown option (see --help): --bogus"},
        {"CAVE OTHER", "only one project at a time: OTHER"},
        {"--dot", "option lacks a file name: --dot"},
        {"--dot=a.dot --dot=b.dot CAVE", "option given twice: --dot"},
        {"", "give the project's name (see --help)"},
        {"\"$(printf '\\377')\"", "the project name is not UTF-8 text: ?"},
        {"\"$(printf 'A\\tB')\"", "the project name has a character that cannot be typed on the maker's title screen: A?B"},
        {"NONE.12", "no such project: NONE.12 (no place file at all); did you mean NONE?"},
        {"--dot - --svg - CAVE", "only one map at a time to standard output (-)"},
        {"--dot missing/map.dot CAVE", "cannot write the file: missing/map.dot (No such file or directory)"},
    };
    TempDir dir;
    writeProject(dir.path, "CAVE", {{0, place({"Start."}, {{"To the end.", "999"}})}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        CheckOutput english = check(dir.path, testing_support::englishEnvironment(), c.arguments);
        EXPECT_EQ(english.exitCode, 2);
        // The report comes before the map, whose file fails.
        if (!c.arguments.starts_with("--dot missing/")) {
            EXPECT_EQ(english.out, "");
        }
        EXPECT_EQ(english.err, "check-project: " + c.line + "\n");
        EXPECT_NE(check(dir.path, Finnish, c.arguments).err, english.err);
    }
}

// The sample game of the README, checked in English.
TEST(CheckInEnglish, SampleGameInEnglish) {
    std::filesystem::path examples = testing_support::sourceDir() / "examples";
    CheckOutput english = check(examples, testing_support::englishEnvironment(), "LUOLA");
    EXPECT_EQ(english.exitCode, 0) << english.err;
    EXPECT_EQ(english.out,
              "Project: LUOLA\r\nPlaces (6): 0-5\r\nHighest number: 5\r\nNot written yet: none.\r\n"
              "Places out of reach from place 0: none.\r\nPlaces with no way to the end 999: none.\r\n"
              "Targets that are not numbers 0-999: none.\r\nFiles that the maker would not have written: none.\r\n"
              "What would break the compiled game: none.\r\nThe game is complete, with nothing to fix.\r\n");
}

// While dot draws, a line on the terminal tells so, in the reader's
// language, as a line of its own before the report.
TEST(CheckInEnglish, TheDrawingLineOnATerminalIsALineInTheReadersLanguage) {
    TempDir dir;
    writeProject(dir.path, "CAVE", games().at("walks and reach"));
    struct Language {
        std::string environment, drawing, report;
    };
    for (const Language& language :
         {Language{testing_support::englishEnvironment(), "Drawing the map (7 places, 14 choices, svg)...",
                   "Project: CAVE"},
          Language{Finnish, "Piirretään karttaa (7 paikkaa, 14 valintaa, svg)...", "Projekti: CAVE"}}) {
        SCOPED_TRACE(language.environment);
        testing_support::TmuxSession session(
            "env " + language.environment + " " + shellQuote(testing_support::binaryDir() / "check-project") +
                " --svg map.svg CAVE",
            dir.path);
        ASSERT_TRUE(session.waitForExit().has_value()) << session.screenText();
        std::vector<std::string> rows = session.screen();
        auto drawing = std::find(rows.begin(), rows.end(), language.drawing);
        ASSERT_NE(drawing, rows.end()) << session.screenText();
        ASSERT_NE(drawing + 1, rows.end());
        EXPECT_EQ(drawing[1], language.report) << session.screenText();
    }
}
