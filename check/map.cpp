#include "check/map.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "check/project_check.h"
#include "common/console.h"
#include "common/cp437.h"
#include "common/text_file.h"
#include "common/utf8.h"
#include "game/place_text.h"

extern char** environ;

namespace {

constexpr std::size_t ShownTextLength = 40;  // of a first line or a choice on the map

void nulTerminate(PathText& text) {
    if (text.length == text.capacity) --text.length;
    text.chars[text.length] = '\0';
}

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
    BoundedText<PathLimit + 400> detail;
    detail.assign(shownMapName());
    if (detail.size() < mapName.size()) detail.append("…");
    detail.append(" (");
    detail.append(std::strerror(error));
    detail.append(")");
    failCheck("tiedostoa ei voi kirjoittaa: ", detail.view());
}

void openMap(std::string_view path) {
    mapName = path;
    // "-" is standard output, written as it is.
    if (path == "-") openDescriptor(mapFile, STDOUT_FILENO, mapFileFailed);
    else openReplacePath(mapFile, path, mapFileFailed);
}

// Waits for dot; true when it made the picture (exit code 0).
bool dotSucceeded() {
    int status = 0;
    pid_t waited;
    do waited = waitpid(dotChild, &status, 0);
    while (waited < 0 && errno == EINTR);
    dotChild = -1;
    return waited >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

[[noreturn]] void dotFailed() {
    discardFile(mapFile);
    failCheck("Graphvizin dot-ohjelma ei saanut kuvaa tehdyksi: ", shownMapName());
}

// dot stopped reading its pipe before the whole DOT text (the writer has
// dropped the picture's file).
[[noreturn]] void dotStopped(int /*error*/) {
    dotSucceeded();
    dotFailed();
}

void put(TextFile& out, std::string_view text) { fileWrite(out, text); }

void putNumber(TextFile& out, long value) { put(out, decimalText(value).view()); }

// ---- DOT ------------------------------------------------------------------------

// A code page 437 text inside a DOT string: UTF-8, the quote and the
// backslash escaped, control bytes as "?", cut after `limit` characters.
void putDotText(TextFile& out, std::string_view cp437, std::size_t limit = ShownTextLength) {
    std::size_t count = 0;
    for (char c : cp437) {
        if (count++ == limit) {
            put(out, "…");
            return;
        }
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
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

void putNodeId(TextFile& out, PlaceNumber number) {
    put(out, "p");
    putNumber(out, number);
}

const LineText* firstLine(const ProjectCheck& check, PlaceNumber number) {
    for (const LineText& line : check.places[number].description)
        if (!line.empty() && line != " ") return &line;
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
    if (lost) put(out, "\\n(ei pääse paikasta 0)");
    if (dead) put(out, "\\n(umpikuja: ei tietä loppuun)");
    put(out, "\"");
    if (number == StartPlace) put(out, ", penwidth=3");
    if (dead) put(out, ", fillcolor=\"#f4b6b6\"");
    else if (lost) put(out, ", fillcolor=\"#d9d9d9\", fontcolor=\"#555555\"");
    put(out, "];\n");
}

void writeDot(TextFile& out, const ProjectCheck& check) {
    put(out, "digraph \"");
    putDotText(out, check.project.view(), NameCapacity);
    put(out, "\" {\n");
    put(out, "  charset=\"UTF-8\";\n");
    put(out, "  label=\"Tarinakone: ");
    putDotText(out, check.project.view(), NameCapacity);
    put(out, "\"; labelloc=t; fontname=\"Helvetica\";\n");
    put(out, "  node [shape=box, style=\"rounded,filled\", fillcolor=\"#ffffff\", fontname=\"Helvetica\", fontsize=10];\n");
    put(out, "  edge [fontname=\"Helvetica\", fontsize=9];\n");

    for (int n = 0; n < PlaceNumberCount; ++n)
        if (check.present[n] && n != EndPlace) putPlaceNode(out, check, static_cast<PlaceNumber>(n));

    // The end node, and one node for every unwritten target.
    put(out, "  p999 [label=\"999\\nLoppu\", shape=doubleoctagon, fillcolor=\"#c8e6c9\"];\n");
    bool drawn[PlaceNumberCount] = {};
    for (std::size_t i = 0; i < check.unwritten.count; ++i) {
        PlaceNumber target = check.unwritten.items[i].target;
        if (drawn[target]) continue;
        drawn[target] = true;
        put(out, "  ");
        putNodeId(out, target);
        put(out, " [label=\"");
        putNumber(out, target);
        put(out, "\\nkirjoittamatta\", style=\"rounded,dashed,filled\", fillcolor=\"#fff4c2\"];\n");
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
                put(out, "  bad");
                putNumber(out, number);
                put(out, "_");
                putNumber(out, k);
                put(out, " [label=\"\\\"");
                putDotText(out, check.places[number].targetTexts[k - 1].view());
                put(out, "\\\"\\nei paikan numero\", shape=note, fillcolor=\"#f4b6b6\"];\n");
            }
            put(out, "  ");
            putNodeId(out, number);
            put(out, " -> ");
            if (bad) {
                put(out, "bad");
                putNumber(out, number);
                put(out, "_");
                putNumber(out, k);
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
    char text[8192];
    std::size_t length = 0;
    auto add = [&](std::string_view part, bool shown) {
        for (char c : part) {
            auto byte = static_cast<unsigned char>(c);
            if (length + 1 < sizeof text) text[length++] = shown && (byte < 32 || byte == 127) ? '?' : c;
        }
    };
    add("check-project: ", false);
    add(message, false);
    // The detail (UTF-8 from the command line) with every control
    // character, C1 included, and each byte of broken UTF-8 as "?".
    for (std::size_t i = 0; i < detail.size();) {
        std::size_t start = i;
        char32_t cp = 0;
        bool whole = utf8Next(detail, i, cp);
        if (!whole) i = start + 1;
        add(whole && shownAsIs(cp) ? detail.substr(start, i - start) : "?", false);
    }
    add("\n", false);
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = write(STDERR_FILENO, text + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    endProgram(2);
}

void writeMapFile(const ProjectCheck& check, std::string_view path) {
    openMap(path);
    writeDot(mapFile, check);
    closeFile(mapFile);
}

bool findDotProgram(PathText& program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
    while (true) {
        std::size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        program.assign(dir.empty() ? std::string_view(".") : dir);
        program.append("/dot");
        nulTerminate(program);
        struct stat info;
        if (stat(program.chars, &info) == 0 && S_ISREG(info.st_mode) && access(program.chars, X_OK) == 0)
            return true;
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}

void renderMap(const ProjectCheck& check, const PathText& program, std::string_view format, std::string_view path) {
    // dot reads the DOT text from a pipe and writes the picture to its
    // standard output: the map file's descriptor, a temporary file (or the
    // file itself, emptied first, where it is written in place).
    openMap(path);
    fileFlush(mapFile);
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
    // the picture.
    dotChild = child;
    openDescriptor(dotInput, dotPipe[1], dotStopped);
    writeDot(dotInput, check);
    closeFile(dotInput);
    if (!dotSucceeded()) dotFailed();
    closeFile(mapFile);
}
