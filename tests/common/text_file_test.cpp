// Text files: the DOS line rules of reading, CR LF writing, names as
// typed in code page 437, and real faults of the system ending the program
// with the matching runtime error.
#include "common/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/console.h"
#include "game/place_file.h"
#include "tests/support/child_run.h"
#include "tests/support/test_files.h"

using testing_support::cp437;
using testing_support::directoryEntries;
using testing_support::readBytes;
using testing_support::repeated;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// Reads `count` lines of `capacity` from a file holding `bytes`.
std::vector<std::string> readLines(const std::string& bytes, std::size_t capacity, int count) {
    TempDir dir;
    writeBytes(dir.file("lines.txt"), bytes);
    static TextFile file;
    openRead(file, dir.file("lines.txt"));
    std::vector<std::string> lines;
    char out[300];
    for (int i = 0; i < count; ++i) lines.emplace_back(out, fileReadLineChars(file, out, capacity));
    closeFile(file);
    return lines;
}

enum class Operation { OpenRead, ReadLine, WriteLines };

std::string gName;
Operation gOperation;
void (*gLimit)() = nullptr;

void noLimit() {}

void runOperation() {
    startStreamsConsole();
    gLimit();
    static TextFile file;
    switch (gOperation) {
    case Operation::OpenRead:
        openRead(file, gName);
        break;
    case Operation::ReadLine: {
        openRead(file, gName);
        LineText line;
        fileReadLine(file, line);
        break;
    }
    case Operation::WriteLines:
        openWrite(file, gName);
        for (int i = 0; i < 100; ++i) fileWriteLine(file, std::string(79, 'w'));
        break;
    }
    closeFile(file);
}

// moveFile: a rename, the old name gone and the bytes whole; without
// `replace` an existing name stays as it was; a failure changes nothing.
TEST(FileMove, RenamesWholeAndReplacesOnlyWhenTold) {
    TempDir dir;
    writeBytes(dir.file("P.1"), "yksi");
    writeBytes(dir.file("P.2"), "kaksi");

    EXPECT_EQ(moveFile(dir.file("P.1"), dir.file("P.2"), false), EEXIST);
    EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"P.1", "P.2"}));
    EXPECT_EQ(readBytes(dir.file("P.2")), "kaksi");

    EXPECT_EQ(moveFile(dir.file("P.1"), dir.file(cp437("P.1.pöö")), false), 0);
    EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"P.1.pöö", "P.2"}));
    EXPECT_EQ(readBytes(dir.file("P.1.pöö")), "yksi");

    EXPECT_EQ(moveFile(dir.file(cp437("P.1.pöö")), dir.file("P.2"), true), 0);
    EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"P.2"}));
    EXPECT_EQ(readBytes(dir.file("P.2")), "yksi");

    EXPECT_EQ(moveFile(dir.file("P.3"), dir.file("P.4"), true), ENOENT);
    EXPECT_EQ(moveFile(dir.file("P.2"), dir.file("puuttuu/P.2"), false), ENOENT);
    EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"P.2"}));
}

}  // namespace

