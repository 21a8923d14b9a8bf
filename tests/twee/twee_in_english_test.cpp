// twee in English: the import's listing and the export's messages against
// the Finnish run of the same story and game (the same lines with the same
// numbers, no Finnish text of the kit), the files written, and the error
// lines. The stories and games are English, so that any Finnish left is
// the kit's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/common/english_output.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using english_output::numbersIn;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// What one run of the program left behind: both streams byte for byte, carriage returns included,
// so that tests can compare line ends too. The exit code is -1 until a run fills it in.
struct TweeOutput {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// An assignment for `env` that names only a UTF-8 locale and no language; runs under it give the
// Finnish texts that the English ones are held against.
const std::string Finnish = "LC_ALL=C.UTF-8";

// build/bin/twee in `dir` with `arguments` (for the shell) in `environment`.
TweeOutput twee(const fs::path& dir, const std::string& environment, const std::string& arguments) {
    // The captured streams go to a directory of their own, not to `dir`, because tests compare the
    // listing and the files of `dir` afterwards and two more files there would spoil that.
    TempDir capture;
    TweeOutput run;
    // `environment` and `arguments` enter the shell line unquoted on purpose, so that one string
    // can hold several words or a `$(printf ...)`. A caller whose file name has special characters
    // must quote it first, as the last test does with shellQuote.
    run.exitCode = runCommand(dir, "env " + environment + " " + shellQuote(binaryDir() / "twee") + " " + arguments +
                                       " >" + shellQuote(capture.path / "out") + " 2>" +
                                       shellQuote(capture.path / "err"));
    run.out = readBytes(capture.path / "out");
    run.err = readBytes(capture.path / "err");
    return run;
}

// Splits at line feeds and takes one carriage return off each line, so CRLF and LF output compare
// alike. Empty lines are kept, but text after the last line feed is dropped: "a\r\nb" gives only
// "a", and an empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
        std::string line = text.substr(from, at - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The two languages may name the same numbers in a different order, so both sides are sorted
// before they are compared. The order is that of strings ("10" before "9"), which does no harm as
// both sides use it; a number that occurs twice must still occur twice in the other.
std::vector<std::string> sortedNumbers(const std::string& line) {
    std::vector<std::string> numbers = numbersIn(line);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The English lines hold the Finnish lines' numbers in other words.
void expectSameLinesInEnglish(const std::string& english, const std::string& finnish) {
    EXPECT_EQ(english_output::finnishLeftIn(english), std::vector<std::string>{}) << english;
    std::vector<std::string> englishLines = linesOf(english), finnishLines = linesOf(finnish);
    // The loop below indexes both lists by the English count, so the counts must agree first. A
    // failure here leaves only this function; the calling test goes on.
    ASSERT_EQ(englishLines.size(), finnishLines.size()) << english << "\n" << finnish;
    for (std::size_t i = 0; i < englishLines.size(); ++i) {
        // A line that is the same in both languages counts as untranslated, so even an empty line
        // in the output would fail here.
        EXPECT_NE(englishLines[i], finnishLines[i]);
        EXPECT_EQ(sortedNumbers(englishLines[i]), sortedNumbers(finnishLines[i]))
            << englishLines[i] << "\n" << finnishLines[i];
    }
}

std::map<std::string, std::string> filesIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const std::string& name : directoryEntries(dir)) files[name] = readBytes(dir / name);
    return files;
}

// A story of English texts whose import leaves out or changes something
// of nearly every kind the listing names.
std::string story() {
    // Among the oddities: text before any header, script and style passages, characters outside
    // code page 437 (the curly quotes, the dash, the accented eta), links that are empty,
    // unclosed, external, overlong or lead to no passage, and a header with broken metadata.
    std::string text =
        "Before the first passage.\n"
        ":: StoryTitle\nThe tale of links\n\n"
        ":: StoryData\n{\n  \"ifid\": \"8F4E2A1C-5B3D-4E6F-9A7B-1C2D3E4F5A6B\",\n  \"format\": \"SugarCube\",\n"
        "  \"start\": \"Clearing\"\n}\n\n"
        ":: Story code [script]\nwindow.gold = 0;\n\n"
        ":: Look [stylesheet]\nbody { color: red; }\n\n"
        ":: StoryInit\n<<set $gold to 0>>\n\n"
        ":: Clearing [forest start] {\"position\":\"100,100\"}\n"
        "You stand in a clearing. \xE2\x80\x9COld\xE2\x80\x9D song \xE2\x80\x94 \xCE\xA9\xCE\xB4\xCE\xAE.\n"
        "<<set $visits to 1>>\n"
        "[[Tower]]\n[[Walk into the forest|Forest]]\n[[Nowhere]]\n[[]]\n[[https://example.com/]]\n"
        "[[" + std::string(90, 'x') + "->Tower]]\n[[Unclosed\n\n"
        ":: Tower {broken\nA tall tower with no way on.\n\n"
        ":: Forest\n";
    // The two loops give Forest 18 lines of text and 11 links, more of both than any other passage
    // here has.
    for (int i = 1; i <= 18; ++i) text += "Tree " + std::to_string(i) + ".\n";
    for (int i = 1; i <= 11; ++i) text += "[[Path " + std::to_string(i) + "->Clearing]]\n";
    // The second Clearing repeats a name that many links above point to.
    text += "\n:: Clearing\nAgain.\n\n:: 999\nThe end of it all.\n";
    return text;
}

}  // namespace

