// The command line of the kit's programs. Everything else is asked on
// their screens; the command line only answers --help (the program's short
// usage text in Finnish) and --version (the kit's version), both on
// standard output with exit code 0. Any other argument gets the usage on
// standard error and exit code 2. In none of these cases does the program
// start or write a file. A program may also take --play, and a project name
// (an argument that does not begin with "-") with --place N.
//
// The texts go out as UTF-8 in a UTF-8 locale (piped too), otherwise as
// code page 437 bytes like everything else the kit writes.
#pragma once

#include <optional>
#include <string_view>

#include "common/bounded_text.h"

// The lines of a usage text for the two options answered here, as a plain
// literal so that each program's usage is still one literal, turned into
// code page 437 whole.
#define TARINAKONE_HELP_LINES \
    "  --help     näyttää tämän ohjeen\n" \
    "  --version  näyttää version\n"

// What a program's command line shows of it; each program has its own.
struct ProgramUsage {
    std::string_view name;   // in the --version line and before a wrong argument
    std::string_view usage;  // the --help text, code page 437
    bool takesPlay = false;  // --play is one of its options
    bool takesProject = false;  // a project name, and --place N (0-999)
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
