#include "check/map.h"

#include <cerrno>
#include <cstdio>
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
#include "compilers/place_text/place_text.h"

extern char** environ;

namespace {

const ProjectCheck& check = projectCheck;

constexpr std::size_t ShownTextLength = 40;  // of a first line or a choice on the map

// ---- Whole files -------------------------------------------------------------

struct OutputFile {
    int fd = -1;
    PathText name;
    PathText temp;
    char buffer[4096];
    std::size_t used = 0;
};

OutputFile output;

void nulTerminate(PathText& text) {
    if (text.length == text.capacity) --text.length;
    text.chars[text.length] = '\0';
}

void removeTemporary() {
    if (output.fd >= 0) close(output.fd);
    output.fd = -1;
    if (!output.temp.empty()) unlink(output.temp.chars);
    output.temp.clear();
}

[[noreturn]] void failOutput(int error) {
    removeTemporary();
    PathText detail = output.name;
    detail.append(" (");
    detail.append(std::strerror(error));
    detail.append(")");
    failCheck("tiedostoa ei voi kirjoittaa: ", detail.view());
}

// A hidden temporary file in the directory of `name`, with the mode that a
// plain create would give.
void createTemporary(std::string_view name) {
    std::size_t slash = name.rfind('/');
    output.temp.assign(slash == std::string_view::npos ? std::string_view("./") : name.substr(0, slash + 1));
    output.temp.append(".check-project-XXXXXX");
    nulTerminate(output.temp);
    output.fd = mkostemp(output.temp.chars, O_CLOEXEC);
    if (output.fd < 0) {
        output.temp.clear();
        failOutput(errno);
    }
    mode_t mask = umask(0);
    umask(mask);
    fchmod(output.fd, 0666 & ~mask);
}

// Starts writing `name`: a link is replaced where it points, so that the
// link stays; a regular file or a new name is written through a temporary
// file; any other file (a device, a pipe: /dev/stdout) is written in place,
// as a plain create would, and stays what it is.
void openOutput(std::string_view name) {
    output.name.assign(name);
    nulTerminate(output.name);
    output.temp.clear();
    output.used = 0;
    struct stat info;
    if (lstat(output.name.chars, &info) == 0 && S_ISLNK(info.st_mode)) {
        char* resolved = realpath(output.name.chars, nullptr);
        if (resolved != nullptr && std::strlen(resolved) < output.name.capacity) output.name.assign(resolved);
        std::free(resolved);
        nulTerminate(output.name);
    }
    if (stat(output.name.chars, &info) == 0) {
        if (S_ISDIR(info.st_mode)) failOutput(EISDIR);
        if (!S_ISREG(info.st_mode)) {
            output.fd = open(output.name.chars, O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (output.fd < 0) failOutput(errno);
            return;
        }
    }
    createTemporary(output.name.view());
}

void flushOutput() {
    std::size_t done = 0;
    while (done < output.used) {
        ssize_t n = write(output.fd, output.buffer + done, output.used - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failOutput(errno);
        done += static_cast<std::size_t>(n);
    }
    output.used = 0;
}

void put(std::string_view text) {
    for (char c : text) {
        if (output.used == sizeof output.buffer) flushOutput();
        output.buffer[output.used++] = c;
    }
}

void putNumber(long value) { put(decimalText(value).view()); }

// Puts the finished temporary file in the place of the name.
void renameOutput() {
    if (output.temp.empty()) return;
    if (rename(output.temp.chars, output.name.chars) != 0) failOutput(errno);
    output.temp.clear();
}

// Flushes and closes the file; a temporary file is synced to the disk and
// renamed over the name.
void finishOutput() {
    flushOutput();
    bool synced = output.temp.empty() || fsync(output.fd) == 0;
    int closed = close(output.fd);
    output.fd = -1;
    if (!synced || closed != 0) failOutput(errno);
    renameOutput();
}

// ---- DOT ------------------------------------------------------------------------

// A code page 437 text inside a DOT string: UTF-8, the quote and the
// backslash escaped, control bytes as "?", cut after `limit` characters.
void putDotText(std::string_view cp437, std::size_t limit = ShownTextLength) {
    std::size_t count = 0;
    for (char c : cp437) {
        if (count++ == limit) {
            put("…");
            return;
        }
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            put("\\");
            put(std::string_view(&c, 1));
        } else if (byte < 32 || byte == 127) {
            put("?");
        } else {
            char glyph[3];
            put(std::string_view(glyph, cp437GlyphUtf8(byte, glyph)));
        }
    }
}

void putNodeId(PlaceNumber number) {
    put("p");
    putNumber(number);
}

const LineText* firstLine(PlaceNumber number) {
    for (const LineText& line : check.places[number].description)
        if (!line.empty() && line != " ") return &line;
    return nullptr;
}

bool isUnwrittenTarget(PlaceNumber n) { return isGamePlace(n) && n != EndPlace && !check.present[n]; }

void putPlaceNode(PlaceNumber number) {
    put("  ");
    putNodeId(number);
    put(" [label=\"");
    putNumber(number);
    if (const LineText* line = firstLine(number)) {
        put("\\n");
        putDotText(line->view());
    }
    bool lost = !check.reachable[number];
    bool dead = !check.wayOut[number];
    if (lost) put("\\n(ei pääse paikasta 0)");
    if (dead) put("\\n(umpikuja: ei tietä loppuun)");
    put("\"");
    if (number == StartPlace) put(", penwidth=3");
    if (dead) put(", fillcolor=\"#f4b6b6\"");
    else if (lost) put(", fillcolor=\"#d9d9d9\", fontcolor=\"#555555\"");
    put("];\n");
}

void writeDot() {
    put("digraph \"");
    putDotText(check.project.view(), NameCapacity);
    put("\" {\n");
    put("  charset=\"UTF-8\";\n");
    put("  label=\"Tarinakone: ");
    putDotText(check.project.view(), NameCapacity);
    put("\"; labelloc=t; fontname=\"Helvetica\";\n");
    put("  node [shape=box, style=\"rounded,filled\", fillcolor=\"#ffffff\", fontname=\"Helvetica\", fontsize=10];\n");
    put("  edge [fontname=\"Helvetica\", fontsize=9];\n");

    for (int n = 0; n < PlaceNumberCount; ++n)
        if (check.present[n] && n != EndPlace) putPlaceNode(static_cast<PlaceNumber>(n));

    // The end node, and one node for every unwritten target.
    put("  p999 [label=\"999\\nLoppu\", shape=doubleoctagon, fillcolor=\"#c8e6c9\"];\n");
    bool drawn[PlaceNumberCount] = {};
    for (std::size_t i = 0; i < check.unwritten.count; ++i) {
        PlaceNumber target = check.unwritten.items[i].target;
        if (drawn[target]) continue;
        drawn[target] = true;
        put("  ");
        putNodeId(target);
        put(" [label=\"");
        putNumber(target);
        put("\\nkirjoittamatta\", style=\"rounded,dashed,filled\", fillcolor=\"#fff4c2\"];\n");
    }

    for (int n = 0; n < PlaceNumberCount; ++n) {
        if (!check.present[n]) continue;
        auto number = static_cast<PlaceNumber>(n);
        for (int k = 1; k <= ChoiceSlots; ++k) {
            if (!choiceFilled(number, k)) continue;
            PlaceNumber target = targetOf(number, k);
            bool bad = !isGamePlace(target);
            if (bad) {
                // A target that is no place: a node of its own for this choice.
                put("  bad");
                putNumber(number);
                put("_");
                putNumber(k);
                put(" [label=\"\\\"");
                putDotText(check.places[number].targetTexts[k - 1].view());
                put("\\\"\\nei paikan numero\", shape=note, fillcolor=\"#f4b6b6\"];\n");
            }
            put("  ");
            putNodeId(number);
            put(" -> ");
            if (bad) {
                put("bad");
                putNumber(number);
                put("_");
                putNumber(k);
            } else {
                putNodeId(target);
            }
            put(" [label=\"");
            putNumber(k);
            put(") ");
            putDotText(check.places[number].choices[k - 1].view());
            put("\"");
            if (bad || isUnwrittenTarget(target)) put(", style=dashed");
            if (!plainTarget(number, k)) put(", color=\"#c62828\", fontcolor=\"#c62828\"");
            put("];\n");
        }
    }
    put("}\n");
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
    add(detail, true);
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

void writeMapFile(std::string_view path) {
    openOutput(path);
    writeDot();
    finishOutput();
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

void renderMap(const PathText& program, std::string_view format, std::string_view path) {
    // The DOT text goes to a temporary file of its own; dot writes the
    // picture into the temporary file beside the name, which is renamed
    // over the name once dot has succeeded.
    const char* tmp = std::getenv("TMPDIR");
    PathText dotFile;
    dotFile.assign(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
    dotFile.append("/check-project-XXXXXX");
    nulTerminate(dotFile);
    output.name = dotFile;
    output.fd = mkostemp(dotFile.chars, O_CLOEXEC);
    if (output.fd < 0) failOutput(errno);
    output.temp = dotFile;
    output.used = 0;
    writeDot();
    flushOutput();
    close(output.fd);
    output.fd = -1;
    output.temp.clear();

    openOutput(path);
    close(output.fd);
    output.fd = -1;
    PathText& picture = output.temp.empty() ? output.name : output.temp;
    nulTerminate(picture);

    BoundedText<16> formatOption;
    formatOption.assign("-T");
    formatOption.append(format);
    formatOption.push('\0');
    char outputOption[] = "-o";
    char name[] = "dot";
    char* argv[] = {name, formatOption.chars, outputOption, picture.chars, dotFile.chars, nullptr};
    pid_t child;
    int spawned = posix_spawn(&child, program.chars, nullptr, nullptr, argv, environ);
    int status = 0;
    if (spawned == 0) {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    unlink(dotFile.chars);
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        removeTemporary();
        failCheck("Graphvizin dot-ohjelma ei saanut kuvaa tehdyksi: ", output.name.view());
    }
    if (!output.temp.empty()) {
        int fd = open(output.temp.chars, O_RDONLY | O_CLOEXEC);
        if (fd < 0 || fsync(fd) != 0) {
            if (fd >= 0) close(fd);
            failOutput(errno);
        }
        close(fd);
    }
    renameOutput();
}
