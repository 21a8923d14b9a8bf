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

// The lines that the usage texts share, as plain literals so that each
// text is still one literal, turned into code page 437 whole.
#define TARINAKONE_HELP_LINES \
    "  --help     näyttää tämän ohjeen\n" \
    "  --version  näyttää version\n"

// The desktop compilers: their own first lines and output file name, the
// same questions and keys.
#define TARINAKONE_DESKTOP_USAGE(heading, output) \
    heading \
    "\n" \
    "Kysyy projektin nimen, suurimman paikan numeron ja pelin ulkoasun:\n" \
    "erotinrivin, vierityksen, reunakuvion, komentonäppäimet ja rivien värit.\n" \
    "\n" \
    "Lukee paikkatiedostot NIMI.0 ... NIMI.998 ja kirjoittaa " output ".\n" \
    "\n" \
    TARINAKONE_HELP_LINES \
    "\n" \
    "Näppäimet: vastaukset Enterillä, K/E kyllä tai ei; värieditorista\n" \
    "lähdetään Q:lla. Ctrl-C lopettaa heti.\n"

// compile-ti85 and compile-ti86 differ only in the model's number.
#define TARINAKONE_CALCULATOR_USAGE(model) \
    "Käyttö: compile-ti" model "\n" \
    "Kääntää Tarinakoneen pelin TI-" model "-laskimen ohjelmaksi.\n" \
    "\n" \
    "Kysyy vakiosyötteestä kaksi riviä: projektin nimen ja montako paikkaa\n" \
    "käännetään, esimerkiksi: printf 'LUOLA\\n20\\n' | compile-ti" model "\n" \
    "\n" \
    "Lukee paikkatiedostot NIMI.0, NIMI.1, ... ja kirjoittaa NIMI.txt.\n" \
    "\n" \
    TARINAKONE_HELP_LINES \
    "\n" \
    "Näppäimet: Ctrl-C lopettaa heti, Ctrl-D päättää syötteen.\n"

constexpr std::string_view MakerUsage =
    "Käyttö: maker [--play]\n"
    "Tarinakone: kirjoita oma seikkailupelisi pelaamalla sitä.\n"
    "\n"
    "Maker kysyy projektin nimen (polku saa olla nimen edessä) ja aloittaa\n"
    "paikasta 0. Paikka, jolla ei vielä ole tiedostoa, kirjoitetaan heti:\n"
    "kuvaus, yksi valinta ja minne se vie (L lopettaa pelin, P valitsee paikan\n"
    "selaimesta, muu näppäin ottaa koneen ehdottaman vapaan paikan).\n"
    "\n"
    "Lukee ja kirjoittaa paikkatiedostot NIMI.0 ... NIMI.998.\n"
    "\n"
    "  --play     pelaa peliä paikasta 0 kirjoittamatta yhtään tiedostoa\n"
    TARINAKONE_HELP_LINES
    "\n"
    "Näppäimet: paikassa 1-9 seuraa valintaa ja 0 lisää valinnan (--play: 0\n"
    "seuraa valintaa 10). Selaimessa 4 ja 6 (myös nuolet ja PgUp/PgDn)\n"
    "selaavat, Home vie paikkaan 0 ja Q valitsee. GAME OVER -ruudulla A palaa\n"
    "alkuun ja B lopettaa. Ctrl-C lopettaa heti.\n"_cp;

constexpr std::string_view PascalUsage = TARINAKONE_DESKTOP_USAGE(
    "Käyttö: compile-pascal\n"
    "Kääntää Tarinakoneen pelin Pascal-ohjelmaksi (Turbo Pascal, fpc -Mtp).\n",
    "NIMI.pas") ""_cp;

constexpr std::string_view BasicUsage = TARINAKONE_DESKTOP_USAGE(
    "Käyttö: compile-basic\n"
    "Kääntää Tarinakoneen pelin rivinumeroiduksi BASIC-ohjelmaksi (GW-BASIC,\n"
    "QBasic, PC-BASIC).\n",
    "NIMI.bas") ""_cp;

constexpr std::string_view HtmlUsage = TARINAKONE_DESKTOP_USAGE(
    "Käyttö: compile-html\n"
    "Kääntää Tarinakoneen pelin verkkosivuksi, joka toimii missä tahansa\n"
    "selaimessa ilman verkkoyhteyttä ja pelaa kuten Pascal-ohjelma.\n",
    "NIMI.html") ""_cp;

constexpr std::string_view Ti85Usage = TARINAKONE_CALCULATOR_USAGE("85") ""_cp;
constexpr std::string_view Ti86Usage = TARINAKONE_CALCULATOR_USAGE("86") ""_cp;

#undef TARINAKONE_CALCULATOR_USAGE
#undef TARINAKONE_DESKTOP_USAGE
#undef TARINAKONE_HELP_LINES

std::string_view programName(KitProgram program) {
    switch (program) {
    case KitProgram::Maker: return "maker";
    case KitProgram::CompilePascal: return "compile-pascal";
    case KitProgram::CompileBasic: return "compile-basic";
    case KitProgram::CompileHtml: return "compile-html";
    case KitProgram::CompileTi85: return "compile-ti85";
    case KitProgram::CompileTi86: return "compile-ti86";
    }
    return "tarinakone";
}

std::string_view programUsage(KitProgram program) {
    switch (program) {
    case KitProgram::Maker: return MakerUsage;
    case KitProgram::CompilePascal: return PascalUsage;
    case KitProgram::CompileBasic: return BasicUsage;
    case KitProgram::CompileHtml: return HtmlUsage;
    case KitProgram::CompileTi85: return Ti85Usage;
    case KitProgram::CompileTi86: return Ti86Usage;
    }
    return {};
}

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

}  // namespace

std::string_view kitVersion() { return TARINAKONE_VERSION; }

bool writeOptionText(int fd, std::string_view text) { return writeText(fd, text, utf8Locale()); }

std::optional<int> answerProgramOptions(int argc, const char* const* argv, KitProgram program,
                                        ProgramOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--help") return answer(programUsage(program), utf8Locale());
        if (argument == "--version") {
            NameText version;
            version.assign(programName(program));
            version.append(" (Tarinakone) ");
            version.append(kitVersion());
            version.push('\n');
            return answer(version.view(), false);
        }
        if (argument == "--play" && program == KitProgram::Maker) {
            options.play = true;
            continue;
        }
        bool utf8 = utf8Locale();
        NameText message;
        message.assign(programName(program));
        message.append(": tuntematon argumentti: ");
        writeText(STDERR_FILENO, message.view(), false);
        writeText(STDERR_FILENO, shownArgument(argument, utf8).view(), false);
        writeText(STDERR_FILENO, "\n\n", false);
        writeText(STDERR_FILENO, programUsage(program), utf8);
        return 2;
    }
    return std::nullopt;
}

std::optional<int> answerProgramOptions(int argc, const char* const* argv, KitProgram program) {
    ProgramOptions ignored;
    return answerProgramOptions(argc, argv, program, ignored);
}
