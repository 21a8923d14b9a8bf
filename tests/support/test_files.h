// Real files for tests: a fresh temporary directory per test, and whole
// files as byte strings.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/place_file.h"

namespace testing_support {

// A new empty directory under the system's temporary directory, removed
// with its content when the object goes away.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path;
    // path / name as a string (for a Project or file name of the code)
    std::string file(std::string_view name) const;
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

// Joins lines, each followed by CR LF.
std::string crlfLines(std::initializer_list<std::string_view> lines);

// `times` copies of `piece`.
std::string repeated(std::string_view piece, int times);

// Splits at CR LF; a last piece without CR LF is a line too.
std::vector<std::string> splitCrlfLines(std::string_view text);

// The lines of one place file as a test gives them: up to 15 description
// lines, up to 10 choices and their target lines.
struct PlaceLines {
    std::vector<std::string> description;
    std::vector<std::string> choices;
    std::vector<std::string> targets;
};

// The bytes of a place file: 15 description lines, 10 choices and 10
// target lines, each as given (bytes, no conversion) and ending in CR LF;
// a missing description or choice line is empty, a missing target line is
// `missingTarget`. More lines than a place file holds throw.
std::string placeFileBytes(const PlaceLines& place, std::string_view missingTarget = "0");

// The record that loading these lines gives: each line as given, a missing
// line empty, a missing target "0". More lines than a place holds throw.
PlaceText placeText(const PlaceLines& place);

// Lines given in UTF-8 as code page 437 bytes (see cp437).
PlaceLines placeInCp437(const PlaceLines& utf8Place);

// Runs `command` with /bin/sh in `directory` (quoted for the shell);
// gives its exit status, -1 when it did not exit normally.
int runCommand(const std::filesystem::path& directory, const std::string& command);

// The names in a directory, sorted.
std::vector<std::string> directoryEntries(const std::filesystem::path& directory);

// Works in `directory` while the object lives, then goes back.
struct CurrentDirectory {
    explicit CurrentDirectory(const std::filesystem::path& directory);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

    std::filesystem::path previous;
};

// UTF-8 test text to code page 437 bytes, and back (for readable
// expectations); a character outside code page 437 throws.
std::string cp437(std::string_view utf8);
std::string utf8(std::string_view cp437Bytes);

// Environment set by CTest: the built programs and the source tree.
std::filesystem::path binaryDir();   // build/bin
std::filesystem::path sourceDir();
std::filesystem::path testBinaryDir();  // build/tests

// The programs in English: the environment assignments for `env` (or a
// shell) that run a program in the locale en_US.UTF-8, made by the build
// in its own folder (LOCPATH), with LC_ALL and LANGUAGE empty. In the
// suite's own environment (C.UTF-8, scripts/test-all) the programs speak
// Finnish.
std::string englishEnvironment();
// The same assignments with LANGUAGE=en and a Finnish locale.
std::string languageEnEnvironment();

// The kit's Finnish texts left in `utf8Text`, a screen or output of a
// program run in English: each msgid of po/en.po of at least 6 characters
// whose English differs, whole, or for a text with values ("paikan %1
// valinta %2 vie paikkaan %3") each fixed piece of more than one word and
// 10 characters or more between its marks. Place texts are the author's; a
// test keeps them out of what it passes.
std::vector<std::string> finnishTextsIn(std::string_view utf8Text);

// One entry of po/en.po, UTF-8: its context, Finnish (msgid) and English
// (msgstr) texts, whole over their continuation lines, and the files its
// references name.
struct CatalogueEntry {
    std::string context;
    std::string finnish;
    std::string english;
    std::vector<std::string> files;
};
// Every entry of po/en.po but its header.
std::vector<CatalogueEntry> catalogueEntries();
// A catalogue folder for useLanguage("en", folder): the texts of po/en.po,
// each turned into `hostile(English)`, compiled with msgfmt into `dir`.
// `hostile` keeps "%1" where the English has it.
std::filesystem::path catalogueFolder(const std::filesystem::path& dir,
                                      std::string (*hostile)(std::string_view english));

// The text of one quoted string of a .po line ("msgid \"a\\n\"" gives "a\n").
std::string poString(std::string_view line);

}  // namespace testing_support
