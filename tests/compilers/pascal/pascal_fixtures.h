// Shared pieces of the Pascal generator's tests: places and settings of the
// LUOLA example, running the generator into a temporary directory, and
// Free Pascal as the judge of the generated programs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/place_file.h"
#include "compilers/frontend/front_end.h"
#include "tests/support/test_files.h"

namespace pascal_fixtures {

// A loaded place from lines given as UTF-8: description lines ("" is an
// empty slot), choices and their targets from slot 1 on (a missing target
// is "0").
PlaceText makePlace(const testing_support::PlaceLines& utf8Place);

// The same place as the 35 lines of a place file, in code page 437.
std::string makePlaceFile(const testing_support::PlaceLines& utf8Place);

struct NumberedPlace {
    PlaceNumber number;
    PlaceText place;
};

// Settings of the worked example: separator ")", no scrolling, keys A-J, no
// colours; the colour table as the program starts.
GameSettings luolaSettings();
// The worked example's settings with scrolling, "=" as frame character and
// the colours of its second example.
GameSettings luolaColourSettings();
std::vector<NumberedPlace> luolaPlaces();
// LUOLA.0 and LUOLA.1 written into `dir`.
void writeLuolaFiles(const std::filesystem::path& dir);

// A new compile in `compile` of `project` with its settings as they are:
// sets the present places from `places`, runs open, place for each (noted
// for the report, as the front end's loop does) and close with `dir` as
// the current directory, and gives the bytes of the output file (project +
// ".pas").
std::string generate(DesktopCompile& compile, const testing_support::TempDir& dir, std::string_view project,
                     const std::vector<NumberedPlace>& places);

// The lines of a generated file without their CR LF ends; empty when some
// line does not end in CR LF.
std::vector<std::string> crlfSplit(const std::string& bytes);

// A generated text without the block that only Free Pascal compiles: the
// lines from "{$IFDEF FPC}" to its matching "{$ENDIF}" taken out, as Turbo
// Pascal reads the program. The golden files hold this text.
std::string outsideFreePascalBlock(const std::string& bytes);
// The lines of that block, the two directive lines included; empty when
// there is none.
std::vector<std::string> freePascalBlock(const std::string& bytes);

// Golden files of tests/compilers/pascal/golden.
std::string golden(std::string_view name);

struct FpcResult {
    bool compiled;
    std::string log;
    std::filesystem::path program;
};

// Compiles `source` with `fpc -Mtp` in its own directory.
FpcResult compileWithFpc(const std::filesystem::path& source);

}  // namespace pascal_fixtures
