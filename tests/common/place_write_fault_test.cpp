// Writing a place over an existing one must never destroy the old place:
// a write that fails (a real resource limit) or a process killed in the
// middle of writing leaves either the old file whole or the new one whole,
// and no stray file that a probe could take for a place.
#include <csignal>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/place_file.h"
#include "tests/support/child_run.h"
#include "tests/support/test_files.h"

using testing_support::readBytes;
using testing_support::TempDir;

namespace {

Project gProject;
Place gOld;
Place gNew;
void (*gLimit)() = nullptr;

Place filledPlace(char fill, int lines, PlaceNumber target) {
    Place place;
    for (int i = 0; i < lines && i < DescriptionLines; ++i) place.description[i].assign(std::string(80, fill));
    for (int i = 0; i < ChoiceSlots; ++i) {
        place.choices[i].assign(std::string(80 - i, fill));
        place.targets[i] = target;
    }
    return place;
}

// Names in the directory other than the place file itself.
std::vector<std::string> otherEntries(const TempDir& dir, const std::string& placeName) {
    std::vector<std::string> names = testing_support::directoryEntries(dir.path);
    std::erase(names, placeName);
    return names;
}

}  // namespace

TEST(WritePlaceSafely, FailedWriteKeepsTheOldPlaceWhole) {
    struct Case {
        const char* fault;
        void (*limit)();
        int code;
    } cases[] = {
        {"file size limit", child_run::lowerFileSizeLimit, 101},
        {"descriptor limit", child_run::lowerDescriptorLimit, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TempDir dir;
        gProject = makeText<NameCapacity>(dir.file("LUOLA"));
        gOld = filledPlace('o', 3, 1);
        gNew = filledPlace('n', 15, 998);  // 2100 bytes, over the size limit
        writePlace(gProject, 0, gOld);
        std::string oldBytes = readBytes(dir.file("LUOLA.0"));
        gLimit = c.limit;
        child_run::Outcome outcome = child_run::run([] {
            startStreamsConsole();
            gLimit();
            writePlace(gProject, 0, gNew);
        });
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exitCode, c.code);
        EXPECT_TRUE(child_run::isFatalMessage(outcome.output, c.code)) << outcome.output;
        EXPECT_EQ(readBytes(dir.file("LUOLA.0")), oldBytes);
        EXPECT_EQ(otherEntries(dir, "LUOLA.0"), std::vector<std::string>{});
    }
}

TEST(WritePlaceSafely, KilledWriterLeavesOldOrNewContent) {
    TempDir dir;
    gProject = makeText<NameCapacity>(dir.file("LUOLA"));
    gOld = filledPlace('o', 2, 1);
    gNew = filledPlace('n', 15, 998);
    writePlace(gProject, 7, gNew);
    std::string newBytes = readBytes(dir.file("LUOLA.7"));
    writePlace(gProject, 7, gOld);
    std::string oldBytes = readBytes(dir.file("LUOLA.7"));
    ASSERT_NE(oldBytes.size(), newBytes.size());
    // A name that a probe for some place of the project would find.
    auto placeName = [](const std::string& name) {
        std::string_view number = std::string_view(name).substr(name.rfind('.') + 1);
        if (name.rfind("LUOLA.", 0) != 0 || name.size() != 6 + number.size()) return false;
        if (!number.empty() && number[0] == '-') number.remove_prefix(1);
        return !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
    };
    bool sawNew = false;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        child_run::Outcome outcome = child_run::run(
            [] {
                for (;;) {
                    writePlace(gProject, 7, gNew);
                    writePlace(gProject, 7, gOld);
                }
            },
            [](pid_t) {
                static std::mt19937 random(12345);
                usleep(static_cast<useconds_t>(200 + random() % 20000));
            });
        ASSERT_EQ(outcome.signal, SIGKILL);
        std::string bytes = readBytes(dir.file("LUOLA.7"));
        ASSERT_TRUE(bytes == oldBytes || bytes == newBytes) << "partial file of " << bytes.size() << " bytes";
        sawNew = sawNew || bytes == newBytes;
        for (const std::string& name : otherEntries(dir, "LUOLA.7"))
            ASSERT_FALSE(placeName(name)) << "stray file " << name;
    }
    EXPECT_TRUE(sawNew) << "the writer never completed a write";
    // Stray temporary files, if any, are no places to the probe of any number.
    for (PlaceNumber n = 0; n <= 10; ++n)
        EXPECT_EQ(placeExists(placeFileName(gProject, n).view()), n == 7) << n;
}

TEST(WritePlaceSafely, PlaceNameThatCannotBeWrittenIsFatal) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("KANSIO.0"));
    struct Case {
        const char* fault;
        std::string project;
        int code;
    } cases[] = {
        {"missing directory", dir.file("puuttuu/LUOLA"), 3},
        {"a directory named like the place", dir.file("KANSIO"), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        gProject = makeText<NameCapacity>(c.project);
        gNew = filledPlace('n', 1, 2);
        child_run::Outcome outcome = child_run::run([] {
            startStreamsConsole();
            writePlace(gProject, 0, gNew);
        });
        EXPECT_EQ(outcome.exitCode, c.code);
        EXPECT_TRUE(child_run::isFatalMessage(outcome.output, c.code)) << outcome.output;
        EXPECT_EQ(otherEntries(dir, "KANSIO.0"), std::vector<std::string>{});
        EXPECT_TRUE(std::filesystem::is_directory(dir.file("KANSIO.0")));
    }
}

TEST(WritePlaceSafely, PlaceLinkedToADeviceIsWrittenInPlace) {
    // Only a regular file can be replaced by a rename: a place file that is
    // a link to a device gets the device's own error, and the device stays.
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir.file("LUOLA.0"));
    gProject = makeText<NameCapacity>(dir.file("LUOLA"));
    gNew = filledPlace('n', 1, 2);
    child_run::Outcome outcome = child_run::run([] {
        startStreamsConsole();
        writePlace(gProject, 0, gNew);
    });
    EXPECT_EQ(outcome.exitCode, 101);
    EXPECT_TRUE(child_run::isFatalMessage(outcome.output, 101)) << outcome.output;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("LUOLA.0")));
    EXPECT_EQ(otherEntries(dir, "LUOLA.0"), std::vector<std::string>{});
}