TEST(FileReadLine, LineRules) {
    struct Case {
        const char* rule;
        std::string bytes;
        std::size_t capacity;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR and CR LF end a line", "ab\rcd\r\nef", 80, {"ab", "cd", "ef", "", ""}},
        {"a lone LF ends a line", "a\nb\r\nc\n", 80, {"a", "b", "c", ""}},
        {"LF, then CR LF: two line ends", "\n\r\nx", 80, {"", "", "x"}},
        {"LF CR: two line ends", "a\n\rb", 80, {"a", "", "b"}},
        {"LF LF: an empty line", "a\n\nb", 80, {"a", "", "b"}},
        {"CR CR LF: an empty line", "a\r\r\nb", 80, {"a", "", "b"}},
        {"CR at the end of the file", "ab\r", 80, {"ab", "", ""}},
        {"Ctrl-Z ends the text", "ab\x1A" "cd\r\nef\r\n", 80, {"ab", "", ""}},
        {"Ctrl-Z at a line start", "x\r\n\x1Ay\r\n", 80, {"x", "", ""}},
        {"long line cut, next line next", "abcdef\r\nxy\r\n", 3, {"abc", "xy", ""}},
        {"cut exactly at the line end", "abc\r\nxy", 3, {"abc", "xy"}},
        {"cut line ended by a lone LF", "abcd\ne\r\nz", 3, {"abc", "e", "z"}},
        {"Ctrl-Z in the skipped rest", "abcd\x1A" "ef\r\nz\r\n", 3, {"abc", "", ""}},
        {"empty file", "", 80, {"", "", ""}},
        {"code page 437 bytes kept", "\x84\xFF\x01\x7F\r\n", 80, {"\x84\xFF\x01\x7F"}},
        {"capacity zero skips the line", "abc\r\nd", 0, {"", ""}},
        {"line longer than the buffer",
         std::string(5000, 'x') + "\r\nnext\r\n", 80, {std::string(80, 'x'), "next", ""}},
        {"CR LF split across the buffer",
         std::string(FileBufferSize - 1, 'x') + "\r\nb", 255, {std::string(255, 'x'), "b", ""}},
        {"LF right at the buffer start",
         std::string(FileBufferSize - 3, 'x') + "\r\ny\r\nb", 80, {std::string(80, 'x'), "y", "b"}},
        {"lone LF at the buffer end",
         std::string(FileBufferSize - 1, 'x') + "\nb", 80, {std::string(80, 'x'), "b", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(readLines(c.bytes, c.capacity, static_cast<int>(c.lines.size())), c.lines) << c.rule;
}

// Lines of every length up to three times the 16 bytes that the reader
// takes at once, each stop at every place in such a block, some lines
// longer than the capacity and the last line close to the end of the file.
TEST(FileReadLine, EveryLineLengthAroundTheBlockSize) {
    const char* stops[] = {"\r", "\n", "\r\n"};
    for (std::size_t capacity : {std::size_t{17}, std::size_t{255}}) {
        std::string bytes;
        std::vector<std::string> expected;
        for (std::size_t n = 0; n <= 48; ++n) {
            std::string line;
            for (std::size_t i = 0; i < n; ++i) line.push_back(static_cast<char>('a' + (n + i) % 26));
            bytes += line + stops[n % 3];
            expected.push_back(line.substr(0, capacity));
        }
        bytes += "last";
        expected.emplace_back("last");
        bytes += "\x1A" "after";
        expected.emplace_back("");
        EXPECT_EQ(readLines(bytes, capacity, static_cast<int>(expected.size())), expected) << capacity;
    }
}

TEST(FileReadLine, ReadsPastTheEndStayEmpty) {
    std::vector<std::string> lines = readLines("only\r\n", 80, 50);
    EXPECT_EQ(lines[0], "only");
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << i;
}

TEST(FileWrite, BytesAsGivenWithCrLfLineEnds) {
    TempDir dir;
    writeBytes(dir.file("out.txt"), std::string(9000, 'z'));  // emptied by the open
    static TextFile file;
    openWrite(file, dir.file("out.txt"));
    fileWrite(file, "ab");
    fileWriteLine(file, "c\x1A\x84\xFF");
    fileWriteLine(file);
    std::string big(10000, 'q');
    fileWriteLine(file, big);
    closeFile(file);
    EXPECT_EQ(readBytes(dir.file("out.txt")), "abc\x1A\x84\xFF\r\n\r\n" + big + "\r\n");
}

TEST(FileNames, CodePage437NameIsUtf8OnDisk) {
    TempDir dir;
    EXPECT_EQ(systemFileName(cp437("Sää")).view(), "Sää");
    Project project = makeText<NameCapacity>(dir.file(cp437("Sää")));
    Place place;
    place.choices[0].assign("x");
    place.targets[0] = 3;
    writePlace(project, 0, place);
    EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"Sää.0"});
    EXPECT_TRUE(placeExists(placeFileName(project, 0).view()));
    EXPECT_EQ(readPlace(project, 0).targets[0], 3);
}

TEST(FileNames, CutTo79Characters) {
    TempDir dir;
    std::string prefix = dir.file("");
    ASSERT_LT(prefix.size(), 60u);
    std::size_t room = FileNameLimit - prefix.size();
    struct Case {
        std::string typed;     // code page 437 file name part
        std::string onDisk;    // UTF-8 name expected on disk
    } cases[] = {
        {std::string(room, 'x') + "TAIL", std::string(room, 'x')},
        {cp437(repeated("ä", static_cast<int>(room) + 5)), repeated("ä", static_cast<int>(room))},
    };
    for (const Case& c : cases) {
        TempDir each;
        std::string name = each.file("") + c.typed;
        ASSERT_EQ(each.file("").size(), prefix.size());
        static TextFile file;
        openWrite(file, name);
        fileWriteLine(file, "sisalto");
        closeFile(file);
        EXPECT_EQ(directoryEntries(each.path), std::vector<std::string>{c.onDisk});
        // Any name with the same first 79 characters is the same file.
        openRead(file, name + "OTHER");
        LineText line;
        fileReadLine(file, line);
        closeFile(file);
        EXPECT_EQ(line.view(), "sisalto");
        EXPECT_TRUE(placeExists(name + "OTHER"));
    }
}

TEST(FileFaults, RuntimeErrorCodes) {
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir.file("full"));
    std::filesystem::create_directory(dir.file("kansio"));
    writeBytes(dir.file("olemassa"), "rivi\r\n");
    struct Case {
        const char* fault;
        std::string name;
        Operation operation;
        void (*limit)();
        int code;
    } cases[] = {
        {"write through a link to /dev/full", dir.file("full"), Operation::WriteLines, noLimit, 101},
        {"file size limit", dir.file("iso"), Operation::WriteLines, child_run::lowerFileSizeLimit, 101},
        {"read in a missing directory", dir.file("puuttuu/x"), Operation::OpenRead, noLimit, 3},
        {"write in a missing directory", dir.file("puuttuu/x"), Operation::WriteLines, noLimit, 3},
        {"a file used as a directory", dir.file("olemassa/x"), Operation::OpenRead, noLimit, 3},
        {"missing file", dir.file("puuttuu"), Operation::OpenRead, noLimit, 2},
        {"descriptor limit, read", dir.file("olemassa"), Operation::OpenRead, child_run::lowerDescriptorLimit, 4},
        {"descriptor limit, write", dir.file("uusi"), Operation::WriteLines, child_run::lowerDescriptorLimit, 4},
        {"directory opened for writing", dir.file("kansio"), Operation::WriteLines, noLimit, 5},
        {"directory read as a file", dir.file("kansio"), Operation::ReadLine, noLimit, 5},
    };
    for (const Case& c : cases) {
        gName = c.name;
        gOperation = c.operation;
        gLimit = c.limit;
        child_run::Outcome outcome = child_run::run(runOperation);
        EXPECT_TRUE(outcome.exited) << c.fault;
        EXPECT_EQ(outcome.exitCode, c.code) << c.fault;
        EXPECT_TRUE(child_run::isFatalMessage(outcome.output, c.code)) << c.fault << ": " << outcome.output;
    }
}

