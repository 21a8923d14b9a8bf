#include "check/map.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "check/project_check.h"
#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "common/program_options.h"
#include "common/streams.h"
#include "common/text_file.h"
#include "common/utf8.h"
#include "game/game_rules.h"
#include "game/place_text.h"

extern char** environ;

namespace {

constexpr std::size_t ShownTextLength = 40;  // of a first line or a choice on the map


// ---- Map files ----------------------------------------------------------------
// A map file is written by the kit's one writer (common/text_file.h,
// openReplacePath) under every rule of the kit's files: whole or not at
// all, never over a file the user may not write, with the old file's
// permissions, a link kept, a device or a pipe written in place without
// blocking. Its failures end check-project with exit code 2 and the reason
// on standard error.

std::string_view mapName;  // the map file as the command line names it
TextFile mapFile;          // the map file being written
TextFile dotInput;         // the DOT text on its way into dot's pipe
pid_t dotChild = -1;
volatile std::sig_atomic_t stopSignal = 0;  // the signal that ends a render (Ctrl-C), 0 while none

void onStopSignal(int signal) { stopSignal = signal; }

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The signals that end a render are caught while dot runs, without
// restarting the wait for dot, so that dot and the picture's file go with
// check-project.
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int signal : StopSignals) sigaction(signal, &action, nullptr);
}

void releaseStopSignals() {
    for (int signal : StopSignals) std::signal(signal, SIG_DFL);
}

// A render ended by a signal: dot is ended, the picture's temporary file
// dropped (the old file stays as it was), and check-project ends by the
// same signal, as it would have without the render.
[[noreturn]] void stopRender() {
    int signal = stopSignal;
    if (dotChild > 0) {
        kill(dotChild, SIGTERM);
        while (waitpid(dotChild, nullptr, 0) < 0 && errno == EINTR) {
        }
        dotChild = -1;
    }
    discardFile(mapFile);
    releaseStopSignals();
    raise(signal);
    endProgram(128 + signal);
}

// The map file as a message shows it: whole, unless it is far longer than
// any name the system takes.
std::string_view shownMapName() {
    constexpr std::size_t Shown = PathLimit + 100;
    if (mapName.size() <= Shown) return mapName;
    std::size_t cut = Shown;
    while (cut > 0 && (static_cast<unsigned char>(mapName[cut]) & 0xC0) == 0x80) --cut;  // a whole UTF-8 character
    return mapName.substr(0, cut);
}

// The failure of the map file (the writer has dropped what it wrote).
[[noreturn]] void mapFileFailed(int error) {
    releaseStopSignals();
    BoundedText<PathLimit + 400> detail;
    detail.assign(shownMapName());
    if (detail.size() < mapName.size()) detail.append("…");
    detail.append(" (");
    detail.append(std::strerror(error));
    detail.append(")");
    failCheck(TR("tiedostoa ei voi kirjoittaa: "), detail.view());
}

// The map file's failure, if it has one: the writer keeps it in the record
// and drops what it wrote.
void endOnMapFault() {
    if (mapFile.fault.code != 0) mapFileFailed(mapFile.fault.error);
}

void openMap(std::string_view path) {
    mapName = path;
    // "-" is standard output, written as it is.
    if (path == "-") openDescriptor(mapFile, STDOUT_FILENO);
    else openReplacePath(mapFile, path);
    endOnMapFault();
}

