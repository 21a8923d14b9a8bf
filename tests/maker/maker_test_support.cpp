/*
 * Turns screen cells into attribute runs and lines of text into place file bytes, and sets up a
 * project inside a temporary directory for the fixture. The file helpers all build their names
 * through placePath, so they agree on where a place lives. A project is a path prefix: place 3 is
 * the file LUOLA.3.
 */
#include "tests/maker/maker_test_support.h"

#include <filesystem>
#include <utility>

#include "game/place_file.h"
#include "maker/maker.h"

namespace maker_testing {

AttributeRuns rowAttributes(int row) {
    AttributeRuns runs;
    for (int column = 1; column <= ScreenColumns; ++column) {
        int value = console_test::cell(column, row).attribute;
        // Extends the last run while the attribute stays the same, so the counts add up to
        // ScreenColumns and neighbouring runs differ.
        if (!runs.empty() && runs.back().second == value)
            ++runs.back().first;
        else
            runs.emplace_back(1, value);
    }
    return runs;
}

std::string placeBytes(std::vector<std::string> description, std::vector<std::string> choices,
                       std::vector<int> targets) {
    testing_support::PlaceLines place{std::move(description), std::move(choices), {}};
    for (int target : targets) place.targets.push_back(std::to_string(target));
    return testing_support::placeFileBytes(testing_support::placeInCp437(place));
}

void MakerTest::SetUp() {
    state.projectName.assign(dir.file("LUOLA"));
}

void MakerTest::TearDown() { stopConsole(); }

std::string MakerTest::placePath(int number) const { return dir.file("LUOLA." + std::to_string(number)); }

bool MakerTest::placeOnDisk(int number) const { return std::filesystem::exists(placePath(number)); }

void MakerTest::writePlaceFile(int number, const std::string& bytes) const {
    testing_support::writeBytes(placePath(number), bytes);
}

std::string MakerTest::placeFileBytes(int number) const { return testing_support::readBytes(placePath(number)); }

std::string MakerTest::projectLine() const { return dir.file("LUOLA") + "\r"; }

}  // namespace maker_testing
