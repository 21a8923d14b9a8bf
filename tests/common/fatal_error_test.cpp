/*
 * Feeds a table of failures to fatalExplanation and compares the whole line it returns. The code
 * chooses the words, and for code 5 the operation decides between reading and writing. The error
 * number adds the system's own text in brackets. Names and expected lines are written in UTF-8 and
 * pass through cp437 before the call and the comparison.
 */
#include "common/fatal_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/test_files.h"

using testing_support::cp437;

namespace {

TEST(FatalExplanation, NamesTheFileAndTheCauseInWords) {
    struct Case {
        const char* file;
        int code;
        // Console operations put the name of the standard stream in place of the file, even when a
        // file is given.
        IoOperation where;
        // An errno value; with 0 the line ends without brackets.
        int error;
        const char* expected;  // UTF-8, without the CR LF
    } cases[] = {
        {"PELI/LUOLA.0", 5, IoOperation::OpenWrite, EACCES, "maker: PELI/LUOLA.0: ei voi kirjoittaa (Permission denied)"},
        {"PELI/LUOLA.0", 5, IoOperation::OpenRead, EACCES, "maker: PELI/LUOLA.0: ei voi lukea (Permission denied)"},
        {"LUOLA.3", 2, IoOperation::OpenRead, ENOENT, "maker: LUOLA.3: tiedostoa ei ole (No such file or directory)"},
        {"PELI/LUOLA.0", 3, IoOperation::OpenWrite, ENOTDIR, "maker: PELI/LUOLA.0: polkua ei ole (Not a directory)"},
        {"LUOLA.pas", 101, IoOperation::WriteFile, ENOSPC, "maker: LUOLA.pas: levy on täynnä (No space left on device)"},
        {"LUOLA.pas", 160, IoOperation::CloseFile, EIO,
         "maker: LUOLA.pas: laitteelle ei voi kirjoittaa (Input/output error)"},
        {"LUOLA.1", 4, IoOperation::OpenRead, EMFILE, "maker: LUOLA.1: liian monta tiedostoa auki (Too many open files)"},
        {"", 5, IoOperation::OpenRead, 0, "maker: ei voi lukea"},
        // The console's own operations name no file.
        {"LUOLA.0", 106, IoOperation::NumberInput, 0, "maker: vakiosyöte: luku ei kelpaa"},
        {"LUOLA.0", 100, IoOperation::ConsoleInput, 0, "maker: vakiosyöte: syöte loppui kesken"},
        {"LUOLA.0", 160, IoOperation::ConsoleOutput, EPIPE, "maker: vakiotuloste: laitteelle ei voi kirjoittaa (Broken pipe)"},
        // Control bytes of a name never reach the terminal.
        {"X\033]0;T\007.0", 5, IoOperation::OpenWrite, 0, "maker: X?]0;T?.0: ei voi kirjoittaa"},
    };
    for (const Case& c : cases) {
        auto text = fatalExplanation("maker", cp437(c.file), c.code, c.where, c.error);
        // The CR LF is part of the returned text, so it is added here once for all cases.
        EXPECT_EQ(std::string(text.view()), cp437(c.expected) + "\r\n") << c.expected;
    }
}

}  // namespace