// Waits for dot; true when it made the picture (exit code 0).
bool dotSucceeded() {
    int status = 0;
    pid_t waited;
    do {
        if (stopSignal != 0) stopRender();
        waited = waitpid(dotChild, &status, 0);
    } while (waited < 0 && errno == EINTR);
    dotChild = -1;
    if (stopSignal != 0) stopRender();
    return waited >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

[[noreturn]] void dotFailed() {
    discardFile(mapFile);
    failCheck(TR("Graphvizin dot-ohjelma ei saanut kuvaa tehdyksi: "), shownMapName());
}

void put(TextFile& out, std::string_view text) { fileWrite(out, text); }

void putNumber(TextFile& out, long value) { put(out, decimalText(value).view()); }

// ---- DOT ------------------------------------------------------------------------

// A code page 437 text inside a DOT string: UTF-8, the quote and the
// backslash escaped, control bytes as "?", cut after `limit` characters.
// In a label (`label`), Graphviz also reads "&name;" as a character
// entity, so "&" goes as "&amp;" there: "&lt;" in a place stays "&lt;" on
// the map ("<" and ">" Graphviz escapes itself in an SVG).
void putDotText(TextFile& out, std::string_view cp437, std::size_t limit = ShownTextLength, bool label = true) {
    std::size_t count = 0;
    for (char c : cp437) {
        if (count++ == limit) {
            put(out, "…");
            return;
        }
        auto byte = static_cast<unsigned char>(c);
        if (c == '&' && label) {
            put(out, "&amp;");
        } else if (c == '"' || c == '\\') {
            put(out, "\\");
            put(out, std::string_view(&c, 1));
        } else if (byte < 32 || byte == 127) {
            put(out, "?");
        } else {
            char glyph[3];
            put(out, std::string_view(glyph, cp437GlyphUtf8(byte, glyph)));
        }
    }
}

// A text of the kit (translated, code page 437) in a label, whole.
void putKitText(TextFile& out, std::string_view cp437) { putDotText(out, cp437, cp437.size()); }

void putNodeId(TextFile& out, PlaceNumber number) {
    put(out, "p");
    putNumber(out, number);
}

const LineText* firstLine(const ProjectCheck& check, PlaceNumber number) {
    for (const LineText& line : check.places[number].description)
        if (isPresentLine(line)) return &line;
    return nullptr;
}

bool isUnwrittenTarget(const ProjectCheck& check, PlaceNumber n) {
    return isGamePlace(n) && n != EndPlace && !check.present[n];
}

void putPlaceNode(TextFile& out, const ProjectCheck& check, PlaceNumber number) {
    put(out, "  ");
    putNodeId(out, number);
    put(out, " [label=\"");
    putNumber(out, number);
    if (const LineText* line = firstLine(check, number)) {
        put(out, "\\n");
        putDotText(out, line->view());
    }
    bool lost = !check.reachable[number];
    bool dead = !check.wayOut[number];
    if (lost) {
        put(out, "\\n");
        putKitText(out, TR("(ei pääse paikasta 0)"));
    }
    if (dead) {
        put(out, "\\n");
        putKitText(out, TR("(umpikuja: ei tietä loppuun)"));
    }
    put(out, "\"");
    if (number == StartPlace) put(out, ", penwidth=3");
    if (dead) put(out, ", fillcolor=\"#f4b6b6\"");
    else if (lost) put(out, ", fillcolor=\"#d9d9d9\", fontcolor=\"#555555\"");
    put(out, "];\n");
}

// The size of a map: its places (unwritten targets among them) and its
// choices.
struct MapSize {
    int places = 0;
    int choices = 0;
};

MapSize mapSize(const ProjectCheck& check) {
    MapSize size;
    bool counted[PlaceNumberCount] = {};
    for (std::size_t i = 0; i < check.unwritten.count; ++i) {
        PlaceNumber target = check.unwritten.items[i].target;
        if (!counted[target]) ++size.places;
        counted[target] = true;
    }
    for (int n = 0; n < PlaceNumberCount; ++n) {
        if (!check.present[n] || n == EndPlace) continue;
        ++size.places;
        for (int k = 1; k <= ChoiceSlots; ++k)
            if (choiceFilled(check, static_cast<PlaceNumber>(n), k)) ++size.choices;
    }
    return size;
}

// Graphviz's layout for the size of the map. dot's crossing minimisation
// and network simplex grow far faster than the graph: a densely linked map
// of 50 places took minutes, of 100 places hours. A small map (the size of
// a game written by hand) gets dot's full search; a middle one dot with the
// searches cut short and straight lines; a big one sfdp, a force-directed
// layout that takes seconds for a thousand places, with straight lines and
// a lower resolution for its PNG (at full resolution a picture of 70 MB).
constexpr int FullSearchChoices = 200;
constexpr int FullSearchPlaces = 60;
constexpr int ShortSearchChoices = 600;
constexpr int ShortSearchPlaces = 120;

void putLayout(TextFile& out, MapSize size) {
    if (size.choices <= FullSearchChoices && size.places <= FullSearchPlaces) return;
    if (size.choices <= ShortSearchChoices && size.places <= ShortSearchPlaces) {
        put(out, "  nslimit=2; nslimit1=2; mclimit=0.1; remincross=false; searchsize=10; splines=line;\n");
        return;
    }
    put(out, "  layout=sfdp; overlap=prism; splines=false; dpi=36;\n");
}

// The end mark of the choices of `number` that end the game: a small node
// of its own just under the place.
void putEndId(TextFile& out, PlaceNumber number) {
    put(out, "end");
    putNumber(out, number);
}

// The node of choice k of `number` whose target is no place: bad<n>_<k>.
void putBadId(TextFile& out, PlaceNumber number, int k) {
    put(out, "bad");
    putNumber(out, number);
    put(out, "_");
    putNumber(out, k);
}

void writeDot(TextFile& out, const ProjectCheck& check) {
    put(out, "digraph \"");
    putDotText(out, check.project.view(), NameCapacity, false);
    put(out, "\" {\n");
    put(out, "  charset=\"UTF-8\";\n");
    put(out, "  label=\"Tarinakone: ");
    putDotText(out, check.project.view(), NameCapacity);
    put(out, "\"; labelloc=t; fontname=\"Helvetica\";\n");
    put(out, "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#ffffff\", fontname=\"Helvetica\", fontsize=10];\n");
    put(out, "  edge [fontname=\"Helvetica\", fontsize=9];\n");
    putLayout(out, mapSize(check));

    for (int n = 0; n < PlaceNumberCount; ++n)
        if (check.present[n] && n != EndPlace) putPlaceNode(out, check, static_cast<PlaceNumber>(n));

    // One node for every unwritten target, an end mark for every place
    // with a choice that ends the game.
    bool drawn[PlaceNumberCount] = {};
    for (std::size_t i = 0; i < check.unwritten.count; ++i) {
        PlaceNumber target = check.unwritten.items[i].target;
        if (drawn[target]) continue;
        drawn[target] = true;
        put(out, "  ");
        putNodeId(out, target);
        put(out, " [label=\"");
        putNumber(out, target);
        put(out, "\\n");
        putKitText(out, TR("kirjoittamatta"));
        put(out, "\", style=\"rounded,dashed,filled\", fillcolor=\"#fff4c2\"];\n");
    }
    for (int n = 0; n < PlaceNumberCount; ++n) {
        if (!check.present[n] || n == EndPlace) continue;
        auto number = static_cast<PlaceNumber>(n);
        bool ends = false;
        for (int k = 1; k <= ChoiceSlots && !ends; ++k)
            ends = choiceFilled(check, number, k) && targetOf(check, number, k) == EndPlace;
        if (!ends) continue;
        put(out, "  ");
        putEndId(out, number);
        put(out, " [label=\"");
        putKitText(out, TRC("kartta: pelin loppu", "Loppu"));
        put(out, "\", shape=doubleoctagon, fillcolor=\"#c8e6c9\", fontsize=8, width=0, height=0,"
                 " margin=\"0.04,0.02\"];\n");
    }

    for (int n = 0; n < PlaceNumberCount; ++n) {
        if (!check.present[n]) continue;
        auto number = static_cast<PlaceNumber>(n);
        for (int k = 1; k <= ChoiceSlots; ++k) {
            if (!choiceFilled(check, number, k)) continue;
            PlaceNumber target = targetOf(check, number, k);
            bool bad = !isGamePlace(target);
            if (bad) {
                // A target that is no place: a node of its own for this choice.
                put(out, "  ");
                putBadId(out, number, k);
                put(out, " [label=\"\\\"");
                putDotText(out, check.places[number].targetTexts[k - 1].view());
                put(out, "\\\"\\n");
                putKitText(out, TR("ei paikan numero"));
                put(out, "\", shape=note, fillcolor=\"#f4b6b6\"];\n");
            }
            put(out, "  ");
            putNodeId(out, number);
            put(out, " -> ");
            if (bad) {
                putBadId(out, number, k);
            } else if (target == EndPlace) {
                putEndId(out, number);
            } else {
                putNodeId(out, target);
            }
            put(out, " [label=\"");
            putNumber(out, k);
            put(out, ") ");
            putDotText(out, check.places[number].choices[k - 1].view());
            put(out, "\"");
            if (bad || isUnwrittenTarget(check, target)) put(out, ", style=dashed");
            if (!plainTarget(check, number, k)) put(out, ", color=\"#c62828\", fontcolor=\"#c62828\"");
            put(out, "];\n");
        }
    }
    put(out, "}\n");
}

}  // namespace

