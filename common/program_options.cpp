#include "common/program_options.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <unistd.h>

#include "common/bounded_text.h"
#include "common/cp437.h"
#include "common/fatal_error.h"
#include "common/streams.h"
#include "common/utf8.h"

#ifndef TARINAKONE_VERSION
#error "TARINAKONE_VERSION comes from the project version in CMake"
#endif

namespace {

bool utf8Locale() {
    std::setlocale(LC_CTYPE, "");
    bool utf8 = isUtf8Locale();
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

// Code page 437 text to `fd`, each byte above 127 as the UTF-8 of its glyph
// when `utf8`; false (errno set) when the write fails.
bool writeText(int fd, std::string_view text, bool utf8) {
    char out[512];
    std::size_t length = 0;
    for (char c : text) {
        if (length + 3 > sizeof out) {
            if (!writeWhole(fd, std::string_view(out, length))) return false;
            length = 0;
        }
        auto byte = static_cast<unsigned char>(c);
        if (utf8 && byte >= 0x80) length += cp437GlyphUtf8(byte, out + length);
        else out[length++] = c;
    }
    return writeWhole(fd, std::string_view(out, length));
}

// An argument as it may be shown on a terminal: printable ASCII, and in a
// UTF-8 locale whole UTF-8 characters from U+00A0 up. A control character
// (C0, DEL, C1) shows as one "?", and so does each byte of broken UTF-8 or,
// outside a UTF-8 locale, each byte above 127.
NameText shownArgument(std::string_view argument, bool utf8) {
    NameText shown;
    for (std::size_t i = 0; i < argument.size();) {
        std::size_t start = i;
        char32_t cp = static_cast<unsigned char>(argument[i]);
        bool whole = utf8 ? utf8Next(argument, i, cp) : (++i, cp < 0x80);
        if (!whole) i = start + 1;
        bool printable = whole && ((cp >= 0x20 && cp < 0x7F) || cp >= 0xA0);
        if (printable) shown.append(argument.substr(start, i - start));
        else shown.push('?');
    }
    return shown;
}

// --help and --version: the exit code once the text is out.
int answer(std::string_view text, bool utf8) {
    if (writeText(STDOUT_FILENO, text, utf8)) return 0;
    return ioErrorCode(errno, IoOperation::ConsoleOutput);
}

// "<program>: <what>" and the argument as shown, then the usage, on
// standard error: exit code 2.
int refuse(const ProgramUsage& program, std::string_view what, std::string_view argument) {
    bool utf8 = utf8Locale();
    NameText message;
    message.assign(program.name);
    message.append(": ");
    message.append(what);
    writeText(STDERR_FILENO, message.view(), utf8);
    writeText(STDERR_FILENO, shownArgument(argument, utf8).view(), false);
    writeText(STDERR_FILENO, "\n\n", false);
    writeText(STDERR_FILENO, program.usage, utf8);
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
        if (byte < 32 || byte == 127 || project.size() == project.capacity) return false;
        project.push(static_cast<char>(byte));
    }
    return true;
}

// A place number 0-999 in decimal digits.
int placeArgument(std::string_view argument) {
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

std::optional<int> answerProgramOptions(int argc, const char* const* argv, const ProgramUsage& program,
                                        ProgramOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help") return answer(program.usage, utf8Locale());
        if (argument == "--version") {
            NameText version;
            version.assign(program.name);
            version.append(" (Tarinakone) ");
            version.append(kitVersion());
            version.push('\n');
            return answer(version.view(), false);
        }
        if (argument == "--play" && program.takesPlay) {
            options.play = true;
            continue;
        }
        if (argument == "--place" && program.takesProject) {
            std::string_view number = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
            options.place = placeArgument(number);
            if (options.place < 0) return refuse(program, "--place vaatii paikan numeron 0-999: ", number);
            ++i;
            continue;
        }
        if (program.takesProject && !options.projectGiven && !argument.empty() && argument[0] != '-') {
            if (!projectFromArgument(argument, options.project)) return refuse(program, "tuntematon argumentti: ", argument);
            options.projectGiven = true;
            continue;
        }
        return refuse(program, "tuntematon argumentti: ", argument);
    }
    return std::nullopt;
}

std::optional<int> answerProgramOptions(int argc, const char* const* argv, const ProgramUsage& program) {
    ProgramOptions ignored;
    return answerProgramOptions(argc, argv, program, ignored);
}
