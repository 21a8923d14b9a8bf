// A calculator generator (TI-85 or TI-86, by CALCULATOR_MODEL) on any bytes
// of a place file, read through the driver's filter: one place block that
// the calculator takes.
#include "common/console.h"
#include "common/text_file.h"
#include "compilers/calculator/calculator.h"
#include "tests/fuzz/calculator_checks.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzing;

namespace {

TextFile output;
CompileReport report;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    emptyFuzzFolder();
    Project project = fuzzProject();
    constexpr PlaceNumber number = 12;
    writeWholeFile(std::string(placeFileName(project, number).view()), bytes);
    std::string outputName = std::string(project.view()) + ".txt";
    try {
        PlaceText place;
        require(loadCalculatorPlace(project, number, place), "a place file that is there reads as missing");
        output = TextFile{};
        clearCompileReport(report);
        openWrite(output, outputName);
        if constexpr (CALCULATOR_MODEL == CalculatorModel::Ti85) ti85::writePlaceBlock(output, report, number, place);
        else ti86::writePlaceBlock(output, report, number, place);
        closeFile(output);
    } catch (const ProgramEnd&) {
        finding("the generator ended the program", bytes);
    }
    checkCalculatorText(readWholeFile(outputName), CALCULATOR_MODEL, calculator_testing::CheckScope::OneBlock);
    return 0;
}