TEST(FileFaults, UnreadableFileIsNoAccess) {
    TempDir dir;
    chmod(dir.path.c_str(), 0755);
    writeBytes(dir.file("suljettu"), "x\r\n");
    chmod(dir.file("suljettu").c_str(), 0);
    gName = dir.file("suljettu");
    gOperation = Operation::OpenRead;
    // Root reads every file: the child gives up root first.
    gLimit = child_run::giveUpRoot;
    child_run::Outcome outcome = child_run::run(runOperation);
    EXPECT_EQ(outcome.exitCode, 5);
    EXPECT_TRUE(child_run::isFatalMessage(outcome.output, 5)) << outcome.output;
}

namespace {

// A replacement of gName through openReplace (a code page 437 name), with
// gText as its content.
std::string gText;
void replaceWithText() {
    startStreamsConsole();
    static TextFile file;
    openReplace(file, gName);
    fileWrite(file, gText);
    closeFile(file);
}

// A failure that the writer keeps for the caller, handled as the caller's
// own: its error on the output, exit code 7.
void endOnFaultOfTheCaller(const TextFile& file) {
    if (file.fault.code == 0) return;
    std::printf("error %d\n", file.fault.error);
    endProgram(7);
}

void replacePathWithText() {
    startStreamsConsole();
    gLimit();
    static TextFile file;
    openReplacePath(file, gName);
    endOnFaultOfTheCaller(file);
    fileWrite(file, gText);
    closeFile(file);
    endOnFaultOfTheCaller(file);
}

// The names that the checks look at, in a folder that the test's user and
// the unprivileged child may write.
struct CheckedNames {
    TempDir dir;
    CheckedNames() {
        chmod(dir.path.c_str(), 0777);
        writeBytes(dir.file("tiedosto"), "x\r\n");
        chmod(dir.file("tiedosto").c_str(), 0666);
        writeBytes(dir.file("vain-luku"), "x\r\n");
        chmod(dir.file("vain-luku").c_str(), 0444);
        writeBytes(dir.file("ei-kansio"), "x\r\n");
        std::filesystem::create_directory(dir.file("kansio"));
        chmod(dir.file("kansio").c_str(), 0777);
        std::filesystem::create_directory(dir.file("suljettu"));
        chmod(dir.file("suljettu").c_str(), 0555);
        mkfifo(dir.file("putki").c_str(), 0666);
        std::filesystem::create_symlink("tiedosto", dir.file("linkki"));
        std::filesystem::create_symlink("puuttuu", dir.file("tyhja-linkki"));
    }
};

struct CheckCase {
    const char* name;   // in the folder of CheckedNames (or, with "/" first, as it is)
    WriteCheck asRoot;
    WriteCheck asUser;  // for an unprivileged user
};

const CheckCase CheckCases[] = {
    {"uusi", WriteCheck::Free, WriteCheck::Free},
    {"tiedosto", WriteCheck::Replaceable, WriteCheck::Replaceable},
    {"vain-luku", WriteCheck::Replaceable, WriteCheck::NoAccess},
    {"kansio", WriteCheck::Folder, WriteCheck::Folder},
    {"putki", WriteCheck::NotAFile, WriteCheck::NotAFile},
    {"/dev/null", WriteCheck::NotAFile, WriteCheck::NotAFile},
    {"puuttuu/x", WriteCheck::NoFolder, WriteCheck::NoFolder},
    {"ei-kansio/x", WriteCheck::NotAFolder, WriteCheck::NotAFolder},
    {"kansio/x", WriteCheck::Free, WriteCheck::Free},
    {"suljettu/x", WriteCheck::Free, WriteCheck::FolderClosed},
    {"linkki", WriteCheck::Replaceable, WriteCheck::Replaceable},
    {"tyhja-linkki", WriteCheck::Free, WriteCheck::Free},
};

std::string gCheckFolder;

std::string checkedName(const std::string& folder, const char* name) {
    return name[0] == '/' ? std::string(name) : folder + "/" + name;
}

// The check of every case, one byte each, on standard output.
void checkEveryCase() {
    child_run::giveUpRoot();
    for (const CheckCase& c : CheckCases)
        std::putchar('0' + static_cast<int>(checkWrite(checkedName(gCheckFolder, c.name))));
}

}  // namespace

