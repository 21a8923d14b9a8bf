// --help, --version and wrong arguments of the six real programs: the
// answer on the right stream with the right exit code, in UTF-8 or code
// page 437 by the locale, and no program started, no file written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

namespace {

using testing_support::readBytes;
using testing_support::shellQuote;

struct Program {
    friend void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }
    const char* name;
    const char* testName;
    const char* writes;  // the output file named in the usage
};

struct Answer {
    int status;
    std::string out;
    std::string err;
    std::vector<std::string> files;  // what the folder holds besides out and err
};

class ProgramOptionsTest : public ::testing::TestWithParam<Program> {
protected:
    // Runs the program with `arguments` in a fresh folder, standard input
    // from /dev/null, in `locale`.
    Answer run(const std::string& arguments, const std::string& locale = "C.UTF-8") {
        testing_support::TempDir dir;
        std::string command = "LC_ALL=" + locale + " " + shellQuote(testing_support::binaryDir() / GetParam().name) +
                              " " + arguments + " <" + "/dev/null >out 2>err";
        Answer answer;
        answer.status = testing_support::runCommand(dir.path, command);
        answer.out = readBytes(dir.path / "out");
        answer.err = readBytes(dir.path / "err");
        for (const std::string& name : testing_support::directoryEntries(dir.path))
            if (name != "out" && name != "err") answer.files.push_back(name);
        return answer;
    }
};

TEST_P(ProgramOptionsTest, HelpIsAUsageTextOnStandardOutput) {
    Answer help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.files.empty());
    EXPECT_EQ(help.out.rfind("Käyttö: " + std::string(GetParam().name), 0), 0u) << help.out;
    EXPECT_NE(help.out.find(GetParam().writes), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Ctrl-C lopettaa heti"), std::string::npos) << help.out;

    // Outside a UTF-8 locale the same text in code page 437.
    Answer plain = run("--help", "C");
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(testing_support::utf8(plain.out), help.out);
    EXPECT_NE(plain.out, help.out);

    // The first answer counts: later arguments are not looked at.
    EXPECT_EQ(run("--help --ei-tällaista").out, help.out);
    // -h is --help.
    EXPECT_EQ(run("-h").out, help.out);
}

// Installed, a program is run under a longer name: it names itself by that
// name wherever it names itself, its examples too.
TEST_P(ProgramOptionsTest, NamesItselfByTheNameItWasRunAs) {
    const std::string name = GetParam().name;
    const std::string longName = "tarinakone-" + name;
    std::string help = run("--help").out;
    std::string expectedHelp;
    for (std::size_t from = 0;;) {
        std::size_t at = help.find(name, from);
        expectedHelp += help.substr(from, at - from);
        if (at == std::string::npos) break;
        expectedHelp += longName;
        from = at + name.size();
    }
    testing_support::TempDir bin;
    std::filesystem::create_symlink(testing_support::binaryDir() / name, bin.path / longName);
    Answer answer;
    for (const char* option : {"--help", "-h"}) {
        answer.status = testing_support::runCommand(
            bin.path, "LC_ALL=C.UTF-8 ./" + longName + " " + option + " </dev/null >out 2>err");
        EXPECT_EQ(answer.status, 0) << option;
        EXPECT_EQ(readBytes(bin.path / "out"), expectedHelp) << option;
    }
    testing_support::runCommand(bin.path, "LC_ALL=C.UTF-8 ./" + longName + " --version </dev/null >out 2>err");
    EXPECT_EQ(readBytes(bin.path / "out"), longName + " (Tarinakone) " TARINAKONE_VERSION "\n");
    answer.status = testing_support::runCommand(bin.path, "LC_ALL=C.UTF-8 ./" + longName + " -x </dev/null >out 2>err");
    EXPECT_EQ(answer.status, 2);
    EXPECT_EQ(readBytes(bin.path / "err"), longName + ": tuntematon argumentti: -x\n\n" + expectedHelp);
}

TEST_P(ProgramOptionsTest, VersionIsTheKitsVersion) {
    Answer version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string(GetParam().name) + " (Tarinakone) " TARINAKONE_VERSION "\n");
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(version.files.empty());
}

TEST_P(ProgramOptionsTest, AnyOtherArgumentIsUsageOnStandardErrorAndExitTwo) {
    std::string usage = run("--help").out;
    std::string name = GetParam().name;
    for (const std::string& argument : {std::string("LUOLA"), std::string("-x"), std::string("--"),
                                        std::string("--HELP"), std::string("--help=1"), std::string("''")}) {
        if (name == "maker" && argument == "LUOLA") continue;  // the maker's project: below
        Answer wrong = run(argument);
        EXPECT_EQ(wrong.status, 2) << argument;
        EXPECT_EQ(wrong.out, "") << argument;
        EXPECT_TRUE(wrong.files.empty()) << argument;
        std::string shown = argument == "''" ? "" : argument;
        // The calculators take a project name, and then its count.
        bool calculatorProject = name.starts_with("compile-ti") && argument == "LUOLA";
        std::string what = calculatorProject ? "projektin nimen jälkeen tulee paikkojen määrä: " : "tuntematon argumentti: ";
        EXPECT_EQ(wrong.err, name + ": " + what + shown + "\n\n" + usage) << argument;
    }
    // --play, a project name and --place are the maker's only: there they
    // start the program, which meets the end of its input at once (and says
    // so on standard error), having written nothing.
    for (const std::string& arguments : {std::string("--play"), std::string("LUOLA"), std::string("--place 3 LUOLA")}) {
        Answer started = run(arguments);
        if (name == "maker") {
            EXPECT_EQ(started.status, 100) << arguments;
            EXPECT_TRUE(started.err.starts_with("maker: vakiosy")) << started.err;
            EXPECT_TRUE(started.err.ends_with(" loppui kesken\r\n")) << started.err;
            EXPECT_TRUE(started.files.empty()) << arguments;
        } else {
            EXPECT_EQ(started.status, 2) << arguments;
            std::string first = arguments.substr(0, arguments.find(' '));
            std::string what = "tuntematon argumentti: ";
            if (name.starts_with("compile-ti") && first == "LUOLA") what = "projektin nimen jälkeen tulee paikkojen määrä: ";
            EXPECT_EQ(started.err, name + ": " + what + first + "\n\n" + usage);
        }
    }
}

