// Shared fixtures of the calculator compiler tests: place files on disk,
// PlaceText records, one block written through a real file, and a whole
// run of the driver on the scripted console.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "compilers/calculator/calculator.h"
#include "tests/support/test_files.h"

namespace calculator_testing {

// Place lines as stored (bytes), the place file they make and the record
// that loading them gives.
using testing_support::PlaceLines;
using testing_support::placeFileBytes;
using testing_support::placeText;

// The lines that one generator function writes for one place (its notes
// go to a report of their own).
using BlockWriter = void (*)(TextFile&, CompileReport&, PlaceNumber, const PlaceText&);
std::string writtenBlock(BlockWriter writer, PlaceNumber number, const PlaceText& place);

struct CompilerRun {
    int exitCode = 0;    // -1 when the input ran out
    std::string output;  // everything written to standard output
};

// One run of the driver with `input` as standard input.
CompilerRun runCompiler(const CalculatorProgram& program, std::string_view input);

// Writes place files <dir>/<prefix>.<n>.
void writePlace(const std::filesystem::path& dir, std::string_view prefix, int number,
                const PlaceLines& place);

// The answers to the two questions.
std::string answers(std::string_view project, std::string_view count);

// The worked example: LUOLA.0 and LUOLA.1.
PlaceLines exampleStartPlace();
PlaceLines exampleCavePlace();
// The expected LUOLA.txt of the worked example, place count 1.
std::string exampleTi85Text();
std::string exampleTi86Text();

// The lines each program shows before its output (code page 437): the
// banner's frame pieces, its title line, what follows the banner and the
// two questions.
inline const std::string BannerFrame(3, '\xCF');
inline const std::string BannerEdge(78, '\xCF');
inline const std::string BannerEmptyLine = BannerFrame + std::string(72, ' ') + BannerFrame;
struct ShownTexts {
    std::string titleLine;
    std::vector<std::string> afterBanner;
    std::string projectQuestion;
    std::string countQuestion;
};
ShownTexts ti85Shown();
ShownTexts ti86Shown();

}  // namespace calculator_testing
