// --help and the refusals of a wrong argument of every program of the kit,
// run in English (an English locale, and LANGUAGE=en over a Finnish one):
// the whole usage in English within 80 columns, named as the program was
// run, and the refusal's words English.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/messages.h"
#include "compilers/basic/usage.h"
#include "compilers/html/usage.h"
#include "compilers/pascal/usage.h"
#include "maker/usage.h"
#include "tests/common/english_output.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

namespace {

using english_output::columns;
using testing_support::readBytes;
using testing_support::shellQuote;

struct Answer {
    int status;
    std::string out;
    std::string err;
};

// Runs `program` (in `folder`, or build/bin) with `arguments` in `environment`.
Answer run(const std::string& environment, const std::string& program, const std::string& arguments,
           const std::filesystem::path& folder = testing_support::binaryDir()) {
    testing_support::TempDir dir;
    std::string command = "env " + environment + " " + shellQuote(folder / program) + " " + arguments +
                          " </dev/null >out 2>err";
    Answer answer;
    answer.status = testing_support::runCommand(dir.path, command);
    answer.out = readBytes(dir.path / "out");
    answer.err = readBytes(dir.path / "err");
    return answer;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        result.push_back(text.substr(from, at - from));
    if (from < text.size()) result.push_back(text.substr(from));
    return result;
}

struct Program {
    const char* name;
    const char* writes;  // the file the usage names, the same in both languages
};

const Program Programs[] = {
    {"maker", "NAME.998"},           {"compile-pascal", "NAME.pas"}, {"compile-basic", "NAME.bas"},
    {"compile-html", "NAME.html"},   {"compile-ti85", "NAME.txt"},   {"compile-ti86", "NAME.txt"},
    {"check-project", "examples/LUOLA"}, {"twee", "PROJECT.twee"},
};

std::vector<std::string> englishEnvironments() {
    return {testing_support::englishEnvironment(), testing_support::languageEnEnvironment()};
}

}  // namespace

TEST(HelpInEnglish, EveryProgramsUsageIsEnglishWithinEightyColumns) {
    for (const std::string& environment : englishEnvironments()) {
        for (const Program& program : Programs) {
            SCOPED_TRACE(std::string(program.name) + " in " + environment);
            Answer help = run(environment, program.name, "--help");
            EXPECT_EQ(help.status, 0);
            EXPECT_EQ(help.err, "");
            EXPECT_TRUE(help.out.starts_with("Usage: " + std::string(program.name) + " ")) << help.out;
            EXPECT_NE(help.out.find(program.writes), std::string::npos) << help.out;
            bool versionLine = false;
            for (const std::string& line : lines(help.out))
                versionLine = versionLine || (line.starts_with("  --version ") && line.ends_with(" shows the version"));
            EXPECT_TRUE(versionLine) << help.out;
            EXPECT_EQ(english_output::finnishLeftIn(help.out), std::vector<std::string>{}) << help.out;
            for (const std::string& line : lines(help.out)) EXPECT_LE(columns(line), 80u) << line;
            // -h is --help in English too; the Finnish usage is another text.
            EXPECT_EQ(run(environment, program.name, "-h").out, help.out);
            EXPECT_NE(run("LC_ALL=C.UTF-8", program.name, "--help").out, help.out);
        }
    }
}

// Installed under a longer name, each program names itself by it in its
// English usage; the second line of check-project's usage stays under the
// options of the first whatever the name's length.
TEST(HelpInEnglish, NamedAsRunAndCheckProjectsSecondLineUnderItsOptions) {
    testing_support::TempDir bin;
    for (const Program& program : Programs) {
        std::string longName = std::string("tarinakone-") + program.name;
        std::filesystem::create_symlink(testing_support::binaryDir() / program.name, bin.path / longName);
        Answer help = run(testing_support::englishEnvironment(), longName, "--help", bin.path);
        EXPECT_TRUE(help.out.starts_with("Usage: " + longName + " ")) << help.out;
        for (const std::string& line : lines(help.out)) EXPECT_LE(columns(line), 80u) << line;
    }
    // The indent of the second line follows the name's length in both
    // languages; in English it is the column of the options.
    for (const std::string& environment : {testing_support::englishEnvironment(), std::string("LC_ALL=C.UTF-8")}) {
        std::size_t indents[2];
        for (int i = 0; i < 2; ++i) {
            std::filesystem::path folder = i == 0 ? testing_support::binaryDir() : bin.path;
            std::string name = i == 0 ? "check-project" : "tarinakone-check-project";
            std::vector<std::string> usage = lines(run(environment, name, "--help", folder).out);
            ASSERT_GE(usage.size(), 2u);
            indents[i] = usage[1].find_first_not_of(' ');
            ASSERT_NE(indents[i], std::string::npos);
            EXPECT_TRUE(usage[1].substr(indents[i]).starts_with("[--png ")) << usage[1];
            std::size_t options = usage[0].find("[--json]");
            ASSERT_NE(options, std::string::npos) << usage[0];
            if (environment != "LC_ALL=C.UTF-8") {
                EXPECT_EQ(indents[i], options) << usage[0] << "\n" << usage[1];
            }
        }
        EXPECT_EQ(indents[1] - indents[0], std::string("tarinakone-").size()) << environment;
    }
}

