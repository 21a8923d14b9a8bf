/*
 * Reads a program's command line: it answers help, version and wrong arguments itself, and
 * otherwise leaves the parsed values in ProgramOptions for the caller. answerProgramOptions drives
 * this and returns an exit code as soon as one argument settles the run. Usage and option texts go
 * out through writeText, which chooses between UTF-8, plain bytes and the locale's glyphs.
 * Functions that need the user's character set switch LC_CTYPE for a moment and leave it at "C".
 * The error line and the PATH search stand on their own.
 */
#include "common/program_options.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "common/bounded_text.h"
#include "common/console.h"
#include "common/cp437.h"
#include "common/fatal_error.h"
#include "common/messages.h"
#include "common/number_word.h"
#include "common/streams.h"
#include "common/utf8.h"

#ifndef TARINAKONE_VERSION
#error "TARINAKONE_VERSION comes from the project version in CMake"
#endif

namespace {

// Takes the environment's locale just long enough to ask for its character set, then sets LC_CTYPE
// to "C", whatever it was before.
bool utf8Locale() {
    std::setlocale(LC_CTYPE, "");
    bool utf8 = isUtf8Locale();
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

// Code page 437 text to `fd`, each byte above 127 as the UTF-8 of its glyph
// when `utf8`; false (errno set) when the write fails. Outside a UTF-8
// locale the bytes go as they are, except on a terminal: there a byte
// above 127 (0x80-0x9F are C1 control bytes to a terminal) shows as its
// glyph in the locale's own character set, or "?".
bool writeText(int fd, std::string_view text, bool utf8) {
    bool terminal = !utf8 && isatty(fd) != 0;
    // localGlyphBytes converts by the current LC_CTYPE, so the user's locale must be in force for
    // the whole loop.
    if (terminal) std::setlocale(LC_CTYPE, "");
    char out[512];
    std::size_t length = 0;
    bool written = true;
    for (char c : text) {
        // Seven bytes are the most a local glyph takes. The buffer is therefore written out from
        // length 506 on, since 506 + 7 is more than 512.
        if (length + 7 > sizeof out) {
            written = writeWhole(fd, std::string_view(out, length));
            if (!written) break;
            length = 0;
        }
        auto byte = static_cast<unsigned char>(c);
        if (utf8 && byte >= 0x80) length += cp437GlyphUtf8(byte, out + length);
        else if (terminal && byte >= 0x80) length += localGlyphBytes(byte, out + length);
        else out[length++] = c;
    }
    if (terminal) {
        // setlocale may change errno, and the callers turn errno into an exit code.
        int error = errno;  // of a failed write
        std::setlocale(LC_CTYPE, "C");
        errno = error;
    }
    // After a failed write the rest of the buffer is dropped, so errno still tells of that first
    // failure.
    return written && writeWhole(fd, std::string_view(out, length));
}

// --help and --version: the exit code once the text is out.
int answer(std::string_view text, bool utf8) {
    if (writeText(STDOUT_FILENO, text, utf8)) return 0;
    return ioErrorCode(errno, IoOperation::ConsoleOutput);
}

// A character of a name that goes on around a program's name: a word
// with the name in it is another word.
bool nameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

namespace {

// `argument` as shownArgument shows it, appended to `shown`.
template <std::size_t N>
void appendShown(BoundedText<N>& shown, std::string_view argument, bool utf8) {
    for (std::size_t i = 0; i < argument.size();) {
        std::size_t start = i;
        char32_t cp = static_cast<unsigned char>(argument[i]);
        // Outside a UTF-8 locale each byte is a character of its own, and one from 0x80 up counts
        // as broken.
        bool whole = utf8 ? utf8Next(argument, i, cp) : (++i, cp < 0x80);
        // A broken sequence uses up only its first byte. The next round starts right behind it, so
        // a good character that follows is still found.
        if (!whole) i = start + 1;
        if (whole && shownAsIs(cp)) shown.append(argument.substr(start, i - start));
        else shown.push('?');
    }
}

}  // namespace

NameText shownArgument(std::string_view argument, bool utf8) {
    NameText shown;
    appendShown(shown, argument, utf8);
    return shown;
}

NameText invokedName(int argc, const char* const* argv, std::string_view name) {
    std::string_view invoked = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    invoked.remove_prefix(invoked.rfind('/') + 1);  // npos + 1 is 0
    // Stands in for a missing or empty argv[0], and for one that ends in "/".
    if (invoked.empty()) invoked = name;
    return shownArgument(invoked, utf8Locale());
}

bool writeUsageText(int fd, std::string_view text, std::string_view name, std::string_view invoked) {
    bool utf8 = utf8Locale();
    std::size_t from = 0;
    // `from` is the first character not yet written. A hit that is passed over leaves it alone, so
    // that text goes out with the next piece.
    for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        std::size_t end = at + name.size();
        // The point and the slash count only in front of the name. For the name "maker",
        // "x/maker", ".maker" and "maker-x" stay as they are, but "maker." at the end of a
        // sentence is replaced.
        bool word = (at == 0 || (!nameCharacter(text[at - 1]) && text[at - 1] != '.' && text[at - 1] != '/')) &&
                    (end == text.size() || !nameCharacter(text[end]));
        if (!word) continue;
        if (!writeText(fd, text.substr(from, at - from), utf8) || !writeText(fd, invoked, false)) return false;
        from = end;
    }
    return writeText(fd, text.substr(from), utf8);
}

namespace {

// --help: the exit code once the usage is out.
int answerUsage(const ProgramUsage& program, std::string_view invoked) {
    if (writeUsageText(STDOUT_FILENO, translate(program.usage), program.name, invoked)) return 0;
    return ioErrorCode(errno, IoOperation::ConsoleOutput);
}

// "<program>: <what>" and the argument as shown, then the usage, on
// standard error: exit code 2.
int refuse(const ProgramUsage& program, std::string_view invoked, std::string_view what, std::string_view argument) {
    bool utf8 = utf8Locale();
    NameText message;
    message.assign(invoked);
    message.append(": ");
    message.append(what);
    writeText(STDERR_FILENO, message.view(), utf8);
    writeText(STDERR_FILENO, shownArgument(argument, utf8).view(), false);
    writeText(STDERR_FILENO, "\n\n", false);
    writeUsageText(STDERR_FILENO, translate(program.usage), program.name, invoked);
    // The results of the writes are not looked at: the code is 2 even when standard error takes
    // nothing.
    return 2;
}

// A project name given as an argument, as code page 437 text; false when
// it is not UTF-8 or holds a character that cannot be typed.
bool projectFromArgument(std::string_view argument, NameText& project) {
    project.clear();
    for (std::size_t i = 0; i < argument.size();) {
        char32_t cp = 0;
        if (!utf8Next(argument, i, cp)) return false;
        int byte = unicodeToCp437(cp);
        // The room is checked before the push, so a name that is too long is refused, not cut
        // short.
        if (byte < 32 || byte == 127 || project.size() == project.capacity) return false;
        project.push(static_cast<char>(byte));
    }
    return true;
}

// A place number 0-999 in decimal digits.
int placeArgument(std::string_view argument) {
    // Three digits bound the value at 999, so no range test is needed; "007" gives 7. The result
    // -1 can't be mistaken for a place.
    if (argument.empty() || argument.size() > 3) return -1;
    int value = 0;
    for (char c : argument) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string_view kitVersion() { return TARINAKONE_VERSION; }

bool writeOptionText(int fd, std::string_view text) { return writeText(fd, text, utf8Locale()); }

NameText versionLine(std::string_view invoked) {
    NameText version;
    version.assign(invoked);
    version.append(" (Tarinakone) ");
    version.append(kitVersion());
    version.push('\n');
    return version;
}

void answerOnStandardOutput(std::string_view text) {
    if (!writeOptionText(STDOUT_FILENO, text))
        fatalIoError(ioErrorCode(errno, IoOperation::ConsoleOutput), IoOperation::ConsoleOutput);
}

// Arguments are taken from left to right, and the first that answers or is wrong ends the run:
// "--help" behind a wrong argument gets the refusal. When a code is returned, `options` may
// already hold the values of earlier arguments.
std::optional<int> answerProgramOptions(int argc, const char* const* argv, const ProgramUsage& program,
                                        ProgramOptions& options) {
    NameText invoked = invokedName(argc, argv, program.name);
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") return answerUsage(program, invoked.view());
        if (argument == "--version") return answer(versionLine(invoked.view()).view(), false);
        // An option that the program does not take fails the later tests too, because of its "-",
        // and ends in a refusal.
        if (argument == "--play" && program.takesPlay) {
            options.play = true;
            continue;
        }
        if (argument == "--place" && program.takesProject) {
            // With nothing after --place the number is an empty text, which placeArgument turns
            // down.
            std::string_view number = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
            options.place = placeArgument(number);
            if (options.place < 0) return refuse(program, invoked.view(), TR("--place vaatii paikan numeron 0-999: "), number);
            // Steps over the number, which would otherwise be read as the next argument. When
            // --place is repeated, the last one counts.
            ++i;
            continue;
        }
        if (argument == "--again" && program.takesAgain) {
            options.again = true;
            continue;
        }
        // The argument right after the project is the count, even with a "-" in front: "-5" is
        // accepted here. --help and --version are tested earlier and still answer in this
        // position.
        if (program.takesCount && options.projectGiven && !options.countGiven) {
            if (!plainDecimal(argument, options.count))
                return refuse(program, invoked.view(), TR("paikkojen määrä ei ole luku: "), argument);
            options.countGiven = true;
            continue;
        }
        // For a program that takes only --again, the name must come after it: "--again NAME"
        // passes, "NAME --again" is refused at NAME.
        bool takesName = program.takesProject || (program.takesAgain && options.again) || program.takesCount;
        if (takesName && !options.projectGiven && !argument.empty() && argument[0] != '-') {
            if (!projectFromArgument(argument, options.project)) return refuse(program, invoked.view(), TR("tuntematon argumentti: "), argument);
            options.projectGiven = true;
            continue;
        }
        return refuse(program, invoked.view(), TR("tuntematon argumentti: "), argument);
    }
    // Also refuses a name without --again, which can get this far when the program takes a project
    // by other means.
    if (program.takesAgain && options.again != options.projectGiven)
        return refuse(program, invoked.view(), TR("--again vaatii projektin nimen: "), "--again");
    // A given project means that argc is at least 2, so the last argument exists.
    if (program.takesCount && options.projectGiven && !options.countGiven)
        return refuse(program, invoked.view(), TR("projektin nimen jälkeen tulee paikkojen määrä: "), argv[argc - 1]);
    return std::nullopt;
}

std::optional<int> answerProgramOptions(int argc, const char* const* argv, const ProgramUsage& program) {
    ProgramOptions ignored;
    return answerProgramOptions(argc, argv, program, ignored);
}

void writeCommandError(std::string_view program, std::string_view message, std::string_view detail) {
    BoundedText<8191> text;  // the line end always has room
    text.append(program);
    text.append(": ");
    appendCp437AsUtf8(text, message);
    // The detail is read as UTF-8 in any locale, because the whole line goes out as UTF-8 bytes
    // without a further conversion.
    appendShown(text, detail, true);
    text.cut(text.capacity - 1);
    text.push('\n');
    writeWhole(STDERR_FILENO, text.view());
}

bool findOnPath(std::string_view name, CommandPath& path) {
    const char* variable = std::getenv("PATH");
    std::string_view dirs = variable != nullptr ? variable : "/usr/bin:/bin";
    for (;;) {
        std::size_t colon = dirs.find(':');
        // With no colon left, substr takes the rest, so the last directory needs no case of its
        // own.
        std::string_view dir = dirs.substr(0, colon);
        // An empty entry (a leading, trailing or doubled colon, or an empty PATH) means the
        // current directory, as in a shell.
        path.assign(dir.empty() ? std::string_view(".") : dir);
        path.push('/');
        path.append(name);
        // A path that fills the buffer leaves no byte for the NUL, so that directory is passed
        // over.
        if (path.length < path.capacity) {
            path.chars[path.length] = '\0';
            struct stat info;
            // access alone would also accept a directory that may be searched, hence the test for
            // a regular file.
            if (stat(path.chars, &info) == 0 && S_ISREG(info.st_mode) && access(path.chars, X_OK) == 0) return true;
        }
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}
