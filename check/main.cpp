// check-project [--json] [--dot FILE] [--svg FILE] [--png FILE] PROJECT
//
// Reads the place files of PROJECT (the name as the maker's title screen
// takes it, a path in front allowed) and reports in the reader's language
// what the game still lacks and what would break it. Exit code 0: the
// game is complete and clean; 1: the report lists a problem; 2: bad usage,
// a project with no place file at all, or a map that could not be
// written. A map file "-" is standard output, and the report is then left
// out.
#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unistd.h>

#include "check/map.h"
#include "check/project_check.h"
#include "check/report.h"
#include "common/console.h"
#include "common/cp437.h"
#include "common/fatal_error.h"
#include "common/messages.h"
#include "common/program_options.h"
#include "common/utf8.h"

namespace {

int argumentCount;
char** arguments;

struct Options {
    bool json = false;
    bool help = false;
    bool version = false;
    std::string_view dot, svg, png;
    std::string_view project;
    bool projectGiven = false;
};

Options options;

// The one check of the run: the whole project and its findings, several MB,
// in static storage.
ProjectCheck check;

// The usage, one text; its second line goes under the options of the first.
constexpr Message Usage = N_(
    "Käyttö: check-project [--json] [--dot TIEDOSTO] [--svg TIEDOSTO]\n"
    "                     [--png TIEDOSTO] PROJEKTI\n"
    "Tarkistaa Tarinakoneen pelin. PROJEKTI on projektin nimi kuten makerin\n"
    "alkuruudulla, polku saa olla edessä (esimerkiksi examples/LUOLA).\n"
    "\n"
    "Raportti kertoo paikat, kirjoittamatta olevat paikat näppäimineen paikasta 0,\n"
    "paikat joihin ei pääse, paikat joista ei pääse loppuun, kelvottomat kohteet,\n"
    "tiedostot joita maker ei olisi kirjoittanut ja sen, mikä rikkoisi käännetyn\n"
    "pelin. Ilman valitsimia mitään tiedostoa ei kirjoiteta.\n"
    "\n"
    "  --json           raportti yhtenä JSON-oliona\n"
    "  --dot TIEDOSTO   pelin kartta Graphviz-muodossa (DOT)\n"
    "  --svg TIEDOSTO   kartta SVG-kuvana (tarvitsee Graphvizin dot-ohjelman)\n"
    "  --png TIEDOSTO   kartta PNG-kuvana (tarvitsee Graphvizin dot-ohjelman)\n"
    "                   (TIEDOSTO - on vakiotuloste, eikä raporttia silloin näytetä)\n"
    "  --help, -h       näyttää tämän ohjeen\n"
    "  --version        näyttää version\n"
    "\n"
    "Paluuarvo: 0 peli on valmis eikä siinä ole korjattavaa, 1 raportissa on\n"
    "huomautuksia, 2 väärä käyttö, projektilla ei ole yhtään paikkatiedostoa tai\n"
    "karttaa ei saatu kirjoitetuksi.\n");

void setFileOption(std::string_view name, std::string_view& slot, std::string_view value) {
    if (!slot.empty()) failCheck(TR("valitsin annettu kahdesti: "), name);
    if (value.empty()) failCheck(TR("valitsimelta puuttuu tiedoston nimi: "), name);
    slot = value;
}

void parseArguments() {
    bool optionsEnded = false;
    for (int i = 1; i < argumentCount; ++i) {
        std::string_view arg = arguments[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (options.projectGiven) failCheck(TR("vain yksi projekti kerrallaan: "), arg);
            options.project = arg;
            options.projectGiven = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        if (arg == "--json") {
            options.json = true;
            continue;
        }
        std::string_view name = arg.substr(0, arg.find('='));
        std::string_view* slot = name == "--dot" ? &options.dot
                                 : name == "--svg" ? &options.svg
                                 : name == "--png" ? &options.png
                                                   : nullptr;
        if (slot == nullptr) failCheck(TR("tuntematon valitsin (katso --help): "), arg);
        if (name.size() < arg.size()) {
            setFileOption(name, *slot, arg.substr(name.size() + 1));
        } else {
            if (i + 1 >= argumentCount) failCheck(TR("valitsimelta puuttuu tiedoston nimi: "), name);
            setFileOption(name, *slot, arguments[++i]);
        }
    }
}

// The project as the maker would have it: what was typed on a UTF-8
// terminal, turned into code page 437 bytes.
Project projectName(std::string_view utf8) {
    Project project;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        if (!utf8Next(utf8, i, cp)) failCheck(TR("projektin nimi ei ole UTF-8-tekstiä: "), utf8);
        int byte = unicodeToCp437(cp);
        if (byte < 32 || byte == 127)
            failCheck(TR("projektin nimessä on merkki, jota makerin alkuruudulle ei voi kirjoittaa: "), utf8);
        project.push(static_cast<char>(byte));
    }
    return project;
}

// --help and --version go out as those of the kit's other programs.
void answer(std::string_view text) { answerOnStandardOutput(text); }

// The short name, as the usage names the program.
constexpr std::string_view ShortName = "check-project";

// The usage under the name the program was run as; the second line stays
// under the options of the first.
void answerUsage(std::string_view invoked) {
    std::string_view text = translate(Usage);
    std::string_view first = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(text.size(), first.size() + 1));
    if (!writeUsageText(STDOUT_FILENO, first, ShortName, invoked))
        fatalIoError(ioErrorCode(errno, IoOperation::ConsoleOutput), IoOperation::ConsoleOutput);
    answer("\n");
    std::size_t width = 0;  // characters, not bytes
    for (char c : invoked) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    std::string_view second = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(text.size(), second.size() + 1));
    std::size_t blanks = std::min(second.find_first_not_of(' '), second.size());
    std::size_t indent = blanks + width;
    second.remove_prefix(blanks);
    for (std::size_t i = ShortName.size(); i < indent; ++i) answer(" ");
    answer(second);
    answer("\n");
    answer(text);
}

