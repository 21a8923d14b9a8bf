#include "check/map.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "check/project_check.h"
#include "common/console.h"
#include "common/cp437.h"
#include "game/place_text.h"

extern char** environ;

namespace {

constexpr std::size_t ShownTextLength = 40;  // of a first line or a choice on the map

// ---- Whole files -------------------------------------------------------------
// A map goes into an unnamed file in the directory of its name (a hidden
// temporary one where the file system has no unnamed files), which is
// flushed to the disk and only then named and renamed over the name, so
// that a run that fails or is killed leaves the old file and no temporary
// one.

struct OutputFile {
    int fd = -1;
    bool unnamed = false;  // an O_TMPFILE file, named only right before the rename
    bool inPlace = false;  // a device or pipe, written as it is
    bool toDot = false;    // writing the DOT text into dot's pipe: its exit status tells
    PathText name;
    PathText temp;         // the temporary file's name, once it has one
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

// The directory of the name, "." when it has none.
PathText directoryOf(std::string_view name) {
    PathText dir;
    std::size_t slash = name.rfind('/');
    dir.assign(slash == std::string_view::npos ? std::string_view(".")
               : slash == 0                    ? std::string_view("/")
                                               : name.substr(0, slash));
    nulTerminate(dir);
    return dir;
}

// A hidden name beside the output: ".check-project-" and six characters.
void hiddenName(const PathText& dir, PathText& temp) {
    temp = dir;
    temp.append("/.check-project-XXXXXX");
    nulTerminate(temp);
}

// The trailing X of a hidden name turned into random letters.
void randomLetters(PathText& name) {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        auto seed = static_cast<unsigned long>(getpid()) * 2654435761UL + static_cast<unsigned long>(time(nullptr));
        for (unsigned char& r : random) r = static_cast<unsigned char>(seed >>= 5);
    }
    for (std::size_t i = 0; i < sizeof random; ++i)
        name.chars[name.length - sizeof random + i] = Letters[random[i] % (sizeof Letters - 1)];
}

// The temporary file in the directory of the output, with the mode that a
// plain create would give.
void createTemporary() {
    PathText dir = directoryOf(output.name.view());
    output.unnamed = false;
#ifdef O_TMPFILE
    if (access("/proc/self/fd", X_OK) == 0) {
        output.fd = open(dir.chars, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (output.fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) failOutput(errno);
        output.unnamed = output.fd >= 0;
    }
#endif
    if (!output.unnamed) {
        hiddenName(dir, output.temp);
        output.fd = mkostemp(output.temp.chars, O_CLOEXEC);
        if (output.fd < 0) {
            output.temp.clear();
            failOutput(errno);
        }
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
    output.inPlace = false;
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
            output.inPlace = true;
            output.fd = open(output.name.chars, O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (output.fd < 0) failOutput(errno);
            return;
        }
    }
    createTemporary();
}

void flushOutput() {
    std::size_t done = 0;
    while (done < output.used) {
        ssize_t n = write(output.fd, output.buffer + done, output.used - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && output.toDot) break;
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

// Syncs the finished file to the disk, names an unnamed one, closes it and
// renames it over the name.
void finishOutput() {
    if (!output.inPlace && fsync(output.fd) != 0) failOutput(errno);
    if (output.unnamed) {
        char procPath[32];
        std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", output.fd);
        PathText dir = directoryOf(output.name.view());
        for (int attempt = 0;; ++attempt) {
            hiddenName(dir, output.temp);
            randomLetters(output.temp);
            if (linkat(AT_FDCWD, procPath, AT_FDCWD, output.temp.chars, AT_SYMLINK_FOLLOW) == 0) break;
            if (errno != EEXIST || attempt == 100) {
                output.temp.clear();
                failOutput(errno);
            }
        }
        output.unnamed = false;
    }
    int closed = close(output.fd);
    output.fd = -1;
    if (closed != 0) failOutput(errno);
    if (output.temp.empty()) return;
    if (rename(output.temp.chars, output.name.chars) != 0) failOutput(errno);
    output.temp.clear();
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

const LineText* firstLine(const ProjectCheck& check, PlaceNumber number) {
    for (const LineText& line : check.places[number].description)
        if (!line.empty() && line != " ") return &line;
    return nullptr;
}

bool isUnwrittenTarget(const ProjectCheck& check, PlaceNumber n) {
    return isGamePlace(n) && n != EndPlace && !check.present[n];
}

void putPlaceNode(const ProjectCheck& check, PlaceNumber number) {
    put("  ");
    putNodeId(number);
    put(" [label=\"");
    putNumber(number);
    if (const LineText* line = firstLine(check, number)) {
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

void writeDot(const ProjectCheck& check) {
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
        if (check.present[n] && n != EndPlace) putPlaceNode(check, static_cast<PlaceNumber>(n));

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
            if (!choiceFilled(check, number, k)) continue;
            PlaceNumber target = targetOf(check, number, k);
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
            if (bad || isUnwrittenTarget(check, target)) put(", style=dashed");
            if (!plainTarget(check, number, k)) put(", color=\"#c62828\", fontcolor=\"#c62828\"");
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

void writeMapFile(const ProjectCheck& check, std::string_view path) {
    openOutput(path);
    writeDot(check);
    flushOutput();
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

void renderMap(const ProjectCheck& check, const PathText& program, std::string_view format, std::string_view path) {
    // dot reads the DOT text from a pipe and writes the picture to its
    // standard output, which is the output file.
    openOutput(path);
    int dotInput[2];
    if (pipe2(dotInput, O_CLOEXEC) != 0) failOutput(errno);

    posix_spawn_file_actions_t streams;
    posix_spawn_file_actions_init(&streams);
    posix_spawn_file_actions_adddup2(&streams, dotInput[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&streams, output.fd, STDOUT_FILENO);
    BoundedText<16> formatOption;
    formatOption.assign("-T");
    formatOption.append(format);
    formatOption.push('\0');
    char name[] = "dot";
    char* argv[] = {name, formatOption.chars, nullptr};
    pid_t child;
    int spawned = posix_spawn(&child, program.chars, &streams, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&streams);
    close(dotInput[0]);

    // The DOT text into the pipe; a dot that stops reading shows in its
    // exit status.
    int pictureFd = output.fd;
    output.fd = dotInput[1];
    output.toDot = true;
    if (spawned == 0) {
        writeDot(check);
        flushOutput();
    }
    close(dotInput[1]);
    output.fd = pictureFd;
    output.toDot = false;
    int status = 0;
    if (spawned == 0) {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        removeTemporary();
        failCheck("Graphvizin dot-ohjelma ei saanut kuvaa tehdyksi: ", output.name.view());
    }
    finishOutput();
}
