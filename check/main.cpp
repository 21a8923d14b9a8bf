// check-project [--json] [--dot FILE] [--svg FILE] [--png FILE] PROJECT
//
// Reads the place files of PROJECT (the name as the maker's title screen
// takes it, a path in front allowed) and reports in Finnish what the game
// still lacks and what would break it. Exit code 0: the game is complete
// and clean; 1: the report lists a problem; 2: bad usage, a project with
// no place file at all, or a map that could not be written. A map file
// "-" is standard output, and the report is then left out.
#include <cerrno>
#include <string_view>
#include <unistd.h>

#include "check/map.h"
#include "check/project_check.h"
#include "check/report.h"
#include "common/console.h"
#include "common/cp437.h"
#include "common/fatal_error.h"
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

constexpr std::string_view Usage[] = {
    "Käyttö: check-project [--json] [--dot TIEDOSTO] [--svg TIEDOSTO]"_cp,
    "                     [--png TIEDOSTO] PROJEKTI"_cp,
    "Tarkistaa Tarinakoneen pelin. PROJEKTI on projektin nimi kuten makerin"_cp,
    "alkuruudulla, polku saa olla edessä (esimerkiksi examples/LUOLA)."_cp,
    ""_cp,
    "Raportti kertoo paikat, kirjoittamatta olevat paikat näppäimineen paikasta 0,"_cp,
    "paikat joihin ei pääse, paikat joista ei pääse loppuun, kelvottomat kohteet,"_cp,
    "tiedostot joita maker ei olisi kirjoittanut ja sen, mikä rikkoisi käännetyn"_cp,
    "pelin. Ilman valitsimia mitään tiedostoa ei kirjoiteta."_cp,
    ""_cp,
    "  --json           raportti yhtenä JSON-oliona"_cp,
    "  --dot TIEDOSTO   pelin kartta Graphviz-muodossa (DOT)"_cp,
    "  --svg TIEDOSTO   kartta SVG-kuvana (tarvitsee Graphvizin dot-ohjelman)"_cp,
    "  --png TIEDOSTO   kartta PNG-kuvana (tarvitsee Graphvizin dot-ohjelman)"_cp,
    "                   (TIEDOSTO - on vakiotuloste, eikä raporttia silloin näytetä)"_cp,
    "  --help, -h       näyttää tämän ohjeen"_cp,
    "  --version        näyttää version"_cp,
    ""_cp,
    "Paluuarvo: 0 peli on valmis eikä siinä ole korjattavaa, 1 raportissa on"_cp,
    "huomautuksia, 2 väärä käyttö, projektilla ei ole yhtään paikkatiedostoa tai"_cp,
    "karttaa ei saatu kirjoitetuksi."_cp,
};

void setFileOption(std::string_view name, std::string_view& slot, std::string_view value) {
    if (!slot.empty()) failCheck("valitsin annettu kahdesti: ", name);
    if (value.empty()) failCheck("valitsimelta puuttuu tiedoston nimi: ", name);
    slot = value;
}

void parseArguments() {
    bool optionsEnded = false;
    for (int i = 1; i < argumentCount; ++i) {
        std::string_view arg = arguments[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (options.projectGiven) failCheck("vain yksi projekti kerrallaan: ", arg);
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
        if (slot == nullptr) failCheck("tuntematon valitsin (katso --help): ", arg);
        if (name.size() < arg.size()) {
            setFileOption(name, *slot, arg.substr(name.size() + 1));
        } else {
            if (i + 1 >= argumentCount) failCheck("valitsimelta puuttuu tiedoston nimi: ", name);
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
        if (!utf8Next(utf8, i, cp)) failCheck("projektin nimi ei ole UTF-8-tekstiä: ", utf8);
        int byte = unicodeToCp437(cp);
        if (byte < 32 || byte == 127)
            failCheck("projektin nimessä on merkki, jota makerin alkuruudulle ei voi kirjoittaa: ", utf8);
        project.push(static_cast<char>(byte));
    }
    return project;
}

// --help and --version go out as those of the kit's other programs.
void answer(std::string_view text) {
    if (!writeOptionText(STDOUT_FILENO, text)) fatalIoError(ioErrorCode(errno, IoOperation::ConsoleOutput),
                                                            IoOperation::ConsoleOutput);
}

// The short name, as the usage names the program.
constexpr std::string_view ShortName = "check-project";

// The usage under the name the program was run as; the second line stays
// under the options of the first.
void answerUsage(std::string_view invoked) {
    if (!writeUsageText(STDOUT_FILENO, Usage[0], ShortName, invoked))
        fatalIoError(ioErrorCode(errno, IoOperation::ConsoleOutput), IoOperation::ConsoleOutput);
    answer("\n");
    std::size_t width = 0;  // characters, not bytes
    for (char c : invoked) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    std::string_view rest = Usage[1];
    std::size_t indent = rest.find_first_not_of(' ') + width;
    rest.remove_prefix(rest.find_first_not_of(' '));
    for (std::size_t i = ShortName.size(); i < indent; ++i) answer(" ");
    answer(rest);
    answer("\n");
    for (std::size_t i = 2; i < std::size(Usage); ++i) {
        answer(Usage[i]);
        answer("\n");
    }
}

// The end of a project with no place file at all. An argument that ends in
// a place number (what completion gives for a place file) is most likely
// the project's name with that number after it.
[[noreturn]] void failNoProject(std::string_view argument) {
    BoundedText<8192> detail;
    detail.assign(argument);
    detail.append(" (ei yhtään paikkatiedostoa)");
    std::size_t dot = argument.rfind('.');
    std::string_view number = dot == std::string_view::npos ? std::string_view() : argument.substr(dot + 1);
    bool placeNumber = !number.empty() && number.size() <= 3 &&
                       number.find_first_not_of("0123456789") == std::string_view::npos &&
                       dot > 0 && argument[dot - 1] != '/';
    if (placeNumber) {
        detail.append("; tarkoititko ");
        detail.append(argument.substr(0, dot));
        detail.append("?");
    }
    failCheck("projektia ei ole: ", detail.view());
}

void run() {
    parseArguments();
    NameText invoked = invokedName(argumentCount, arguments, ShortName);
    if (options.help) {
        answerUsage(invoked.view());
        return;
    }
    if (options.version) {
        answer(invoked.view());
        answer(" (Tarinakone) ");
        answer(kitVersion());
        answer("\n");
        return;
    }
    startStreamsConsole();
    if (!options.projectGiven || options.project.empty())
        failCheck("anna projektin nimi (katso --help)");
    Project project = projectName(options.project);
    takeProjectName(project);  // the maker's cut

    PathText dot;
    if ((!options.svg.empty() || !options.png.empty()) && !findDotProgram(dot))
        failCheck("Graphvizin dot-ohjelmaa ei löydy, joten --svg ja --png eivät toimi; asenna graphviz");

    int toStandardOutput = (options.dot == "-") + (options.svg == "-") + (options.png == "-");
    if (toStandardOutput > 1) failCheck("vain yksi kartta kerrallaan vakiotulosteeseen (-)");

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