TEST(FileReplace, ALinkToNoFileYetStaysAndTheFileIsMadeWhereItPoints) {
    // The link's own text names the file, from the link's folder; a chain
    // of links is followed to its end.
    TempDir dir;
    std::filesystem::create_directory(dir.path / "varasto");
    std::filesystem::create_symlink("varasto/uusi.0", dir.path / "LUOLA.0");
    std::filesystem::create_symlink("toinen.1", dir.path / "varasto" / "ketju.1");
    std::filesystem::create_symlink("varasto/ketju.1", dir.path / "LUOLA.1");
    for (const char* name : {"LUOLA.0", "LUOLA.1"}) {
        gName = dir.file(name);
        gText = std::string("sisalto ") + name;
        child_run::Outcome outcome = child_run::run(replaceWithText);
        EXPECT_EQ(outcome.exitCode, 0) << name << ": " << outcome.output;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path / name)) << name;
    }
    EXPECT_EQ(readBytes(dir.path / "varasto" / "uusi.0"), "sisalto LUOLA.0");
    EXPECT_EQ(readBytes(dir.path / "varasto" / "toinen.1"), "sisalto LUOLA.1");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "varasto" / "ketju.1"));
    EXPECT_EQ(directoryEntries(dir.path / "varasto"), (std::vector<std::string>{"ketju.1", "toinen.1", "uusi.0"}));
    EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "varasto"}));
}

