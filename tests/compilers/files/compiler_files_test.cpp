// The five compilers as real processes on odd and failing files: the
// previous output stays whole on every fatal error (a failed flush to disk
// too), pipes, devices and unreadable files named like places are no places
// and never block, LF line ends read line by line, and the calculator
// compilers open each place file once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

struct Compiler {
    const char* program;
    const char* extension;
    std::string (*answers)(const std::string& highest);
    std::string (*placeMark)(int number);  // a line that the code of place `number` holds
};

// Banner key, name, highest number, ")" as separator, no scrolling, keys A-J, no colours.
std::string desktopAnswers(const std::string& highest) { return "xLUOLA\r" + highest + "\r)\rEABCDEFGHIJE"; }
std::string calculatorAnswers(const std::string& count) { return "LUOLA\n" + count + "\n"; }
std::string calculatorLabel(int number) { return ":Lbl P" + std::to_string(number); }

const Compiler Compilers[] = {
    {"compile-pascal", ".pas", desktopAnswers, [](int n) { return "procedure P" + std::to_string(n) + ";"; }},
    {"compile-basic", ".bas", desktopAnswers, [](int n) { return std::to_string(n * 100) + " Cls"; }},
    {"compile-html", ".html", desktopAnswers, [](int n) { return "{\"number\":" + std::to_string(n) + ","; }},
    {"compile-ti85", ".txt", calculatorAnswers, calculatorLabel},
    {"compile-ti86", ".txt", calculatorAnswers, calculatorLabel},
};

bool holdsLine(const std::string& bytes, const std::string& line) {
    for (const std::string& each : splitCrlfLines(bytes))
        if (each == line) return true;
    return false;
}

// A place of 15 description lines and two choices, with `end` after each line.
std::string placeBytes(int number, const std::string& end = "\r\n") {
    std::string bytes;
    for (int i = 1; i <= 15; ++i)
        bytes += "Paikka " + std::to_string(number) + ", rivi " + std::to_string(i) + ": " + std::string(50, 'k') + end;
    bytes += "Eteen" + end + "Taakse" + end;
    for (int i = 3; i <= 10; ++i) bytes += end;
    bytes += "999" + end + "0" + end;
    for (int i = 3; i <= 10; ++i) bytes += "0" + end;
    return bytes;
}


// How runIn starts a compiler beyond its answers.
struct Run {
    void (*limit)() = nullptr;     // run in the child before the program (none when null)
    const char* preload = nullptr;  // a library to preload into the program (none when null)
    std::string* output = nullptr;  // takes standard output and error (thrown away when null)
};

// Runs `compiler` in `dir` with its answers for `highest` on standard input;
// gives the exit code, or 128 and the signal. A program that blocks ends
// after 30 s. The program runs as a copy in a folder that every user may
// enter, so that a child that gives up root reaches it wherever the build
// lives.
int runIn(const fs::path& dir, const Compiler& compiler, const std::string& highest, const Run& how = {}) {
    TempDir io;
    chmod(io.path.c_str(), 0755);
    writeBytes(io.path / "answers", compiler.answers(highest));
    fs::copy_file(binaryDir() / compiler.program, io.path / compiler.program);
    const std::string program = (io.path / compiler.program).string();
    const std::string answers = (io.path / "answers").string();
    const std::string outputName = (io.path / "output").string();
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(answers.c_str(), O_RDONLY);
        int out = how.output != nullptr ? open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                        : open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        close_range(3, ~0U, 0);
        if (how.preload != nullptr) {
            setenv("LD_PRELOAD", how.preload, 1);
            // A program built with AddressSanitizer wants its runtime first
            // among the libraries; the preloaded one comes before it.
            std::string asan = getenv("ASAN_OPTIONS") != nullptr ? getenv("ASAN_OPTIONS") : "";
            setenv("ASAN_OPTIONS", (asan.empty() ? asan : asan + ":").append("verify_asan_link_order=0").c_str(), 1);
        }
        if (how.limit != nullptr) how.limit();
        alarm(30);  // stays across the exec
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (how.output != nullptr) *how.output = readBytes(outputName);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void limitFileSize() {
    rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Standard input and output and one more: the output file opens, the
// probes of the places find no descriptor.
void limitDescriptors() {
    rlimit limit{4, 4};
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Root reads every file: the program runs as nobody.
void giveUpRoot() {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(199);
}

}  // namespace

TEST(CompilerFiles, PreviousOutputStaysWholeOnAFatalError) {
    struct Fault {
        const char* name;
        void (*limit)();
        int code;
    } faults[] = {
        {"file size limit", limitFileSize, 101},
        {"too many open files while the output is open", limitDescriptors, 4},
    };
    for (const Compiler& compiler : Compilers) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(compiler.program) + ", " + fault.name);
            TempDir dir;
            for (int n = 0; n <= 2; ++n) writeBytes(dir.path / ("LUOLA." + std::to_string(n)), placeBytes(n));
            const fs::path output = dir.path / (std::string("LUOLA") + compiler.extension);
            writeBytes(output, "edellinen peli\r\n");
            EXPECT_EQ(runIn(dir.path, compiler, "2", {.limit = fault.limit}), fault.code);
            EXPECT_EQ(readBytes(output), "edellinen peli\r\n");
            std::vector<std::string> entries{"LUOLA.0", "LUOLA.1", "LUOLA.2", output.filename().string()};
            // The desktop compilers' answers are saved before the compile.
            if (std::string(compiler.extension) != ".txt") entries.push_back("LUOLA.vastaukset");
            EXPECT_EQ(directoryEntries(dir.path), entries);
        }
    }
}