// A wrong argument: "program: what" in English with the argument, then the
// English usage on standard error, exit code 2.
TEST(HelpInEnglish, RefusalsOfTheCommandLineAreEnglish) {
    struct Refusal {
        const char* program;
        const char* arguments;
        const char* firstLine;
    };
    const Refusal refusals[] = {
        {"maker", "-x", "maker: unknown argument: -x"},
        {"maker", "--place 1000", "maker: --place needs a place number 0-999: 1000"},
        {"compile-pascal", "--again", "compile-pascal: --again needs the project's name: --again"},
        {"compile-html", "LUOLA", "compile-html: unknown argument: LUOLA"},
        {"compile-ti85", "LUOLA kolme", "compile-ti85: the count of places is not a number: kolme"},
        {"compile-ti86", "LUOLA", "compile-ti86: the count of places comes after the project's name: LUOLA"},
    };
    for (const std::string& environment : englishEnvironments()) {
        for (const Refusal& refusal : refusals) {
            SCOPED_TRACE(std::string(refusal.program) + " " + refusal.arguments + " in " + environment);
            Answer wrong = run(environment, refusal.program, refusal.arguments);
            EXPECT_EQ(wrong.status, 2);
            EXPECT_EQ(wrong.out, "");
            std::string usage = run(environment, refusal.program, "--help").out;
            EXPECT_EQ(wrong.err, std::string(refusal.firstLine) + "\n\n" + usage);
            EXPECT_EQ(english_output::finnishLeftIn(wrong.err), std::vector<std::string>{});
        }
    }
}

// The manual pages are made from the Finnish --help: a builder who reads
// English (LANGUAGE=en, which comes before LC_ALL in the choice of the
// texts' language) gets the same page as the build's.
TEST(HelpInEnglish, ManualPageIsFinnishWhateverLanguageTheBuilderReads) {
    std::filesystem::path built = testing_support::binaryDir().parent_path() / "man" / "tarinakone-twee.1.gz";
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    testing_support::TempDir dir;
    std::string command = "LANGUAGE=en sh " + shellQuote(testing_support::sourceDir() / "packaging/manual-page") +
                          " " + shellQuote(testing_support::binaryDir() / "twee") + " tarinakone-twee " +
                          shellQuote(built.parent_path() / "locales") + " " +
                          shellQuote(testing_support::sourceDir() / "packaging/changelog") + " page.1.gz";
    ASSERT_EQ(testing_support::runCommand(dir.path, command), 0);
    EXPECT_EQ(readBytes(dir.path / "page.1.gz"), readBytes(built));
}

// The letters a usage names for words are those the programs take, in
// either language: the maker's transition prompt and the compilers'
// questions (their keys' texts of the catalogue, as the programs read them).
TEST(HelpInEnglish, UsagesNameTheKeysThatThePromptsTake) {
    auto oneLine = [](std::string_view text) {
        std::string line(text);
        std::replace(line.begin(), line.end(), '\n', ' ');
        return line;
    };
    struct Language {
        const char* code;
        const char* ends;
        const char* browses;
    };
    for (const Language& language : {Language{"fi", " lopettaa pelin, ", " valitsee paikan selaimesta"},
                                     Language{"en", " ends the game, ", " picks the place from the browser"}}) {
        SCOPED_TRACE(language.code);
        ASSERT_TRUE(useLanguage(language.code));
        std::string maker = oneLine(translate(MakerUsage.usage));
        char end = translatedKey(NC_("siirtymä, näppäin: lopetus (999)", "L"));
        char browse = translatedKey(NC_("siirtymä, näppäin: paluusuoritus, paikka selaimesta", "P"));
        EXPECT_NE(maker.find(std::string("(") + end + language.ends), std::string::npos) << maker;
        EXPECT_NE(maker.find(std::string(", ") + browse + language.browses), std::string::npos) << maker;
        std::string yesNo = std::string(" ") + translatedKey(NC_("kääntäjän kysymys: kyllä", "K")) + "/" +
                            translatedKey(NC_("kääntäjän kysymys: ei", "E")) + " ";
        for (const ProgramUsage* compiler : {&PascalUsage, &BasicUsage, &HtmlUsage})
            EXPECT_NE(oneLine(translate(compiler->usage)).find(yesNo), std::string::npos) << compiler->name;
    }
    useLanguage("fi");
}
