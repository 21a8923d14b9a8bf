// The compilers' inner parts on one full place (15 description lines and 9
// choices of about 70 characters): the place-file reader and its line
// reader, the calculators' filter and each generator's code for one place.
// Generated code goes to /dev/null, so that only the generator is measured.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/place_file.h"
#include "common/text_file.h"
#include "compilers/basic/basic_generator.h"
#include "compilers/calculator/calculator.h"
#include "compilers/frontend/front_end.h"
#include "compilers/html/html_generator.h"
#include "compilers/pascal/pascal_generator.h"
#include "game/place_text.h"

namespace {

namespace fs = std::filesystem;

// A folder with the full place LUOLA.0, and LUOLA.pas, LUOLA.bas and
// LUOLA.html as links to /dev/null; removed at the end.
struct BenchProject {
    fs::path dir;
    Project project;

    BenchProject() {
        char pattern[] = "/tmp/tarinakone-bench-XXXXXX";
        dir = mkdtemp(pattern);
        project.assign((dir / "LUOLA").string());
        std::ofstream place(dir / "LUOLA.0", std::ios::binary);
        // Code page 437: 0x84 is ä, 0x94 ö.
        const std::string line =
            "Kivinen k\x84yt\x94v\x84 laskeutuu \"syv\x84lle\" vuoren sis\x84\x84n, ja sein\x84t kimmelt\x84v\x84t.";
        for (int i = 0; i < 15; ++i) place << line << "\r\n";
        for (int i = 0; i < 9; ++i) place << "Valinta " << i + 1 << ": " << line.substr(0, 60) << "\r\n";
        place << "\r\n";
        for (int i = 0; i < 9; ++i) place << (i * 111 + 7) % 999 << "\r\n";
        place << "0\r\n";
        fs::create_symlink("/dev/null", dir / "LUOLA.pas");
        fs::create_symlink("/dev/null", dir / "LUOLA.bas");
        fs::create_symlink("/dev/null", dir / "LUOLA.html");
    }
    ~BenchProject() { fs::remove_all(dir); }
};

BenchProject& benchProject() {
    static BenchProject project;
    return project;
}

GameSettings benchSettings() {
    GameSettings settings = initialGameSettings();
    settings.separator.assign(")");
    for (int i = 0; i < 10; ++i) settings.commandKeys[i] = static_cast<char>('A' + i);
    return settings;
}

// The generators' records and a report, in static storage as the programs
// keep them.
PascalProgram pascalProgram;
BasicProgram basicProgram;
HtmlPage htmlPage;
CompileReport report;

void ReadPlaceText(benchmark::State& state) {
    const Project& project = benchProject().project;
    for (auto _ : state) benchmark::DoNotOptimize(readPlaceText(project, 0));
    const auto size = static_cast<std::int64_t>(fs::file_size(benchProject().dir / "LUOLA.0"));
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(ReadPlaceText);

// The line reader alone: 1 MiB of 80-character lines, read over and over.
void ReadLines(benchmark::State& state) {
    const fs::path name = benchProject().dir / "lines.txt";
    {
        std::ofstream lines(name, std::ios::binary);
        for (int i = 0; i < 12800; ++i) lines << std::string(78, static_cast<char>('a' + i % 26)) << "\r\n";
    }
    static TextFile file;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        openRead(file, name.string());
        LineText line;
        for (int i = 0; i < 12800; ++i) fileReadLine(file, line);
        benchmark::DoNotOptimize(line);
        closeFile(file);
        bytes += 12800 * 80;
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(ReadLines);

void LoadCalculatorPlace(benchmark::State& state) {
    const Project& project = benchProject().project;
    PlaceText place;
    for (auto _ : state) {
        benchmark::DoNotOptimize(loadCalculatorPlace(project, 0, place));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(LoadCalculatorPlace);

void CalculatorFilter(benchmark::State& state) {
    NameText text = makeText<NameCapacity>(std::string(255, '\x84'));
    for (auto _ : state) benchmark::DoNotOptimize(calculatorFilter(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.length));
}
BENCHMARK(CalculatorFilter);

// A line of the place: letters, blanks, punctuation and a replaced letter
// every few characters.
void CalculatorFilterLine(benchmark::State& state) {
    const PlaceText place = readPlaceText(benchProject().project, 0);
    NameText text = makeText<NameCapacity>(place.description[0].view());
    for (auto _ : state) benchmark::DoNotOptimize(calculatorFilter(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.length));
}
BENCHMARK(CalculatorFilterLine);

void PascalPlace(benchmark::State& state) {
    const GameSettings settings = benchSettings();
    const PlaceText place = loadPlace(TargetLanguage::Pascal, benchProject().project, 0);
    const PresentPlaceFlags present = {true};
    openPascalProgram(pascalProgram, benchProject().project);
    for (auto _ : state) writePascalPlace(pascalProgram, settings, report, 0, place);
    closePascalProgram(pascalProgram, present);
}
BENCHMARK(PascalPlace);

void BasicPlace(benchmark::State& state) {
    const GameSettings settings = benchSettings();
    const PlaceText place = loadPlace(TargetLanguage::Basic, benchProject().project, 0);
    openBasicProgram(basicProgram, benchProject().project);
    for (auto _ : state) writeBasicPlace(basicProgram, settings, report, 0, place);
    closeBasicProgram(basicProgram);
}
BENCHMARK(BasicPlace);

void HtmlPlace(benchmark::State& state) {
    const GameSettings settings = benchSettings();
    const PlaceText place = loadPlace(TargetLanguage::Html, benchProject().project, 0);
    openHtmlPage(htmlPage, benchProject().project, settings);
    for (auto _ : state) writeHtmlPlace(htmlPage, settings, report, 0, place);
    closeHtmlPage(htmlPage);
}
BENCHMARK(HtmlPlace);

template <void (*WriteBlock)(TextFile&, CompileReport&, PlaceNumber, const PlaceText&)>
void CalculatorBlock(benchmark::State& state) {
    PlaceText place;
    loadCalculatorPlace(benchProject().project, 0, place);
    static TextFile file;
    openWrite(file, "/dev/null");
    for (auto _ : state) WriteBlock(file, report, 0, place);
    closeFile(file);
}
BENCHMARK(CalculatorBlock<ti85::writePlaceBlock>)->Name("Ti85Block");
BENCHMARK(CalculatorBlock<ti86::writePlaceBlock>)->Name("Ti86Block");

}  // namespace

BENCHMARK_MAIN();
