// A failed write of a place file while a choice is added: the place stays
// on the screen with the cause until the author answers; given up (H), the
// program ends with the file system's error code and the old place file
// stays whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

#include "game/place_file.h"
#include "maker/maker.h"
#include "tests/support/child_run.h"
#include "tests/maker/maker_test_support.h"

using namespace maker_testing;

namespace {

std::filesystem::path gDirectory;
void (*gFault)(const std::filesystem::path&) = nullptr;
MakerState* gState = nullptr;  // the test's maker state
const char* gAnswers = "H";    // the keys after the failed write

// Adds a choice to place 4 after `gFault` has been set up; the screen row
// with the fatal message goes to standard output (with `gAnswers` that do
// not end the program, the whole screen).
void addChoiceWithFault() {
    gFault(gDirectory);
    MakerState& state = *gState;
    state.currentPlace = 4;
    state.placeRecord = readPlace(state.projectName, 4);
    ScriptRun run = runScript(std::string("Uusi valinta.\rL") + gAnswers, [&] { addChoice(state); });
    if (run.stop == Stop::Ended) std::fputs(console_test::rowText(whereY() - 1).c_str(), stdout);
    else std::fputs(console_test::screenText().c_str(), stdout);
    endProgram(run.exitCode >= 0 ? run.exitCode : 200);
}

class WriteFailureTest : public MakerTest {
protected:
    // Adds a choice to place 4 in a child process after `fault` has been
    // set up there.
    child_run::Outcome addChoiceInChild(void (*fault)(const std::filesystem::path&), const char* answers = "H") {
        gAnswers = answers;
        gDirectory = dir.path;
        gFault = fault;
        gState = &state;
        return child_run::run(addChoiceWithFault);
    }
};

const std::string OldPlace =
    placeBytes({"Vanha paikka, jonka kuvaus on pidempi kuin pieni raja."}, {"Vanha valinta."}, {5});

TEST_F(WriteFailureTest, FileSizeLimitLeavesTheOldPlaceWhole) {
    writePlaceFile(4, OldPlace);
    child_run::Outcome outcome = addChoiceInChild([](const std::filesystem::path&) { child_run::limitFileSize(40); });
    EXPECT_EQ(outcome.exitCode, 101);  // disk full
    EXPECT_TRUE(child_run::isFatalMessage(outcome.output, 101, "")) << outcome.output;
    EXPECT_EQ(placeFileBytes(4), OldPlace);
    EXPECT_EQ(testing_support::directoryEntries(dir.path), std::vector<std::string>{"LUOLA.4"});
}

TEST_F(WriteFailureTest, ReadOnlyDirectoryLeavesTheOldPlaceWhole) {
    writePlaceFile(4, OldPlace);
    child_run::Outcome outcome = addChoiceInChild([](const std::filesystem::path& path) {
        chmod(path.c_str(), 0555);
        // A write-protected place in it cannot be rewritten in place either.
        chmod((path / "LUOLA.4").c_str(), 0444);
        // Root writes into read-only directories: the child gives up root.
        child_run::giveUpRoot();
    });
    chmod(dir.path.c_str(), 0755);
    EXPECT_EQ(outcome.exitCode, 5);  // no access
    EXPECT_TRUE(child_run::isFatalMessage(outcome.output, 5, "")) << outcome.output;
    EXPECT_EQ(placeFileBytes(4), OldPlace);
    EXPECT_EQ(testing_support::directoryEntries(dir.path), std::vector<std::string>{"LUOLA.4"});
}

// Until the author answers, the place with its new choice and the cause
// stay on the screen; Y tries again (here in vain: the limit stays), other
// keys do nothing.
TEST_F(WriteFailureTest, TheFailedPlaceStaysOnTheScreenWithItsCause) {
    writePlaceFile(4, OldPlace);
    child_run::Outcome outcome =
        addChoiceInChild([](const std::filesystem::path&) { child_run::limitFileSize(40); }, "xY\r");
    EXPECT_EQ(outcome.exitCode, 200);  // still waiting for an answer
    std::vector<std::string> rows;
    for (std::size_t start = 0; start < outcome.output.size();) {
        std::size_t end = outcome.output.find('\n', start);
        rows.push_back(testing_support::utf8(outcome.output.substr(start, end - start)));
        start = end + 1;
    }
    ASSERT_EQ(rows.size(), 25u) << outcome.output;
    EXPECT_EQ(rows[0], "Vanha paikka, jonka kuvaus on pidempi kuin pieni raja.");
    EXPECT_EQ(rows[3], "1)  Vanha valinta.");
    EXPECT_EQ(rows[4], "2)  Uusi valinta.");
    EXPECT_EQ(rows[6], "Paikkaa ei voitu tallentaa tiedostoon \"" + dir.file("LUOLA.4") + "\":");
    EXPECT_EQ(rows[7], "levy on täynnä (File too large)");
    EXPECT_EQ(rows[9], "Korjaa syy ja paina Y, niin paikka tallennetaan uudelleen.");
    EXPECT_EQ(rows[10], "H hylkää paikan: sitä ei tallenneta, ja maker loppuu.");
    EXPECT_EQ(placeFileBytes(4), OldPlace);
    EXPECT_EQ(testing_support::directoryEntries(dir.path), std::vector<std::string>{"LUOLA.4"});
}

}  // namespace
