// The maker's suggestion of a free place in a full project: places 0 to
// 997 on disk, so that every number from 1 to 998 is probed before 998 is
// found free. The goal is well under 5 ms per suggestion.
#include <benchmark/benchmark.h>

#include <string>

#include "game/place_file.h"
#include "maker/maker.h"
#include "tests/support/test_files.h"

namespace {

void SuggestionIn998Places(benchmark::State& state) {
    testing_support::TempDir dir;
    const std::string place = testing_support::placeFileBytes({{"Paikka."}, {"Eteenpäin."}, {"1"}});
    for (int n = 0; n <= 997; ++n) testing_support::writeBytes(dir.file("LUOLA." + std::to_string(n)), place);
    MakerState maker;
    maker.projectName.assign(dir.file("LUOLA"));
    maker.currentPlace = StartPlace;

    for (auto _ : state) {
        PlaceNumber suggestion = suggestFreePlace(maker);
        benchmark::DoNotOptimize(suggestion);
        if (suggestion != 998) state.SkipWithError("the suggestion is not 998");
    }
}
BENCHMARK(SuggestionIn998Places)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
