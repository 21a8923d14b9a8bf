// A failed write of a place file while a choice is added: the program ends
// with the file system's error code and the old place file stays whole.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/place_file.h"
#include "maker/maker.h"
#include "tests/maker/maker_test_support.h"

using namespace maker_testing;

namespace {

class WriteFailureTest : public MakerTest {
protected:
    // Adds a choice to place 4 in a child process after `fault` has been
    // set up there; gives the child's exit status.
    int addChoiceInChild(void (*fault)(const std::filesystem::path&)) {
        pid_t child = fork();
        if (child == 0) {
            fault(dir.path);
            currentPlace = 4;
            placeRecord = readPlace(projectName, 4);
            ScriptRun run = runScript("Uusi valinta.\rL", [] { addChoice(); });
            stopConsole();
            _exit(run.exitCode >= 0 ? run.exitCode : 200);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> filesInDirectory() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

const std::string OldPlace =
    placeBytes({"Vanha paikka, jonka kuvaus on pidempi kuin pieni raja."}, {"Vanha valinta."}, {5});

TEST_F(WriteFailureTest, FileSizeLimitLeavesTheOldPlaceWhole) {
    writePlaceFile(4, OldPlace);
    int status = addChoiceInChild([](const std::filesystem::path&) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{40, 40};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(status, 101);  // disk full
    EXPECT_EQ(placeFileBytes(4), OldPlace);
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"LUOLA.4"});
}

TEST_F(WriteFailureTest, ReadOnlyDirectoryLeavesTheOldPlaceWhole) {
    writePlaceFile(4, OldPlace);
    int status = addChoiceInChild([](const std::filesystem::path& path) {
        chmod(path.c_str(), 0555);
        // Root writes into read-only directories: the child gives up root.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(199);
    });
    chmod(dir.path.c_str(), 0755);
    EXPECT_EQ(status, 5);  // no access
    EXPECT_EQ(placeFileBytes(4), OldPlace);
    EXPECT_EQ(filesInDirectory(), std::vector<std::string>{"LUOLA.4"});
}

}  // namespace