TEST(FileReplace, ALinkLoopIsRefused) {
    TempDir dir;
    std::filesystem::create_symlink("b", dir.path / "a");
    std::filesystem::create_symlink("a", dir.path / "b");
    gName = dir.file("a");
    gText = "x";
    child_run::Outcome outcome = child_run::run(replaceWithText);
    EXPECT_TRUE(outcome.exited);
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "a"));
    EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{"a", "b"}));
}

TEST(FileReplace, APathGoesWholeAndItsFailuresToTheCaller) {
    TempDir dir;
    gLimit = noLimit;
    // A path of UTF-8 longer than the 79 characters of a place name.
    const std::string longName = std::string(200, 'p') + "ä.svg";
    gName = dir.file(longName);
    gText = "kuva";
    child_run::Outcome outcome = child_run::run(replacePathWithText);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(readBytes(dir.path / longName), "kuva");

    struct Case {
        const char* fault;
        std::string name;
        void (*limit)();
        int error;
    } cases[] = {
        {"a name longer than a path may be", dir.file(std::string(PathLimit, 'x')), noLimit, ENAMETOOLONG},
        {"a missing folder", dir.file("puuttuu/kuva.svg"), noLimit, ENOENT},
        {"file size limit", dir.file(longName), [] { child_run::limitFileSize(2); }, EFBIG},
        {"a full device", "/dev/full", noLimit, ENOSPC},
    };
    for (const Case& c : cases) {
        gName = c.name;
        gLimit = c.limit;
        outcome = child_run::run(replacePathWithText);
        EXPECT_EQ(outcome.exitCode, 7) << c.fault;
        EXPECT_EQ(outcome.output, "error " + std::to_string(c.error) + "\n") << c.fault;
        EXPECT_EQ(readBytes(dir.path / longName), "kuva") << c.fault;
        EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{longName}) << c.fault;
    }
}

TEST(FileReplace, AFileRewrittenInPlaceIsEmptiedByTheFlush) {
    // In a folder that takes no new file the old content goes at the first
    // write, or at fileFlush, before another program writes on.
    TempDir dir;
    writeBytes(dir.file("kuva.svg"), std::string(5000, 'v'));
    chmod(dir.file("kuva.svg").c_str(), 0666);
    chmod(dir.path.c_str(), 0555);
    gName = dir.file("kuva.svg");
    child_run::Outcome outcome = child_run::run([] {
        child_run::giveUpRoot();
        startStreamsConsole();
        static TextFile file;
        openReplacePath(file, gName);
        fileFlush(file);
        endOnFaultOfTheCaller(file);
        const char text[] = "toinen ohjelma";
        if (write(file.descriptor, text, sizeof text - 1) != sizeof text - 1) endProgram(8);
        closeFile(file);
    });
    chmod(dir.path.c_str(), 0700);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_EQ(readBytes(dir.file("kuva.svg")), "toinen ohjelma");
    EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"kuva.svg"});
}

TEST(FileReplace, ADescriptorWhoseReaderIsGoneFailsToTheCaller) {
    child_run::Outcome outcome = child_run::run([] {
        startStreamsConsole();
        int ends[2];
        if (pipe(ends) != 0) endProgram(8);
        close(ends[0]);
        static TextFile file;
        openDescriptor(file, ends[1]);
        fileWrite(file, "ei lukijaa");
        closeFile(file);
        endOnFaultOfTheCaller(file);
    });
    EXPECT_EQ(outcome.exitCode, 7);
    EXPECT_EQ(outcome.output, "error " + std::to_string(EPIPE) + "\n");
}