TEST(TweeInEnglish, ImportListsTheFinnishLinesInEnglish) {
    TempDir finnishDir, englishDir;
    writeBytes(finnishDir.path / "story.twee", story());
    writeBytes(englishDir.path / "story.twee", story());
    TweeOutput finnish = twee(finnishDir.path, Finnish, "import story.twee TALE");
    // Exit code 1 is the expected result here: the import wrote its places but left something out
    // or changed it. Everything below is measured against this run, so the test stops if it went
    // otherwise.
    ASSERT_EQ(finnish.exitCode, 1) << finnish.err;
    for (const std::string& environment : {englishEnvironment(), languageEnEnvironment()}) {
        SCOPED_TRACE(environment);
        // Each run needs a fresh directory, since an import into a project that already has places
        // is refused.
        TempDir dir;
        writeBytes(dir.path / "story.twee", story());
        TweeOutput english = twee(dir.path, environment, "import story.twee TALE");
        EXPECT_EQ(english.exitCode, 1);
        EXPECT_EQ(english.err, "");
        expectSameLinesInEnglish(english.out, finnish.out);
        EXPECT_NE(english.out.find("Part of the story was left out or changed: see above."), std::string::npos);
    }
    // The place files are the same but for the one choice that the import
    // gives a passage without a link, which a player reads in the game's
    // language.
    twee(englishDir.path, englishEnvironment(), "import story.twee TALE");
    std::map<std::string, std::string> englishFiles = filesIn(englishDir.path), finnishFiles = filesIn(finnishDir.path);
    ASSERT_EQ(englishFiles.size(), finnishFiles.size());
    int differing = 0;
    for (auto& [name, bytes] : englishFiles) {
        std::string changed = bytes;
        std::size_t at = changed.find(cp437("The end.\r\n"));
        if (at != std::string::npos) {
            // The 8 bytes are "The end." without its line end, which stays in place. Only the
            // first match in a file is replaced, so a second one would show as a difference below.
            changed.replace(at, 8, cp437("Loppu."));
            ++differing;
        }
        // A name missing on the Finnish side yields an empty string from the map, and so fails as
        // a mismatch.
        EXPECT_EQ(changed, finnishFiles[name]) << name;
    }
    // Without this count the test would also pass if the English import had written "Loppu."
    // itself, as the files would then be equal unchanged.
    EXPECT_EQ(differing, 1);
}

TEST(TweeInEnglish, ExportTellsInEnglishAndWritesTheSameStory) {
    auto place = [](const std::vector<std::string>& description, const std::vector<std::string>& choices,
                    const std::vector<std::string>& targets) {
        // Choices and targets pair up by position: in GAME.0 "On." leads to 1 and "Further." to 2.
        return placeFileBytes({description, choices, targets});
    };
    TempDir finnishDir, englishDir;
    for (const fs::path& dir : {finnishDir.path, englishDir.path}) {
        // The places hold texts that clash with Twee's own syntax, such as "]]" in a choice, "::"
        // at the start of a line and "[[open]]" in a description, besides a control character and
        // places without choices.
        writeBytes(dir / "GAME.0", place({"The start."}, {"On.", "Further.", "a]]b"}, {"1", "2", "3"}));
        writeBytes(dir / "GAME.1", place({":: no header"}, {"Back."}, {"0"}));
        writeBytes(dir / "GAME.2", place({"A door [[open]] here."}, {"Odd.", "End."}, {"00", "999"}));
        writeBytes(dir / "GAME.3", place({"(note: this)"}, {}, {}));
        writeBytes(dir / "GAME.4", place({"Five."}, {"\x01"}, {"999"}));
        writeBytes(dir / "GAME.5", place({"Six."}, {}, {}));
        writeBytes(dir / "GAME.6", place({"Seven."}, {"Odd."}, {"00"}));
    }
    TweeOutput finnish = twee(finnishDir.path, Finnish, "export GAME");
    TweeOutput english = twee(englishDir.path, englishEnvironment(), "export GAME");
    EXPECT_EQ(english.exitCode, finnish.exitCode);
    EXPECT_EQ(english.exitCode, 1);
    expectSameLinesInEnglish(english.err, finnish.err);
    EXPECT_NE(english.err.find("twee: place 5: the place has no choice, and an import gives it the choice \"The end.\""),
              std::string::npos)
        << english.err;
    // The messages go to the error stream and this summary to standard output, where the line ends
    // in CRLF. All seven places, GAME.0 to GAME.6, are counted despite the messages.
    EXPECT_EQ(english.out, "Exported 7 places to GAME.twee.\r\n");
    // The story is file content: the same bytes in both languages.
    EXPECT_EQ(readBytes(englishDir.path / "GAME.twee"), readBytes(finnishDir.path / "GAME.twee"));
}

