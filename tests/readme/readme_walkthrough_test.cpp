// The README's walk-through, run as written: every command of its ```sh
// blocks is typed into one shell in a real terminal (tmux), in a fresh
// folder that stands for the project root, with a fresh home folder. A
// table right after a block answers the block's last command: for each
// row, the test waits until the screen shows the first column's text and
// then types the second column's keys. A ```text block right after a
// block is what its last command prints: every line of it must be on the
// screen when the command has ended. A ```text stdout block is the whole
// standard output of its command, line for line and blank lines included
// (a line ends in LF or CR LF). Each command must end with status 0. So
// the README cannot drift from what the programs do.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace testing_support;

namespace {

// One action of a table row: text typed as it is, or a key by its tmux name.
struct Keys {
    bool isKey;
    std::string text;
};

struct Answer {
    std::string waitFor;
    std::vector<Keys> keys;
};

struct Command {
    std::string line;
    std::vector<Answer> answers;  // empty: the command needs no keys
    std::vector<std::string> shows;  // lines of its output
    std::optional<std::vector<std::string>> prints;  // its whole standard output
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The lines of a command's output, each without its LF or CR LF.
std::vector<std::string> outputLines(const std::string& text) {
    std::vector<std::string> out = lines(text);
    for (std::string& line : out)
        if (line.ends_with('\r')) line.pop_back();
    return out;
}

// The cells of a table row "| a | b |".
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::size_t start = row.find('|');
    while (start != std::string::npos) {
        std::size_t end = row.find('|', start + 1);
        if (end == std::string::npos) break;
        out.push_back(row.substr(start + 1, end - start - 1));
        start = end;
    }
    return out;
}

// `text` in backticks is typed, a word is a key name, a remark in
// parentheses is skipped.
std::vector<Keys> parseKeys(const std::string& cell) {
    std::vector<Keys> out;
    for (std::size_t i = 0; i < cell.size();) {
        char c = cell[i];
        if (c == '`') {
            std::size_t end = cell.find('`', i + 1);
            if (end == std::string::npos) throw std::runtime_error("unclosed ` in: " + cell);
            out.push_back({false, cell.substr(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c == '(') {
            int depth = 0;
            for (; i < cell.size(); ++i) {
                if (cell[i] == '(') ++depth;
                if (cell[i] == ')' && --depth == 0) break;
            }
            ++i;
        } else if (c == ' ') {
            ++i;
        } else {
            std::size_t end = cell.find_first_of(" `(", i);
            if (end == std::string::npos) end = cell.size();
            std::string word = cell.substr(i, end - i);
            if (word != "Enter") throw std::runtime_error("unknown key '" + word + "' in: " + cell);
            out.push_back({true, word});
            i = end;
        }
    }
    return out;
}

std::string firstQuoted(const std::string& cell) {
    std::size_t start = cell.find('`');
    std::size_t end = start == std::string::npos ? start : cell.find('`', start + 1);
    if (end == std::string::npos) throw std::runtime_error("no `text` in: " + cell);
    return cell.substr(start + 1, end - start - 1);
}

// The commands of the section "## Walk-through..." of the README.
std::vector<Command> walkThrough(const std::string& readme) {
    std::vector<std::string> all = lines(readme);
    std::size_t i = 0;
    while (i < all.size() && !all[i].starts_with("## Walk-through")) ++i;
    if (i == all.size()) throw std::runtime_error("README has no section ## Walk-through");
    std::vector<Command> commands;
    for (++i; i < all.size() && !all[i].starts_with("## "); ++i) {
        if (all[i] == "```sh") {
            for (++i; i < all.size() && all[i] != "```"; ++i)
                if (!all[i].empty()) commands.push_back({all[i], {}, {}, {}});
        } else if (all[i] == "```text" && !commands.empty()) {
            for (++i; i < all.size() && all[i] != "```"; ++i)
                if (!all[i].empty()) commands.back().shows.push_back(all[i]);
        } else if (all[i] == "```text stdout" && !commands.empty()) {
            std::vector<std::string>& prints = commands.back().prints.emplace();
            for (++i; i < all.size() && all[i] != "```"; ++i) prints.push_back(all[i]);
        } else if (all[i].starts_with("|") && !commands.empty()) {
            // A table: the header, the rule, then one answer per row.
            for (i += 2; i < all.size() && all[i].starts_with("|"); ++i) {
                std::vector<std::string> row = cells(all[i]);
                if (row.size() != 2) throw std::runtime_error("a table row needs two cells: " + all[i]);
                commands.back().answers.push_back({firstQuoted(row[0]), parseKeys(row[1])});
            }
            --i;
        }
    }
    return commands;
}

TEST(Readme, WalkThroughRunsAsWritten) {
    const std::vector<Command> commands = walkThrough(readBytes(sourceDir() / "README.md"));
    ASSERT_GE(commands.size(), 10u);

    // The project root as the walk-through finds it after run-maker: here
    // build-release is this build.
    TempDir dir;
    const std::filesystem::path root = dir.path / "tarinakone";
    const std::filesystem::path home = dir.path / "home";
    std::filesystem::create_directories(root);
    std::filesystem::create_directories(home);
    std::filesystem::create_directory_symlink(binaryDir().parent_path(), root / "build-release");

    TmuxSession shell("env HOME=" + shellQuote(home) + " sh", root);
    const auto slow = std::chrono::seconds(60);
    for (std::size_t n = 0; n < commands.size(); ++n) {
        const Command& command = commands[n];
        SCOPED_TRACE("README command: " + command.line);
        // Each command starts on a cleared screen, so that a text still
        // shown from an earlier one is not taken for its answer.
        shell.sendText("clear");
        shell.sendKey("Enter");
        ASSERT_TRUE(shell.waitForTextGone("@@")) << shell.screenText();
        const std::string mark = "@@" + std::to_string(n) + ":";
        const std::filesystem::path output = dir.path / ("stdout." + std::to_string(n));
        const std::string typed = command.prints ? "{ " + command.line + "; } >" + shellQuote(output) : command.line;
        shell.sendText(typed + "; printf '@@%s@@\\n' \"" + std::to_string(n) + ":$?\"");
        shell.sendKey("Enter");
        for (const Answer& answer : command.answers) {
            ASSERT_TRUE(shell.waitForText(answer.waitFor, slow))
                << "waiting for: " << answer.waitFor << "\n" << shell.screenText();
            for (const Keys& keys : answer.keys) {
                if (keys.isKey) shell.sendKey(keys.text);
                else shell.sendText(keys.text);
            }
        }
        ASSERT_TRUE(shell.waitForText(mark, slow)) << shell.screenText();
        ASSERT_TRUE(shell.waitForText(mark + "0@@")) << "the command failed:\n" << shell.screenText();
        const std::vector<std::string> screen = shell.screen();
        for (const std::string& line : command.shows)
            EXPECT_TRUE(std::find(screen.begin(), screen.end(), line) != screen.end())
                << "not shown: " << line << "\n" << shell.screenText();
        if (command.prints) {
            EXPECT_EQ(outputLines(readBytes(output)), *command.prints) << "the whole output of: " << command.line;
        }
    }

    // What the walk-through says it makes.
    for (const char* made : {"mini/MINI.0", "mini/MINI.1", "mini/MINI.pas", "mini/MINI.bas", "mini/MINI",
                             "mini/MINI-85.txt", "mini/MINI-86.txt", "luola/LUOLA.txt"})
        EXPECT_TRUE(std::filesystem::is_regular_file(home / made)) << made;
    EXPECT_TRUE(std::filesystem::is_regular_file(home / ".local/bin/tarinakone-maker"));
}

}  // namespace
