// Shared pieces of the tests of the games compiled in English: a small game
// with English place texts (so that the kit's Finnish texts can be looked
// for in the whole of what a compiler writes), the compilers run in
// English, and catalogues of a test's own for texts that no translator
// would write.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/test_files.h"

namespace english_fixtures {

// The game GAME: place 0 (choices A into the cave, B to the missing place
// 7, C to the end), place 1 (A lit torch: the end, B back to place 0) and
// place 2, which has ten choices, the last one leading to the end. Also
// GAME.vastaukset, the answers of the desktop compilers: highest number 9,
// separator ")", keys ABCDEFGHIJ, with or without scrolling and colours
// (frame "=").
void writeGame(const std::filesystem::path& dir, bool scrollingAndColours = false);
inline constexpr std::string_view Game = "GAME";

// Runs `command` (one of the programs of build/bin and its arguments, as
// shell words) in English in `dir`, standard input from /dev/null and its
// output into dir/out; gives the exit status.
int runInEnglish(const std::filesystem::path& dir, const std::string& command);

// The English words wrapped in what a program's text must survive: the
// closing marks of Pascal comments and strings, braces, quotes, a
// backslash, the end of a script element and a comment opener, a control
// character and a line end, and a length past every line.
std::string hostileText(std::string_view english);

// Switches this process to `folder`'s English for its life, then back to
// Finnish.
struct EnglishCatalogue {
    explicit EnglishCatalogue(const std::filesystem::path& folder = {});
    ~EnglishCatalogue();
    EnglishCatalogue(const EnglishCatalogue&) = delete;
    EnglishCatalogue& operator=(const EnglishCatalogue&) = delete;
    bool found;
};

}  // namespace english_fixtures