// The maker's project and --place N: a wrong number, a second name and a
// name that no typed name could be are refused with the usage and exit 2.
TEST(MakerCommandLine, AWrongPlaceOrProjectIsUsageAndExitTwo) {
    struct Case {
        const char* arguments;
        const char* firstLine;
    } cases[] = {
        {"--place", "maker: --place vaatii paikan numeron 0-999: "},
        {"LUOLA --place", "maker: --place vaatii paikan numeron 0-999: "},
        {"--place x LUOLA", "maker: --place vaatii paikan numeron 0-999: x"},
        {"--place 1000 LUOLA", "maker: --place vaatii paikan numeron 0-999: 1000"},
        {"--place -1 LUOLA", "maker: --place vaatii paikan numeron 0-999: -1"},
        {"--place ' 5' LUOLA", "maker: --place vaatii paikan numeron 0-999:  5"},
        {"LUOLA MUU", "maker: tuntematon argumentti: MUU"},
        {"\"$(printf 'LUO\\344LA')\"", "maker: tuntematon argumentti: LUO?LA"},
        {"LUOLA€", "maker: tuntematon argumentti: LUOLA€"},
        {"\"$(printf 'LU\\tOLA')\"", "maker: tuntematon argumentti: LU?OLA"},
    };
    testing_support::TempDir dir;
    std::string usage;
    testing_support::runCommand(dir.path,
                                "LC_ALL=C.UTF-8 " + shellQuote(testing_support::binaryDir() / "maker") + " --help >usage");
    usage = readBytes(dir.path / "usage");
    for (const Case& c : cases) {
        std::string command = "LC_ALL=C.UTF-8 " + shellQuote(testing_support::binaryDir() / "maker") + " " +
                              c.arguments + " </dev/null >out 2>err";
        EXPECT_EQ(testing_support::runCommand(dir.path, command), 2) << c.arguments;
        EXPECT_EQ(readBytes(dir.path / "out"), "") << c.arguments;
        EXPECT_EQ(readBytes(dir.path / "err"), std::string(c.firstLine) + "\n\n" + usage) << c.arguments;
        EXPECT_EQ(testing_support::directoryEntries(dir.path), (std::vector<std::string>{"err", "out", "usage"}));
    }
}

// An argument reaches the terminal with its control bytes as "?".
TEST_P(ProgramOptionsTest, AWrongArgumentIsShownWithoutControlBytes) {
    Answer wrong = run("\"$(printf 'x\\033]0;t\\007\\302\\233y\\303\\244')\"");
    EXPECT_EQ(wrong.status, 2);
    std::string firstLine = wrong.err.substr(0, wrong.err.find('\n'));
    EXPECT_EQ(firstLine, std::string(GetParam().name) + ": tuntematon argumentti: x?]0;t??yä");
    Answer plain = run("\"$(printf 'x\\033y\\303\\244')\"", "C");
    EXPECT_EQ(plain.err.substr(0, plain.err.find('\n')), std::string(GetParam().name) + ": tuntematon argumentti: x?y??");
}

// The bytes that `command` (a shell command) writes to the terminal it runs
// on, standard output and error both.
std::string onATerminal(const std::string& command) {
    int terminal = -1;
    pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string bytes;
    if (pid < 0) return bytes;
    char chunk[512];
    ssize_t got;
    while ((got = read(terminal, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(got));
    close(terminal);
    waitpid(pid, nullptr, 0);
    return bytes;
}

// No C1 control byte (0x80-0x9F) reaches a terminal outside a UTF-8
// locale, where the usage texts would otherwise go out as code page 437
// bytes (ä is 0x84); the text is the same in its ASCII.
TEST_P(ProgramOptionsTest, NoC1ControlByteReachesATerminal) {
    const std::string program = shellQuote(testing_support::binaryDir() / GetParam().name);
    for (const std::string& arguments : {std::string("--help"), std::string("-x")}) {
        std::string shown = onATerminal("LC_ALL=C " + program + " " + arguments + " </dev/null");
        ASSERT_NE(shown.find("Ctrl-C lopettaa heti"), std::string::npos) << arguments << ": " << shown;
        for (char c : shown) EXPECT_FALSE(static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0)
            << arguments << ": " << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramOptionsTest,
                         ::testing::Values(Program{"maker", "Maker", "NIMI.998"},
                                           Program{"compile-pascal", "Pascal", "NIMI.pas"},
                                           Program{"compile-basic", "Basic", "NIMI.bas"},
                                           Program{"compile-html", "Html", "NIMI.html"},
                                           Program{"compile-ti85", "Ti85", "NIMI.txt"},
                                           Program{"compile-ti86", "Ti86", "NIMI.txt"}),
                         [](const ::testing::TestParamInfo<Program>& p) { return std::string(p.param.testName); });

}  // namespace