TEST(FileReplace, ALinkThatOnlyTheOpenFollowsStaysAndItsFileIsRewrittenInPlace) {
    // /proc/self/fd/N of a file deleted meanwhile (as /dev/stdout is for a
    // program whose output file was replaced): no path names the file, so
    // no rename can replace it; the link is never replaced by a file.
    TempDir dir;
    int deleted = open(dir.file("poistettu").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(deleted, 0);
    ASSERT_EQ(write(deleted, "vanha sisalto", 13), 13);
    unlink(dir.file("poistettu").c_str());
    std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(deleted), dir.path / "tuloste");
    gName = dir.file("tuloste");
    gText = "uusi";
    child_run::Outcome outcome = child_run::run(replaceWithText);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "tuloste"));
    EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"tuloste"});
    char content[32] = {};
    EXPECT_EQ(pread(deleted, content, sizeof content, 0), 4);
    EXPECT_EQ(std::string(content), "uusi");
    close(deleted);
}

// A pipe with a reader that takes its time gets the whole text: the writer
// waits for the reader, as for any reader, once the open has found one.
TEST(FileReplace, APipeWithASlowReaderGetsTheWholeText) {
    TempDir dir;
    static std::string fifo, text;
    fifo = dir.file("kartta.dot");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    text = repeated("0123456789", 50'000);  // far more than a pipe holds
    pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        int fd = open(fifo.c_str(), O_RDONLY);
        usleep(200'000);
        std::string got;
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
        _exit(got == text ? 0 : 1);
    }
    child_run::Outcome outcome = child_run::run([] {
        startStreamsConsole();
        // The open waits until the reader is there, so that it finds one.
        while (access(fifo.c_str(), F_OK) == 0) {
            int probe = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (probe >= 0) {
                close(probe);
                break;
            }
            usleep(1000);
        }
        static TextFile file;
        openReplace(file, fifo);
        fileWrite(file, text);
        closeFile(file);
    });
    int status = 0;
    waitpid(reader, &status, 0);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader did not get the whole text";
}

// checkWrite says what openReplace would meet at a name, writing nothing:
// for the test's user and, in a child, for one without root.
TEST(CheckWrite, WhatTheWriterWouldMeet) {
    CheckedNames names;
    std::vector<std::string> before = directoryEntries(names.dir.path);
    std::string expectedForUser;
    for (const CheckCase& c : CheckCases) {
        WriteCheck expected = geteuid() == 0 ? c.asRoot : c.asUser;
        EXPECT_EQ(checkWrite(checkedName(names.dir.path.string(), c.name)), expected) << c.name;
        expectedForUser.push_back(static_cast<char>('0' + static_cast<int>(c.asUser)));
    }
    gCheckFolder = names.dir.path.string();
    child_run::Outcome outcome = child_run::run(checkEveryCase);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, expectedForUser);
    EXPECT_EQ(directoryEntries(names.dir.path), before);
}

TEST(CheckWrite, TheFolderOfAName) {
    CheckedNames names;
    std::string folder = names.dir.path.string();
    EXPECT_EQ(checkFolder(folder + "/kansio/x"), WriteCheck::Free);
    EXPECT_EQ(checkFolder(folder + "/putki"), WriteCheck::Free);  // the name itself is not looked at
    EXPECT_EQ(checkFolder(folder + "/puuttuu/x"), WriteCheck::NoFolder);
    EXPECT_EQ(checkFolder(folder + "/ei-kansio/x"), WriteCheck::NotAFolder);
    EXPECT_EQ(checkFolder(folder + "/putki/x"), WriteCheck::NotAFolder);
    testing_support::CurrentDirectory inFolder(names.dir.path);
    EXPECT_EQ(checkFolder("x"), WriteCheck::Free);  // no folder part: the current folder
}