[[noreturn]] void failCheck(std::string_view message, std::string_view detail) {
    writeCommandError("check-project", message, detail);
    endProgram(2);
}

namespace {

// While dot draws (seconds on a big map), a line on standard error says
// so, only when that is a terminal: a script sees the same output as
// before.
void showProgress(MapSize size, std::string_view format) {
    if (isatty(STDERR_FILENO) != 1) return;
    BoundedText<256> line;  // UTF-8
    BoundedText<256> pattern;
    appendCp437AsUtf8(pattern, TR("Piirretään karttaa (%1 paikkaa, %2 valintaa, %3)...\n"));
    appendFormatted(line, pattern.view(), {decimalText(size.places).view(), decimalText(size.choices).view(), format});
    writeWhole(STDERR_FILENO, line.view());
}

}  // namespace

void writeMapFile(const ProjectCheck& check, std::string_view path) {
    openMap(path);
    writeDot(mapFile, check);
    closeFile(mapFile);
    endOnMapFault();
}

bool findDotProgram(PathText& program) { return findOnPath("dot", program); }

void renderMap(const ProjectCheck& check, const PathText& program, std::string_view format, std::string_view path) {
    // dot reads the DOT text from a pipe and writes the picture to its
    // standard output: the map file's descriptor, a temporary file (or the
    // file itself, emptied first, where it is written in place).
    openMap(path);
    fileFlush(mapFile);
    endOnMapFault();
    showProgress(mapSize(check), format);
    catchStopSignals();
    int dotPipe[2];
    if (pipe2(dotPipe, O_CLOEXEC) != 0) {
        int error = errno;
        discardFile(mapFile);
        mapFileFailed(error);
    }

    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_adddup2(&streams, dotPipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&streams, mapFile.descriptor, STDOUT_FILENO);
    BoundedText<16> formatOption;
    formatOption.assign("-T");
    formatOption.append(format);
    formatOption.push('\0');
    char name[] = "dot";
    char* argv[] = {name, formatOption.chars, nullptr};
    pid_t child;
    int spawned = posix_spawn(&child, program.chars, &streams, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&streams);
    close(dotPipe[0]);
    if (spawned != 0) {
        close(dotPipe[1]);
        dotFailed();
    }

    // The DOT text into the pipe; dot's exit status tells whether it made
    // the picture, and a dot that stops reading before the whole text
    // (the pipe's failure) made none.
    dotChild = child;
    openDescriptor(dotInput, dotPipe[1]);
    writeDot(dotInput, check);
    closeFile(dotInput);
    if (!dotSucceeded() || dotInput.fault.code != 0) dotFailed();
    closeFile(mapFile);
    endOnMapFault();
    releaseStopSignals();
    if (stopSignal != 0) raise(stopSignal);  // came as the picture was named: it stays
}