// The flush to disk before the new output takes the old one's name fails
// (a preloaded fsync that reports EIO): the compiler ends with the device
// write fault, and the previous output stays whole, with no leftover.
TEST(CompilerFiles, FailedFlushToDiskKeepsThePreviousOutputWhole) {
    for (const Compiler& compiler : Compilers) {
        SCOPED_TRACE(compiler.program);
        TempDir dir;
        for (int n = 0; n <= 2; ++n) writeBytes(dir.path / ("LUOLA." + std::to_string(n)), placeBytes(n));
        const fs::path output = dir.path / (std::string("LUOLA") + compiler.extension);
        writeBytes(output, "edellinen peli\r\n");
        std::string said;
        EXPECT_EQ(runIn(dir.path, compiler, "2", {.preload = FSYNC_FAILS_LIBRARY, .output = &said}), 160);
        EXPECT_NE(said.find("Runtime error 160 at "), std::string::npos) << said;
        EXPECT_EQ(readBytes(output), "edellinen peli\r\n");
        EXPECT_EQ(directoryEntries(dir.path),
                  (std::vector<std::string>{"LUOLA.0", "LUOLA.1", "LUOLA.2", output.filename().string()}));
    }
}

TEST(CompilerFiles, PipesAndDevicesNamedLikePlacesAreSkipped) {
    for (const Compiler& compiler : Compilers) {
        SCOPED_TRACE(compiler.program);
        TempDir dir;
        ASSERT_EQ(mkfifo((dir.path / "LUOLA.0").c_str(), 0666), 0);
        fs::create_symlink("/dev/zero", dir.path / "LUOLA.1");
        writeBytes(dir.path / "LUOLA.2", placeBytes(2));
        ASSERT_EQ(runIn(dir.path, compiler, "2"), 0);
        std::string bytes = readBytes(dir.path / (std::string("LUOLA") + compiler.extension));
        EXPECT_TRUE(holdsLine(bytes, compiler.placeMark(2)));
        EXPECT_FALSE(holdsLine(bytes, compiler.placeMark(0)));
        EXPECT_FALSE(holdsLine(bytes, compiler.placeMark(1)));
        EXPECT_TRUE(fs::is_fifo(dir.path / "LUOLA.0"));
    }
}

TEST(CompilerFiles, UnreadablePlaceFileIsSkipped) {
    for (const Compiler& compiler : Compilers) {
        SCOPED_TRACE(compiler.program);
        TempDir dir;
        chmod(dir.path.c_str(), 0777);  // nobody writes the output here
        writeBytes(dir.path / "LUOLA.0", placeBytes(0));
        chmod((dir.path / "LUOLA.0").c_str(), 0);
        writeBytes(dir.path / "LUOLA.1", placeBytes(1));
        ASSERT_EQ(runIn(dir.path, compiler, "1", {.limit = giveUpRoot}), 0);
        std::string bytes = readBytes(dir.path / (std::string("LUOLA") + compiler.extension));
        EXPECT_TRUE(holdsLine(bytes, compiler.placeMark(1)));
        EXPECT_FALSE(holdsLine(bytes, compiler.placeMark(0)));
    }
}

TEST(CompilerFiles, LfLineEndsCompileAsCrLf) {
    for (const Compiler& compiler : Compilers) {
        SCOPED_TRACE(compiler.program);
        std::string outputs[2];
        const char* ends[2] = {"\r\n", "\n"};
        for (int i = 0; i < 2; ++i) {
            TempDir dir;
            writeBytes(dir.path / "LUOLA.0", placeBytes(0, ends[i]));
            ASSERT_EQ(runIn(dir.path, compiler, "0"), 0);
            outputs[i] = readBytes(dir.path / (std::string("LUOLA") + compiler.extension));
        }
        EXPECT_TRUE(holdsLine(outputs[0], compiler.placeMark(0)));
        EXPECT_EQ(outputs[1], outputs[0]);
    }
}

// One open per place number: a missing number's failed open is its probe,
// and a present file is read in the same open.
TEST(CompilerFiles, EveryCompilerOpensEachPlaceFileOnce) {
    for (const Compiler& compiler : Compilers) {
        SCOPED_TRACE(compiler.program);
        TempDir dir;
        for (int n : {0, 1, 3}) writeBytes(dir.path / ("LUOLA." + std::to_string(n)), placeBytes(n));
        int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, dir.path.c_str(), IN_OPEN), 0);
        ASSERT_EQ(runIn(dir.path, compiler, "3"), 0);
        std::map<std::string, int> opens;
        alignas(inotify_event) char events[64 * 1024];
        ssize_t got;
        while ((got = read(watch, events, sizeof events)) > 0) {
            for (char* at = events; at < events + got;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                if (event->len > 0 && std::string_view(event->name).starts_with("LUOLA.")) ++opens[event->name];
                at += sizeof(inotify_event) + event->len;
            }
        }
        close(watch);
        EXPECT_EQ(opens, (std::map<std::string, int>{{"LUOLA.0", 1}, {"LUOLA.1", 1}, {"LUOLA.3", 1}}));
    }
}
