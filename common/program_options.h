// The command line of the kit's programs. Everything else is asked on
// their screens; the command line only answers --help or -h (the program's
// short usage text, in the reader's language) and --version (the kit's
// version), both on standard output with exit code 0. Any other argument
// gets the usage on standard error and exit code 2. In none of these cases
// does the program start or write a file. A program may also take --play, and a project name
// (an argument that does not begin with "-") with --place N.
//
// A program names itself by the name it was run as (the last part of
// argv[0]: "tarinakone-maker" once installed): in its --version line,
// before a wrong argument, and wherever its usage text names it.
//
// The texts go out as UTF-8 in a UTF-8 locale (piped too), otherwise as
// code page 437 bytes like everything else the kit writes; but never a C1
// control byte to a terminal: there, outside a UTF-8 locale, a letter
// shows as the locale's own character or "?".
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "common/bounded_text.h"
#include "common/cp437.h"
#include "common/messages.h"

// What a program's command line shows of it; each program has its own.
struct ProgramUsage {
    std::string_view name;   // its short name, as the usage text names it; also argv[0]'s stand-in
    // The --help text, one whole text (N_), translated when it is shown.
    // Each program's text names the two options answered here:
    //   "  --help     näyttää tämän ohjeen\n  --version  näyttää version\n"
    Message usage;
    bool takesPlay = false;  // --play is one of its options
    bool takesProject = false;  // a project name, and --place N (0-999)
    bool takesAgain = false;    // --again PROJECT
    bool takesCount = false;    // PROJECT COUNT, both or neither
};

struct ProgramOptions {
    bool play = false;  // --play, for a program that takes it
    // The project name, as the program's screens take a typed one: the
    // argument's UTF-8 as code page 437. An argument that is not UTF-8 or
    // holds a control character or one that code page 437 lacks is refused
    // (exit code 2), and so is a second name.
    bool projectGiven = false;
    NameText project;
    int place = -1;  // --place N: 0-999; -1 when not given
    bool again = false;  // --again, with the project given
    // With takesCount: the count after the project, decimal digits with an
    // optional "-" (up to 9 digits); given with the project or not at all.
    bool countGiven = false;
    long count = 0;
};

// The exit code when the arguments answer themselves (--help, --version, a
// wrong argument); nullopt when the program is to run, with `options` set.
std::optional<int> answerProgramOptions(int argc, const char* const* argv, const ProgramUsage& program,
                                        ProgramOptions& options);
// For the programs that take no option of their own.
std::optional<int> answerProgramOptions(int argc, const char* const* argv, const ProgramUsage& program);

// The kit's version, one for all its programs (the project version in CMake).
std::string_view kitVersion();

// Code page 437 text on `fd` as the texts above go out: UTF-8 in a UTF-8
// locale, otherwise the bytes as they are. False (errno set) when the write
// fails.
bool writeOptionText(int fd, std::string_view text);

// A text from the command line or the file system as it may be shown on a
// terminal: printable ASCII, and in a UTF-8 locale whole UTF-8 characters
// from U+00A0 up. A control character (C0, DEL, C1) shows as one "?", and
// so does each byte of broken UTF-8 or, outside a UTF-8 locale, each byte
// above 127.
NameText shownArgument(std::string_view argument, bool utf8);

// The name the program was run as, shown as an argument is: the last part
// of argv[0], or `name` where that is empty.
NameText invokedName(int argc, const char* const* argv, std::string_view name);

// A usage text (code page 437) on `fd` as writeOptionText writes it, with
// each word `name` in it written as `invoked` (shown text, as it is).
// False (errno set) when the write fails.
bool writeUsageText(int fd, std::string_view text, std::string_view name, std::string_view invoked);

// ---- What the command-line programs share (check-project, twee) ---------------

// The --version line of the program run as `invoked`:
// "NAME (Tarinakone) VERSION" and a line end.
NameText versionLine(std::string_view invoked);

// Text of --help or --version on standard output as writeOptionText
// writes it; a failed write ends the run with the output's runtime error.
void answerOnStandardOutput(std::string_view text);

// A path as the command line and the system give it, with room for a NUL.
using CommandPath = BoundedText<4096>;

// "program: message detail" and a line end on standard error, in UTF-8:
// the message is the kit's text in code page 437 (a translated one), the
// detail UTF-8 from the command line or a file, with every control
// character, C1 included, and each byte of broken UTF-8 as "?". Never fails.
void writeCommandError(std::string_view program, std::string_view message, std::string_view detail);

// The program `name` as a shell finds it on PATH (/usr/bin:/bin without
// one): the first regular file of that name that may be run, in `path`
// with a NUL after it; false when there is none.
bool findOnPath(std::string_view name, CommandPath& path);