// A listing gives each name as the code page 437 name that stands for it,
// and skips the names that no typed name gives.
TEST(FolderListings, NamesAsCodePage437) {
    TempDir dir;
    for (const char* name : {"LUOLA.0", "Äiti.1", "\xff.2", "euro€.3", "sar\tkain", "rivi\nvaihto", "ok"})
        writeBytes(dir.file(name), "");
    FolderListing listing;
    ASSERT_TRUE(openFolderListing(listing, cp437(dir.path.string())));
    std::vector<std::string> names;
    NameText name;
    while (nextFolderName(listing, name)) names.emplace_back(name.view());
    closeFolderListing(listing);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LUOLA.0", "ok", cp437("Äiti.1")}));
    EXPECT_FALSE(openFolderListing(listing, dir.file("puuttuu")));
    EXPECT_FALSE(nextFolderName(listing, name));
}

namespace {

// Two unprivileged users of one machine (no account needed for either).
constexpr uid_t Planter = 65534;
constexpr uid_t Writer = 65533;
uid_t gUser = 0;

// replaceWithText as gUser, standard error on the output too.
void replaceAsUser() {
    child_run::becomeUser(gUser);
    dup2(STDOUT_FILENO, STDERR_FILENO);
    replaceWithText();
}

}  // namespace

// In a sticky folder that others may write, the writer follows a link only
// when it is the user's own or the folder owner's, as the kernel's
// protection would have it whether or not that is switched on; elsewhere,
// any link. A refused link: 005 and a line naming it, the file that it
// names as it was, the link in place.
TEST(FileReplace, InASharedFolderOnlyALinkOfTheUserOrTheFolderOwnerIsFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: the test runs the writer as two other users";
    const struct Case {
        const char* name;
        mode_t folderMode;
        uid_t firstLink;    // GAME.txt, to the writer's private file
        uid_t secondLink;   // 0: none; else GAME.txt -> hop -> the private file, hop of this user
        bool followed;
    } cases[] = {
        {"another user's link in /tmp's mode", 01777, Planter, 0, false},
        {"the user's own link", 01777, Writer, 0, true},
        {"the folder owner's link", 01777, 0, 0, true},
        {"another user's link further along the chain", 01777, Writer, Planter, false},
        {"another user's link in a folder that is not sticky", 0777, Planter, 0, true},
        {"another user's link in a sticky folder that only its group may write", 01770, Planter, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
        std::filesystem::path shared = dir.path / "jaettu", own = dir.path / "oma";
        ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
        ASSERT_EQ(chown(shared.c_str(), 0, Writer), 0);  // the writer is in the folder's group
        ASSERT_EQ(chmod(shared.c_str(), c.folderMode), 0);
        ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
        writeBytes(own / "salainen", "salaisuus");
        ASSERT_EQ(chown(own.c_str(), Writer, Writer), 0);
        ASSERT_EQ(chown((own / "salainen").c_str(), Writer, Writer), 0);
        if (c.secondLink != 0) {
            std::filesystem::create_symlink(own / "salainen", shared / "hop");
            ASSERT_EQ(lchown((shared / "hop").c_str(), c.secondLink, c.secondLink), 0);
            std::filesystem::create_symlink("hop", shared / "GAME.txt");
        } else {
            std::filesystem::create_symlink(own / "salainen", shared / "GAME.txt");
        }
        ASSERT_EQ(lchown((shared / "GAME.txt").c_str(), c.firstLink, c.firstLink), 0);

        gName = (shared / "GAME.txt").string();
        gText = "peli";
        gUser = Writer;
        child_run::Outcome outcome = child_run::run(replaceAsUser);
        EXPECT_TRUE(std::filesystem::is_symlink(shared / "GAME.txt"));
        if (c.followed) {
            EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
            EXPECT_EQ(readBytes(own / "salainen"), "peli");
        } else {
            EXPECT_EQ(outcome.exitCode, 5) << outcome.output;
            std::size_t lineEnd = outcome.output.find("\r\n") + 2;
            EXPECT_TRUE(child_run::isFatalMessage(outcome.output.substr(0, lineEnd), 5)) << outcome.output;
            EXPECT_NE(outcome.output.find(gName + ": ", lineEnd), std::string::npos) << outcome.output;
            EXPECT_EQ(readBytes(own / "salainen"), "salaisuus");
            EXPECT_EQ(directoryEntries(own), std::vector<std::string>{"salainen"});
        }
    }
}