// The error lines: "twee: what" in English, exit code 2, nothing written.
TEST(TweeInEnglish, ErrorLinesAreEnglish) {
    // `line` leaves out the "twee: " in front and the line feed behind, which the loop adds.
    struct Case {
        std::string arguments;
        std::string line;
    };
    // The shell expands the `printf` cases: the first puts a tab in the name, shown as "?", and
    // the second passes byte 0xFF, which no UTF-8 text contains. The name of 80 letters is one
    // over the limit of 79.
    const Case cases[] = {
        {"", "give the command export or import (see --help)"},
        {"frob", "unknown command (see --help): frob"},
        {"-x", "unknown option (see --help): -x"},
        {"export", "give the name of the project to export (see --help)"},
        {"import story.twee", "give the file to import and the project's name (see --help)"},
        {"export A B C", "too many arguments (see --help): C"},
        {"export NONE", "the project has no place at all: NONE"},
        {"export ONLY", "the project has no place 0, where the game begins: ONLY"},
        {"export \"$(printf 'A\\tB')\"", "project name: it has a character that Tarinakone cannot use in a name: A?B"},
        {"export GAME \"$(printf '\\377')\"", "file name: not UTF-8 text"},
        {"export GAME " + std::string(80, 'f'), "the file name is over 79 characters long: " + std::string(80, 'f')},
        {"import missing.twee NEW", "cannot read the file: missing.twee (No such file or directory)"},
        {"import notes.txt NEW",
         "notes.txt: is neither a Twee 3 story (no passage header ::) nor a Twine 2 HTML story (no <tw-storydata> "
         "element)"},
        {"import broken.twee NEW", "broken.twee: line 2: the text is not in UTF-8"},
        {"import story.twee GAME", "the project already has places, and an import does not replace them: GAME.0"},
        {"import title.twee NEW", "the story has no passage that would become a place: title.twee"},
    };
    // One directory serves all the cases, which works only because no case may write anything; the
    // rows rely on these names.
    TempDir dir;
    writeBytes(dir.path / "GAME.0", placeFileBytes({{"The start."}, {"End."}, {"999"}}));
    writeBytes(dir.path / "ONLY.1", placeFileBytes({{"Elsewhere."}, {"End."}, {"999"}}));
    writeBytes(dir.path / "story.twee", ":: Start\nText.\n");
    writeBytes(dir.path / "notes.txt", "Just text.\n");
    writeBytes(dir.path / "broken.twee", ":: Start\nBad \xE4 line.\n");
    writeBytes(dir.path / "title.twee", ":: StoryTitle\nOnly a title\n");
    std::vector<std::string> before = directoryEntries(dir.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TweeOutput english = twee(dir.path, englishEnvironment(), c.arguments);
        EXPECT_EQ(english.exitCode, 2);
        EXPECT_EQ(english.out, "");
        EXPECT_EQ(english.err, "twee: " + c.line + "\n");
        // The Finnish run comes before the listing is compared, so the check below covers both
        // runs. That check sees names only, not contents.
        EXPECT_NE(twee(dir.path, Finnish, c.arguments).err, english.err);
        EXPECT_EQ(directoryEntries(dir.path), before);
    }
}

// The name of a file that is no story comes first in its error line, and
// shows as a name from the command line does: a control character in it is
// a "?", in either language.
TEST(TweeInEnglish, TheFileNameOfAReadErrorShowsNoControlByte) {
    TempDir dir;
    // The name holds a whole escape sequence, ESC [ 2 J, which would clear a terminal if printed
    // raw. Only the ESC byte is a control character, so "[2J" stays readable after the "?".
    const std::string name = "a\x1b[2Jb.twee";
    writeBytes(dir.path / name, "Just text.\n");
    for (const auto& [environment, what] :
         {std::pair<std::string, std::string>{englishEnvironment(), ": is neither a Twee 3 story"},
          std::pair<std::string, std::string>{Finnish, ": ei ole Twee 3 -tarina"}}) {
        TweeOutput run = twee(dir.path, environment, "import " + shellQuote(name) + " NEW");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.starts_with("twee: a?[2Jb.twee" + what)) << run.err;
    }
}
