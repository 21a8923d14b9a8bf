// Writing a place over an existing one must never destroy the old place:
// a write that fails (a real resource limit) or a process killed in the
// middle of writing leaves either the old file whole or the new one whole,
// and no stray file that a probe could take for a place.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/console.h"
#include "game/place_file.h"
#include "common/text_file.h"
#include "tests/support/child_run.h"
#include "tests/support/test_files.h"

using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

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

// The faults of a write, made real in a child, and the runtime error of each.
struct WriteFault {
    const char* fault;
    void (*limit)();
    int code;
};
const WriteFault WriteFaults[] = {
    {"file size limit", child_run::lowerFileSizeLimit, 101},
    {"descriptor limit", child_run::lowerDescriptorLimit, 4},
};

}  // namespace

TEST(WritePlaceSafely, FailedWriteKeepsTheOldPlaceWhole) {
    for (const WriteFault& c : WriteFaults) {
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

// The maker's write, which the program survives: the same faults are given
// back, the program goes on, and the old place stays whole with no stray
// file beside it.
TEST(WritePlaceReporting, AFailedWriteIsGivenBackAndTheOldPlaceStays) {
    for (const WriteFault& c : WriteFaults) {
        SCOPED_TRACE(c.fault);
        TempDir dir;
        gProject = makeText<NameCapacity>(dir.file("LUOLA"));
        gOld = filledPlace('o', 3, 1);
        gNew = filledPlace('n', 15, 998);
        writePlace(gProject, 0, gOld);
        std::string oldBytes = readBytes(dir.file("LUOLA.0"));
        gLimit = c.limit;
        child_run::Outcome outcome = child_run::run([] {
            startStreamsConsole();
            gLimit();
            FileFault fault = writePlaceReporting(gProject, 0, gNew);
            // Once more: the same fault again, and the program lives on.
            FileFault again = writePlaceReporting(gProject, 0, gNew);
            std::printf("%d %d", fault.code, again.code);
        });
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(outcome.output, std::to_string(c.code) + " " + std::to_string(c.code));
        EXPECT_EQ(readBytes(dir.file("LUOLA.0")), oldBytes);
        EXPECT_EQ(otherEntries(dir, "LUOLA.0"), std::vector<std::string>{});
    }
}

// Once the cause is mended, the same write goes through.
TEST(WritePlaceReporting, TheWriteGoesThroughOnceTheCauseIsMended) {
    TempDir dir;
    Project project = makeText<NameCapacity>(dir.file("kansio/LUOLA"));
    Place place = filledPlace('p', 2, 999);
    FileFault missing = writePlaceReporting(project, 5, place);
    EXPECT_EQ(missing.code, 3);
    EXPECT_EQ(missing.where, IoOperation::OpenWrite);
    EXPECT_EQ(missing.error, ENOENT);
    std::filesystem::create_directory(dir.file("kansio"));
    EXPECT_EQ(writePlaceReporting(project, 5, place).code, 0);
    EXPECT_EQ(readPlace(project, 5).description[1].view(), std::string(80, 'p'));
    EXPECT_EQ(testing_support::directoryEntries(dir.file("kansio")), std::vector<std::string>{"LUOLA.5"});
}

// How the writer gets its temporary file: unnamed, or, where the file
// system has no unnamed files, a hidden named one.
struct TemporaryKind {
    const char* name;
    void (*setUp)();
    WriteMode mode;
};
void unnamedFilesAllowed() {}
const TemporaryKind TemporaryKinds[] = {
    {"unnamed temporary file", unnamedFilesAllowed, WriteMode::Unnamed},
    {"named temporary file", child_run::refuseUnnamedFiles, WriteMode::Named},
};
void (*gSetUp)() = nullptr;
WriteMode gMode = WriteMode::Plain;

// Sets the modification time of every temporary file in `dir` an hour
// back, as if the writer had been killed long ago.
void ageTemporaries(const TempDir& dir) {
    for (const std::string& name : testing_support::directoryEntries(dir.path)) {
        if (!name.starts_with(".tarinakone-")) continue;
        struct timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 3600;
        times[1] = times[0];
        utimensat(AT_FDCWD, dir.file(name).c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

TEST(WritePlaceSafely, KilledWriterLeavesOldOrNewContentAndTheNextWriteCleansUp) {
    for (const TemporaryKind& kind : TemporaryKinds) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        gProject = makeText<NameCapacity>(dir.file("LUOLA"));
        gOld = filledPlace('o', 2, 1);
        gNew = filledPlace('n', 15, 998);
        gSetUp = kind.setUp;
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
        // Each completed write renames a new file to LUOLA.7: the parent
        // counts the renames as they happen and kills the writer after a few
        // of them, somewhere in the writes that follow.
        static int watch = -1;
        static int renames = 0;
        static auto countRenames = [](int timeoutMs) {
            alignas(inotify_event) char events[16 * 1024];
            pollfd ready{watch, POLLIN, 0};
            poll(&ready, 1, timeoutMs);
            for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
                for (char* at = events; at < events + got;) {
                    auto* event = reinterpret_cast<inotify_event*>(at);
                    if ((event->mask & IN_Q_OVERFLOW) != 0) renames = -1000000;
                    if ((event->mask & IN_MOVED_TO) != 0 && std::string_view(event->name) == "LUOLA.7") ++renames;
                    at += sizeof(inotify_event) + event->len;
                }
            }
        };
        bool sawNew = false;
        for (int round = 0; round < 300; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            ASSERT_GE(watch, 0);
            ASSERT_GE(inotify_add_watch(watch, dir.path.c_str(), IN_MOVED_TO), 0);
            renames = 0;
            child_run::Outcome outcome = child_run::run(
                [] {
                    gSetUp();
                    for (;;) {
                        writePlace(gProject, 7, gNew);
                        writePlace(gProject, 7, gOld);
                    }
                },
                [](pid_t) {
                    static std::mt19937 random(12345);
                    const int wanted = 1 + static_cast<int>(random() % 3);
                    for (int waits = 0; renames < wanted && waits < 100; ++waits) countRenames(100);
                    usleep(static_cast<useconds_t>(random() % 2000));  // a kill anywhere in the next writes
                });
            countRenames(0);
            close(watch);
            ASSERT_EQ(outcome.signal, SIGKILL);
            ASSERT_GT(renames, 0) << "the writer never completed a write in 10 s";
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
        // Once they are old, the next write on that file system removes them.
        ageTemporaries(dir);
        child_run::Outcome outcome = child_run::run([] {
            gSetUp();
            startStreamsConsole();
            writePlace(gProject, 7, gNew);
        });
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        EXPECT_EQ(otherEntries(dir, "LUOLA.7"), std::vector<std::string>{});
    }
}

// A stale temporary file goes only when nobody holds it. Unnamed
// temporary files are named only in the instant before the rename, under
// the file's own name: finding that name taken makes the writer clean the
// folder; named ones are left far more often, and every write cleans.
TEST(WritePlaceSafely, StaleTemporaryGoesOnlyWhenNobodyHoldsIt) {
    for (const TemporaryKind& kind : TemporaryKinds) {
        SCOPED_TRACE(kind.name);
        TempDir dir;
        gProject = makeText<NameCapacity>(dir.file("LUOLA"));
        const std::string own(ownTemporaryName(dir.file("LUOLA.0")).view());
        writeBytes(dir.file(own), "LUOLA.0 of a writer killed long ago");
        writeBytes(dir.file(".tarinakone-vanha1.tmp"), "killed long ago");
        writeBytes(dir.file(".tarinakone-kiinni.tmp"), "a live writer's");
        std::filesystem::create_directory(dir.file(".tarinakone-kansio"));
        writeBytes(dir.file("tarinakone-oma"), "the user's own file");
        writeBytes(dir.file(".tarinakone-muistiinpanot"), "and another one");
        ageTemporaries(dir);
        writeBytes(dir.file(".tarinakone-uusi12.tmp"), "written a moment ago");
        // A running writer holds its temporary file locked.
        int held = open(dir.file(".tarinakone-kiinni.tmp").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        gSetUp = kind.setUp;
        gNew = filledPlace('n', 1, 2);
        child_run::Outcome outcome = child_run::run([] {
            gSetUp();
            startStreamsConsole();
            writePlace(gProject, 0, gNew);
        });
        close(held);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        EXPECT_EQ(otherEntries(dir, "LUOLA.0"),
                  (std::vector<std::string>{".tarinakone-kansio", ".tarinakone-kiinni.tmp",
                                            ".tarinakone-muistiinpanot", ".tarinakone-uusi12.tmp", "tarinakone-oma"}));
    }
}

// Sets the modification time of `name` `seconds` back.
void age(const std::string& name, int seconds) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

uid_t gUser = 0;

// The clean-up takes only what the kit left, also where others may write:
// a pipe that another user planted at the file's own temporary name makes
// the writer clean the folder, and even then only the user's own regular
// files of the writer's exact name form go. A file of the user's own that
// starts like one (two minutes old) stays, and so do another user's
// leftovers, in a sticky folder or not.
TEST(WritePlaceSafely, TheCleanUpTakesOnlyTheKitsOwnLeftovers) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: the test runs the writer as two other users";
    constexpr uid_t Planter = 65534, Writer = 65533;
    for (mode_t folderMode : {mode_t{01777}, mode_t{0777}}) {
        for (const TemporaryKind& kind : TemporaryKinds) {
            SCOPED_TRACE(std::string(kind.name) + (folderMode == 01777 ? ", sticky folder" : ", plain folder"));
            TempDir dir;
            ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
            const std::string shared = dir.file("jaettu");
            ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
            ASSERT_EQ(chmod(shared.c_str(), folderMode), 0);
            auto make = [&](const std::string& name, uid_t owner, int seconds) {
                writeBytes(shared + "/" + name, "tekstiä");
                ASSERT_EQ(chown((shared + "/" + name).c_str(), owner, owner), 0);
                age(shared + "/" + name, seconds);
            };
            gProject = makeText<NameCapacity>(shared + "/LUOLA");
            const std::string own(ownTemporaryName(shared + "/LUOLA.0").view());
            ASSERT_EQ(mkfifo((shared + "/" + own).c_str(), 0666), 0);
            ASSERT_EQ(chown((shared + "/" + own).c_str(), Planter, Planter), 0);
            make(".tarinakone-abc123", Writer, 120);
            make(".tarinakone-Vier4s.tmp", Planter, 3600);
            make(".tarinakone-Oma123.tmp", Writer, 3600);
            gSetUp = kind.setUp;
            gUser = Writer;
            gNew = filledPlace('n', 1, 2);
            child_run::Outcome outcome = child_run::run([] {
                child_run::becomeUser(gUser);
                gSetUp();
                startStreamsConsole();
                writePlace(gProject, 0, gNew);
            });
            EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
            std::vector<std::string> expected{".tarinakone-Vier4s.tmp", ".tarinakone-abc123", own, "LUOLA.0"};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(testing_support::directoryEntries(shared), expected);
        }
    }
}

// A live writer of the same file holds the own name: the other one takes a
// random name and both complete.
TEST(WritePlaceSafely, OwnTemporaryNameHeldByALiveWriterIsLeftAlone) {
    TempDir dir;
    gProject = makeText<NameCapacity>(dir.file("LUOLA"));
    const std::string own(ownTemporaryName(dir.file("LUOLA.0")).view());
    writeBytes(dir.file(own), "a live writer's");
    ageTemporaries(dir);
    int held = open(dir.file(own).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    writePlace(gProject, 0, filledPlace('n', 1, 2));
    close(held);
    EXPECT_EQ(readPlace(gProject, 0).targets[0], 2);
    EXPECT_EQ(otherEntries(dir, "LUOLA.0"), std::vector<std::string>{own});
}

TEST(WritePlaceSafely, UnfinishedReplacementLeavesTheOldFileWhole) {
    struct Way {
        const char* name;
        void (*end)(TextFile&);
        int code;
    } ways[] = {
        {"discarded", [](TextFile& file) { discardFile(file); }, 0},
        {"a fatal error elsewhere", [](TextFile&) { readPlace(gProject, 3); }, 2},
    };
    static void (*gEnd)(TextFile&) = nullptr;
    for (const TemporaryKind& kind : TemporaryKinds) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            TempDir dir;
            gProject = makeText<NameCapacity>(dir.file("LUOLA"));
            writePlace(gProject, 0, filledPlace('o', 3, 1));
            std::string oldBytes = readBytes(dir.file("LUOLA.0"));
            gSetUp = kind.setUp;
            gMode = kind.mode;
            gEnd = way.end;
            child_run::Outcome outcome = child_run::run([] {
                gSetUp();
                startStreamsConsole();
                static TextFile file;
                openReplace(file, placeFileName(gProject, 0).view());
                if (file.mode != gMode) endProgram(77);
                fileWriteLine(file, std::string(70000, 'n'));  // more than one buffer
                gEnd(file);
            });
            EXPECT_EQ(outcome.exitCode, way.code) << outcome.output;
            EXPECT_EQ(readBytes(dir.file("LUOLA.0")), oldBytes);
            EXPECT_EQ(otherEntries(dir, "LUOLA.0"), std::vector<std::string>{});
        }
    }
}

// ---- Files that are not the writer's to replace -------------------------------

TEST(WritePlaceSafely, ReplacesOnlyAFileThatTheUserMayWrite) {
    struct Case {
        const char* file;
        mode_t mode;
        bool anothersFile;  // only root can make the file another user's
    } cases[] = {
        {"another user's file that the user cannot read", 0600, true},
        {"a write-protected file", 0444, false},
    };
    const char* skipped = nullptr;
    for (const Case& c : cases) {
        if (c.anothersFile && geteuid() != 0) {
            skipped = c.file;
            continue;
        }
        SCOPED_TRACE(c.file);
        TempDir dir;
        chmod(dir.path.c_str(), 0777);  // the folder takes new files from anybody
        gProject = makeText<NameCapacity>(dir.file("LUOLA"));
        writePlace(gProject, 0, filledPlace('o', 3, 1));  // root's file
        chmod(dir.file("LUOLA.0").c_str(), c.mode);
        std::string oldBytes = readBytes(dir.file("LUOLA.0"));
        gNew = filledPlace('n', 1, 2);
        child_run::Outcome outcome = child_run::run([] {
            child_run::giveUpRoot();
            startStreamsConsole();
            writePlace(gProject, 0, gNew);
        });
        EXPECT_EQ(outcome.exitCode, 5);
        EXPECT_TRUE(child_run::isFatalMessage(outcome.output, 5)) << outcome.output;
        EXPECT_EQ(readBytes(dir.file("LUOLA.0")), oldBytes);
        EXPECT_EQ(otherEntries(dir, "LUOLA.0"), std::vector<std::string>{});
    }
    if (skipped != nullptr) GTEST_SKIP() << "needs root to give the file to another user: " << skipped;
}

TEST(WritePlaceSafely, WritableFileInAFolderThatTakesNoNewFileIsRewrittenInPlace) {
    TempDir dir;
    gProject = makeText<NameCapacity>(dir.file("LUOLA"));
    writePlace(gProject, 0, filledPlace('o', 15, 1));  // longer than the new place
    chmod(dir.file("LUOLA.0").c_str(), 0666);
    // The folder takes no new file from the writer: from root turned nobody
    // as from its own non-root owner.
    chmod(dir.path.c_str(), 0555);
    struct stat before {};
    stat(dir.file("LUOLA.0").c_str(), &before);
    gNew = filledPlace('n', 1, 2);
    TempDir expected;
    writePlace(makeText<NameCapacity>(expected.file("LUOLA")), 0, gNew);
    child_run::Outcome outcome = child_run::run([] {
        child_run::giveUpRoot();
        startStreamsConsole();
        writePlace(gProject, 0, gNew);
        writePlace(gProject, 1, gNew);  // a new file: the folder refuses it
    });
    EXPECT_EQ(outcome.exitCode, 5) << outcome.output;
    EXPECT_EQ(readBytes(dir.file("LUOLA.0")), readBytes(expected.file("LUOLA.0")));
    struct stat after {};
    stat(dir.file("LUOLA.0").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    EXPECT_EQ(otherEntries(dir, "LUOLA.0"), std::vector<std::string>{});
    chmod(dir.path.c_str(), 0700);  // so that the folder can go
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

TEST(WritePlaceSafely, PipeNamedLikeThePlaceFailsAtOnceAndStays) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("LUOLA.0").c_str(), 0666), 0);
    gProject = makeText<NameCapacity>(dir.file("LUOLA"));
    gNew = filledPlace('n', 1, 2);
    child_run::Outcome outcome = child_run::run([] {
        alarm(10);  // a blocked open ends the child here
        startStreamsConsole();
        writePlace(gProject, 0, gNew);
    });
    EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal;
    EXPECT_EQ(outcome.exitCode, 152);  // no reader on the pipe: the device is not ready
    EXPECT_TRUE(child_run::isFatalMessage(outcome.output, 152)) << outcome.output;
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("LUOLA.0")));
    EXPECT_EQ(otherEntries(dir, "LUOLA.0"), std::vector<std::string>{});
}
