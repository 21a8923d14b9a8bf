#include "tests/maker/maker_test_support.h"

#include <filesystem>

#include "common/place_file.h"
#include "maker/maker.h"

namespace maker_testing {

std::string screenRow(int row) {
    std::string bytes;
    for (const Cell& cell : screenModel().cells[row - 1]) bytes += static_cast<char>(cell.character);
    return testing_support::utf8(bytes);
}

std::string padded(std::string_view utf8Text) {
    std::string bytes = testing_support::cp437(utf8Text);
    if (bytes.size() < ScreenColumns) bytes.append(ScreenColumns - bytes.size(), ' ');
    return testing_support::utf8(bytes);
}

std::string repeated(std::string_view utf8Text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) all += utf8Text;
    return all;
}

AttributeRuns rowAttributes(int row) {
    AttributeRuns runs;
    for (const Cell& cell : screenModel().cells[row - 1]) {
        if (!runs.empty() && runs.back().second == cell.attribute)
            ++runs.back().first;
        else
            runs.emplace_back(1, cell.attribute);
    }
    return runs;
}

std::string placeBytes(std::vector<std::string> description, std::vector<std::string> choices,
                       std::vector<int> targets) {
    description.resize(DescriptionLines);
    choices.resize(ChoiceSlots);
    targets.resize(ChoiceSlots, 0);
    std::string bytes;
    for (const auto& line : description) bytes += testing_support::cp437(line) + "\r\n";
    for (const auto& line : choices) bytes += testing_support::cp437(line) + "\r\n";
    for (int target : targets) bytes += std::to_string(target) + "\r\n";
    return bytes;
}

void MakerTest::SetUp() {
    projectName.assign(dir.file("LUOLA"));
    currentPlace = StartPlace;
    clearPlace(placeRecord);
    lastKey = 0;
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