// The end of a project with no place file at all. An argument that ends in
// a place number (what completion gives for a place file) is most likely
// the project's name with that number after it.
[[noreturn]] void failNoProject(std::string_view argument) {
    BoundedText<8192> detail;
    detail.assign(argument);
    appendCp437AsUtf8(detail, TR(" (ei yhtään paikkatiedostoa)"));
    std::size_t dot = argument.rfind('.');
    std::string_view number = dot == std::string_view::npos ? std::string_view() : argument.substr(dot + 1);
    bool placeNumber = !number.empty() && number.size() <= 3 &&
                       number.find_first_not_of("0123456789") == std::string_view::npos &&
                       dot > 0 && argument[dot - 1] != '/';
    if (placeNumber) {
        BoundedText<256> question;  // UTF-8
        appendCp437AsUtf8(question, TR("; tarkoititko %1?"));
        appendFormatted(detail, question.view(), {argument.substr(0, dot)});
    }
    failCheck(TR("projektia ei ole: "), detail.view());
}

void run() {
    parseArguments();
    NameText invoked = invokedName(argumentCount, arguments, ShortName);
    if (options.help) {
        answerUsage(invoked.view());
        return;
    }
    if (options.version) {
        answer(versionLine(invoked.view()).view());
        return;
    }
    startStreamsConsole();
    if (!options.projectGiven || options.project.empty())
        failCheck(TR("anna projektin nimi (katso --help)"));
    Project project = projectName(options.project);
    takeProjectName(project);  // the maker's cut

    PathText dot;
    if ((!options.svg.empty() || !options.png.empty()) && !findDotProgram(dot))
        failCheck(TR("Graphvizin dot-ohjelmaa ei löydy, joten --svg ja --png eivät toimi; asenna graphviz"));

    int toStandardOutput = (options.dot == "-") + (options.svg == "-") + (options.png == "-");
    if (toStandardOutput > 1) failCheck(TR("vain yksi kartta kerrallaan vakiotulosteeseen (-)"));

    checkProject(check, project);
    if (placeCount(check) == 0) failNoProject(options.project);
    if (toStandardOutput == 0) {
        if (options.json) writeJsonReport(check);
        else writeReport(check);
    }

    if (!options.dot.empty()) writeMapFile(check, options.dot);
    if (!options.svg.empty()) renderMap(check, dot, "svg", options.svg);
    if (!options.png.empty()) renderMap(check, dot, "png", options.png);
    if (problemsFound(check)) endProgram(1);
}

}  // namespace

int main(int argc, char** argv) {
    argumentCount = argc;
    arguments = argv;
    return runProgram(run);
}
