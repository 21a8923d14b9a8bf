// twee export PROJECT [FILE]
// twee import FILE PROJECT
//
// Takes a game of the kit to Twine and back: `export` writes a project as
// a story in the Twee 3 format, `import` reads a story in the Twee 3 format
// or the Twine 2 HTML format (an archive or a published story) into the
// place files of a new project. Exit code 0: all went; 1: something was
// left out or changed (listed); 2: bad usage, a file that is no story, or
// a project that already has places.
#include <cerrno>
#include <string_view>
#include <unistd.h>

#include "common/console.h"
#include "common/cp437.h"
#include "common/fatal_error.h"
#include "common/messages.h"
#include "common/program_options.h"
#include "twee/twee_cli.h"
#include "twee/twee_runs.h"

namespace {

int argumentCount;
char** arguments;

constexpr Message Usage = N_(
    "Käyttö: twee export PROJEKTI [TIEDOSTO]\n"
    "        twee import TIEDOSTO PROJEKTI\n"
    "Vie Tarinakoneen pelin Twineen ja tuo Twinen tarinan peliksi. PROJEKTI on\n"
    "projektin nimi kuten makerin alkuruudulla, polku saa olla edessä.\n"
    "\n"
    "  export     kirjoittaa pelin Twee 3 -muodossa (UTF-8) tiedostoon TIEDOSTO,\n"
    "             oletuksena PROJEKTI.twee; - on vakiotuloste. Kohdat ovat Twinen\n"
    "             kartalla kuten pelin kartta (Graphvizin dot-ohjelmalla).\n"
    "  import     lukee Twee 3 -tarinan tai Twine 2 HTML -tarinan (arkisto tai\n"
    "             julkaistu tarina) tiedostosta TIEDOSTO (- on vakiosyöte) ja\n"
    "             kirjoittaa projektin paikat. Projektissa ei saa olla paikkoja.\n"
    "             Luettelee paikka paikalta, mikä jäi pois, lyheni tai korvattiin.\n"
    "  --help     näyttää tämän ohjeen\n"
    "  --version  näyttää version\n"
    "\n"
    "Paluuarvo: 0 kaikki meni mukaan, 1 jotain jäi pois tai muuttui (tuonnin\n"
    "luettelossa, viennissä vakiovirheessä), 2 väärä käyttö, tiedosto ei ole\n"
    "tarina tai projektissa on jo paikkoja.\n");

void run() {
    std::string_view words[3];
    int count = 0;
    bool optionsEnded = false;
    // Named as run, as the kit's other programs name themselves.
    const NameText invoked = invokedName(argumentCount, arguments, "twee");
    for (int i = 1; i < argumentCount; ++i) {
        std::string_view arg = arguments[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            if (!writeUsageText(STDOUT_FILENO, translate(Usage), "twee", invoked.view()))
                fatalIoError(ioErrorCode(errno, IoOperation::ConsoleOutput), IoOperation::ConsoleOutput);
            return;
        }
        if (!optionsEnded && arg == "--version") {
            answerOnStandardOutput(versionLine(invoked.view()).view());
            return;
        }
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') failTwee(TR("tuntematon valitsin (katso --help): "), arg);
        if (count == 3) failTwee(TR("liikaa argumentteja (katso --help): "), arg);
        words[count++] = arg;
    }
    startStreamsConsole();
    if (count == 0) failTwee(TR("anna komento export tai import (katso --help)"));
    if (words[0] == "export") {
        if (count < 2) failTwee(TR("anna vietävän projektin nimi (katso --help)"));
        runExport(words[1], count == 3 ? words[2] : std::string_view(), count == 3);
    } else if (words[0] == "import") {
        if (count < 3) failTwee(TR("anna tuotava tiedosto ja projektin nimi (katso --help)"));
        runImport(words[1], words[2]);
    } else {
        failTwee(TR("tuntematon komento (katso --help): "), words[0]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    argumentCount = argc;
    arguments = argv;
    return runProgram(run);
}
