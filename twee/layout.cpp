/*
 * Gives each passage of an exported game its position on Twine's story map. layOutPassages writes
 * the game's map as DOT text, runs Graphviz's dot on it, reads the node centres from the plain
 * output and scales them to Twine's pixels. If a step fails, or dot is missing or too slow, the
 * passages go into a simple grid instead, and the LayoutSource returned tells which way it went.
 * The DOT text also carries marks and colours for places that cannot be reached or lead nowhere,
 * worked out by markPlaces before any node is written. Nodes are named p and the place number,
 * which is how the positions find their way back.
 */
#include "twee/layout.h"

#include "common/program_options.h"

#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/cp437.h"
#include "game/place_text.h"
#include "twee/story_import.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that dot runs with
// the same environment.
extern char** environ;

namespace {

// The DOT text of the game's map (writeGameDot).
using DotText = BoundedText<8 * 1024 * 1024>;

// The positions of the nodes p0-p999 in dot's -Tplain output, in inches
// (x, y of the node's centre, y upwards); `placed` tells which nodes it
// gave.
struct DotPositions {
    // Indexed by place number; x and y hold a value of the current run only where `placed` is
    // true.
    double x[PlaceNumberCount];
    double y[PlaceNumberCount];
    bool placed[PlaceNumberCount];
};

constexpr std::size_t ShownTextLength = 40;  // of a first line or a choice on the map
constexpr long BoxSide = 100;                // Twine's passage box
constexpr long Grid = 25;                    // Twine's grid
// The box side of 100 plus a gap of 50. It is six grid steps, so rounding two centres this far
// apart to the grid does not bring their boxes together.
constexpr double CentreDistance = 150;       // between two boxes' centres, in x or in y
constexpr long Margin = 100;
// For the whole run of dot, not for a single wait.
constexpr long DotSeconds = 20;

// ---- The walks of the map's marks --------------------------------------------------

struct Marks {
    // Both start false and are only ever switched on, which is what makes the walks in markPlaces
    // end.
    bool reachable[PlaceNumberCount] = {};
    bool wayOut[PlaceNumberCount] = {};
};

// The number may lie outside the game's arrays when the text is no place number, so callers test
// isGamePlace before they use it as an index.
PlaceNumber mapTarget(const ExportGame& game, int place, int k) {
    return parsePlaceNumber(game.places[place].targetTexts[k].view());
}

bool filled(const ExportGame& game, int place, int k) { return !game.places[place].choices[k].empty(); }

// As the kit's map marks them: the places that a walk from place 0 over
// the choices reaches, and those from which one leads on to the end (999,
// a target that is no place, or a place not written yet).
void markPlaces(const ExportGame& game, Marks& marks) {
    if (game.present[StartPlace]) {
        // Marking a place when it is queued, and not when it is taken out, lets it in once at
        // most, so the queue cannot outgrow the number of places.
        PlaceNumber queue[PlaceNumberCount];
        int head = 0, tail = 0;
        queue[tail++] = StartPlace;
        marks.reachable[StartPlace] = true;
        while (head < tail) {
            PlaceNumber p = queue[head++];
            for (int k = 0; k < ChoiceSlots; ++k) {
                if (!filled(game, p, k)) continue;
                PlaceNumber t = mapTarget(game, p, k);
                if (!isGamePlace(t) || !game.present[t] || marks.reachable[t]) continue;
                marks.reachable[t] = true;
                queue[tail++] = t;
            }
        }
    }
    // Works backwards from the end by repeated passes until one changes nothing. For 1 -> 2 -> 3
    // -> 999 the first pass marks 3, the second 2, the third 1, and the fourth finds no change.
    // Places 5 and 6 that lead only to each other are never marked and so count as a dead end.
    for (bool changed = true; changed;) {
        changed = false;
        for (int p = 0; p < PlaceNumberCount; ++p) {
            if (!game.present[p] || marks.wayOut[p]) continue;
            for (int k = 0; k < ChoiceSlots; ++k) {
                if (!filled(game, p, k)) continue;
                PlaceNumber t = mapTarget(game, p, k);
                // The order of the tests matters: present and wayOut are read only once t is known
                // to be a game place.
                if (t == EndPlace || !isGamePlace(t) || !game.present[t] || marks.wayOut[t]) {
                    marks.wayOut[p] = true;
                    changed = true;
                    break;
                }
            }
        }
    }
}

// ---- DOT --------------------------------------------------------------------------

void putNumber(DotText& out, long value) { out.append(decimalText(value).view()); }

// The node of choice k's target that is no place number: bad<n>_<k+1>.
void putBadTargetNode(DotText& out, int n, int k) {
    out.append("bad");
    putNumber(out, n);
    out.append("_");
    putNumber(out, k + 1);
}

// A code page 437 text inside a DOT string: UTF-8, the quote and the
// backslash escaped, control bytes as "?", cut after `limit` characters.
void putDotText(DotText& out, std::string_view cp437, std::size_t limit = ShownTextLength) {
    std::size_t count = 0;
    for (char c : cp437) {
        // The mark comes when a character past the limit is met, so a text of exactly 40
        // characters is shown whole and one of 41 gets 40 and the ellipsis. In code page 437 one
        // byte is one character, so counting bytes is enough.
        if (count++ == limit) {
            out.append("…");
            return;
        }
        auto byte = static_cast<unsigned char>(c);
        // Unescaped, a quote would end the DOT string and a backslash would start an escape. The
        // line breaks in labels are therefore added by the callers and not passed through here.
        if (c == '"' || c == '\\') {
            out.push('\\');
            out.push(c);
        } else if (byte < 32 || byte == 127) {
            out.push('?');
        } else {
            char glyph[3];
            out.append(std::string_view(glyph, cp437GlyphUtf8(byte, glyph)));
        }
    }
}

// Lines that are empty or a single space are passed over. The pointer goes into the place itself;
// null means that no line has text, and the node then shows its number alone.
const LineText* firstLine(const PlaceText& place) {
    for (const LineText& line : place.description)
        if (!line.empty() && line != " ") return &line;
    return nullptr;
}

// A place can be both unreachable and a dead end. It then gets both remarks, but the dead end
// decides the colour. A place without filled choices is a dead end as well.
void putPlaceNode(DotText& out, const ExportGame& game, const Marks& marks, int number) {
    out.append("  p");
    putNumber(out, number);
    out.append(" [label=\"");
    putNumber(out, number);
    if (const LineText* line = firstLine(game.places[number])) {
        out.append("\\n");
        putDotText(out, line->view());
    }
    bool lost = !marks.reachable[number];
    bool dead = !marks.wayOut[number];
    if (lost) out.append("\\n(ei pääse paikasta 0)");
    if (dead) out.append("\\n(umpikuja: ei tietä loppuun)");
    out.append("\"");
    if (number == StartPlace) out.append(", penwidth=3");
    if (dead) out.append(", fillcolor=\"#f4b6b6\"");
    else if (lost) out.append(", fillcolor=\"#d9d9d9\", fontcolor=\"#555555\"");
    out.append("];\n");
}

// ---- Running dot -------------------------------------------------------------------

using PathText = CommandPath;

bool findDot(PathText& program) { return findOnPath("dot", program); }

using PlainText = BoundedText<16 * 1024 * 1024>;

// The monotonic clock is not moved when the system time is set. The nanosecond part may be
// negative and still adds up: from 1.9 s to 3.1 s is 2000 - 800 = 1200.
long millisecondsSince(const timespec& start) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// dot -Tplain, run without a shell: the DOT text into its standard input,
// its standard output into `plain`, both at once so that neither pipe
// fills; its standard error goes nowhere. A dot that is not done within
// DotSeconds (a game of hundreds of places with ten choices each can take
// it many minutes) is stopped. Tells whether dot gave its positions.
LayoutSource runDot(const PathText& program, std::string_view dot, PlainText& plain) {
    // Named from dot's side: it reads in[0] and writes out[1], while this program keeps in[1] and
    // out[0]. O_CLOEXEC keeps these descriptors out of dot, which gets just the copies that dup2
    // makes; with its own copy of in[1] it would never see the end of its input.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return LayoutSource::DotFailed;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return LayoutSource::DotFailed;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char name[] = "dot";
    char format[] = "-Tplain";
    char* argv[] = {name, format, nullptr};
    pid_t child;
    int spawned = posix_spawn(&child, program.chars, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // dot's ends are closed here in any case. Were out[1] left open in this program, the read
    // below would never report the end of the output.
    close(in[0]);
    close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        return LayoutSource::DotFailed;
    }
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool late = false;

    // A dot that stops reading must not end this program.
    struct sigaction ignore = {}, before = {};
    // A write to a pipe without a reader then fails with EPIPE, which the loop handles. This is
    // set after the spawn because an ignored signal stays ignored across exec and dot would
    // inherit it.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    // A blocking write would wait until the whole rest was taken, while dot might itself be
    // waiting for its output to be read; neither would go on.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    plain.clear();
    std::size_t written = 0;
    bool writing = true, reading = true, overflow = false;
    while (reading) {
        // Closing the pipe is what tells dot that the graph is complete.
        if (writing && written == dot.size()) {
            close(in[1]);
            writing = false;
        }
        // poll passes over an entry whose descriptor is -1, so the slot can stay in the array
        // after writing is done.
        pollfd fds[2] = {{out[0], POLLIN, 0}, {writing ? in[1] : -1, POLLOUT, 0}};
        // Counted anew in every round, so signals and small pieces of output do not stretch the
        // limit: after 19400 ms a wait lasts at most 600 ms.
        long left = DotSeconds * 1000 - millisecondsSince(start);
        int ready = left > 0 ? poll(fds, 2, static_cast<int>(left)) : 0;
        if (ready == 0) {
            late = true;
            kill(child, SIGKILL);
            break;
        }
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // POLLERR also leads to the write, whose error then closes the pipe and ends the writing.
        // Reading goes on, as dot may still have output to give.
        if (writing && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            ssize_t n = write(in[1], dot.data() + written, dot.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                close(in[1]);
                writing = false;
            }
        }
        // POLLHUP can come while output is still in the pipe, so the end is taken from a read that
        // gives 0 and not from the flag.
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char chunk[65536];
            ssize_t n = read(out[0], chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                reading = false;
            } else {
                // Reading goes on after an overflow so that dot can finish; the incomplete text is
                // rejected at the end by this flag.
                if (plain.capacity - plain.length < static_cast<std::size_t>(n)) overflow = true;
                plain.append(std::string_view(chunk, static_cast<std::size_t>(n)));
            }
        }
    }
    // Both pipes are closed before waiting, so a dot still busy with one of them is not left
    // blocked while this program waits for it.
    if (writing) close(in[1]);
    close(out[0]);
    int status = 0;
    // Collects the child in every case, the killed one too, so that no zombie process stays
    // behind.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    sigaction(SIGPIPE, &before, nullptr);
    // Tested first, because a killed dot has not exited normally and would otherwise be reported
    // as DotFailed.
    if (late) return LayoutSource::DotTooSlow;
    return !overflow && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? LayoutSource::Dot : LayoutSource::DotFailed;
}

// ---- Reading -Tplain ------------------------------------------------------------------

// A decimal number as dot writes it ("-1.25", "3e+02"), read in the C way
// whatever the locale; false when there is none.
bool readDecimal(std::string_view& text, double& value) {
    // Works on an index and shortens `text` only on success, so a failed call leaves both `text`
    // and `value` untouched.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    double whole = 0;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        whole = whole * 10 + (text[i++] - '0');
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) {
            whole += (text[i] - '0') * scale;
            digits = true;
        }
    }
    if (!digits) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) negativeExponent = text[j++] == '-';
        int exponent = 0;
        bool any = false;
        // The bound keeps the exponent from overflowing: digits are taken while it is below 400,
        // so it cannot pass 3999.
        while (j < text.size() && text[j] >= '0' && text[j] <= '9' && exponent < 400) {
            exponent = exponent * 10 + (text[j++] - '0');
            any = true;
        }
        // An "e" without digits after it is not part of the number and stays in the text. For
        // "3e+02" the loop multiplies twice, 3 to 30 to 300.
        if (any) {
            for (int e = 0; e < exponent; ++e) whole = negativeExponent ? whole / 10 : whole * 10;
            i = j;
        }
    }
    value = negative ? -whole : whole;
    text.remove_prefix(i);
    return true;
}

// Takes the next word off the front and leaves the space after it for the next call. At the end of
// the line it gives an empty word.
std::string_view nextWord(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    std::size_t end = text.find(' ');
    std::string_view word = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    return word;
}

// ---- Twine's positions -------------------------------------------------------------------

long onGrid(double pixels) { return static_cast<long>(pixels / Grid + 0.5) * Grid; }

// Ten passages to a row, 150 pixels apart, in order of number. The index counts only those shown,
// so gaps in the numbering leave no holes: the 13th has i = 12, column 2 of row 1, and lands at x
// 400, y 250.
void layOutGrid(ExportGame& game) {
    int i = 0;
    for (int n = 0; n < PlaceNumberCount; ++n) {
        bool shown = n == EndPlace ? game.endLinked : game.present[n];
        if (!shown) continue;
        game.positions[n] = PassagePosition{Margin + (i % 10) * (BoxSide + 50), Margin + (i / 10) * (BoxSide + 50)};
        ++i;
    }
}

bool layOutFromDot(ExportGame& game, const DotPositions& dot) {
    int nodes[PlaceNumberCount];
    int count = 0;
    for (int n = 0; n < PlaceNumberCount; ++n) {
        bool shown = n == EndPlace ? game.endLinked : game.present[n];
        if (!shown) continue;
        // Gives up before any position is written, so the caller can fall back on the grid for all
        // passages.
        if (!dot.placed[n]) return false;
        nodes[count++] = n;
    }
    // Pixels per inch: enough that every two boxes lie apart.
    double scale = 100;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            double dx = std::abs(dot.x[nodes[i]] - dot.x[nodes[j]]);
            double dy = std::abs(dot.y[nodes[i]] - dot.y[nodes[j]]);
            // Boxes lie apart as soon as they do so in one direction, so the larger distance
            // counts. The pair that needs the most sets the scale for all: centres 0.5 inch apart
            // need 150 / 0.5 = 300 pixels per inch. Equal centres are left out, as no scale could
            // part them.
            double apart = dx > dy ? dx : dy;
            if (apart > 0 && CentreDistance / apart > scale) scale = CentreDistance / apart;
        }
    // Keeps one close pair from blowing up the whole map. Centres nearer than 0.375 inch (150 /
    // 400) may then end up closer than CentreDistance.
    if (scale > 400) scale = 400;
    double minX = 0, maxY = 0;
    for (int i = 0; i < count; ++i) {
        if (i == 0 || dot.x[nodes[i]] < minX) minX = dot.x[nodes[i]];
        if (i == 0 || dot.y[nodes[i]] > maxY) maxY = dot.y[nodes[i]];
    }
    for (int i = 0; i < count; ++i) {
        int n = nodes[i];
        // dot's y grows upwards and Twine's downwards, so y is measured from the topmost node.
        // With maxY 5 and a scale of 100, a node at y 3 gets 100 + 200 = 300. The leftmost and
        // topmost nodes land on the margin.
        game.positions[n] = PassagePosition{Margin + onGrid((dot.x[n] - minX) * scale),
                                            Margin + onGrid((maxY - dot.y[n]) * scale)};
    }
    return true;
}

// The DOT text of the game's map into `out`; false when it does not fit.
bool writeGameDot(const ExportGame& game, DotText& out) {
    Marks marks;
    markPlaces(game, marks);
    out.clear();
    out.append("digraph \"");
    putDotText(out, game.title.view(), NameCapacity);
    out.append("\" {\n  charset=\"UTF-8\";\n  label=\"Tarinakone: ");
    putDotText(out, game.title.view(), NameCapacity);
    out.append("\"; labelloc=t; fontname=\"Helvetica\";\n");
    out.append("  node [shape=box, style=\"rounded,filled\", fillcolor=\"#ffffff\", fontname=\"Helvetica\", "
               "fontsize=10];\n");
    out.append("  edge [fontname=\"Helvetica\", fontsize=9];\n");
    for (int n = 0; n < PlaceNumberCount; ++n)
        if (game.present[n] && n != EndPlace) putPlaceNode(out, game, marks, n);

    out.append("  p999 [label=\"999\\nLoppu\", shape=doubleoctagon, fillcolor=\"#c8e6c9\"];\n");
    // Several choices may lead to the same unwritten place; this gives it one node however many
    // there are.
    bool drawn[PlaceNumberCount] = {};
    for (int n = 0; n < PlaceNumberCount; ++n) {
        if (!game.present[n]) continue;
        for (int k = 0; k < ChoiceSlots; ++k) {
            if (!filled(game, n, k)) continue;
            PlaceNumber t = mapTarget(game, n, k);
            if (!isGamePlace(t) || t == EndPlace || game.present[t] || drawn[t]) continue;
            drawn[t] = true;
            out.append("  p");
            putNumber(out, t);
            out.append(" [label=\"");
            putNumber(out, t);
            out.append("\\nkirjoittamatta\", style=\"rounded,dashed,filled\", fillcolor=\"#fff4c2\"];\n");
        }
    }
    for (int n = 0; n < PlaceNumberCount; ++n) {
        if (!game.present[n]) continue;
        for (int k = 0; k < ChoiceSlots; ++k) {
            if (!filled(game, n, k)) continue;
            PlaceNumber t = mapTarget(game, n, k);
            // Such a target gets a node of its own for each choice, named after place and choice:
            // the third choice of place 12 points to bad12_3.
            bool bad = !isGamePlace(t);
            if (bad) {
                out.append("  ");
                putBadTargetNode(out, n, k);
                out.append(" [label=\"\\\"");
                putDotText(out, game.places[n].targetTexts[k].view());
                out.append("\\\"\\nei paikan numero\", shape=note, fillcolor=\"#f4b6b6\"];\n");
            }
            out.append("  p");
            putNumber(out, n);
            out.append(" -> ");
            if (bad) {
                putBadTargetNode(out, n, k);
            } else {
                out.append("p");
                putNumber(out, t);
            }
            out.append(" [label=\"");
            putNumber(out, k + 1);
            out.append(") ");
            putDotText(out, game.places[n].choices[k].view());
            out.append("\"");
            if (bad || (t != EndPlace && !game.present[t])) out.append(", style=dashed");
            // Red marks a target text that writtenPlaceNumber does not accept, even where
            // mapTarget read a place number from it and the arrow leads to that place.
            if (writtenPlaceNumber(game.places[n].targetTexts[k].view()) < 0)
                out.append(", color=\"#c62828\", fontcolor=\"#c62828\"");
            out.append("];\n");
        }
    }
    out.append("}\n");
    // A completely full buffer may have lost its end, so it counts as not fitting.
    return out.length < out.capacity;
}

// Reads dot's -Tplain output into `positions`; false when it holds no
// "graph" line.
bool readPlainPositions(std::string_view plain, DotPositions& positions) {
    // The record is reused between calls, so marks of an earlier layout must not pass for nodes of
    // this one.
    for (bool& placed : positions.placed) placed = false;
    bool graph = false;
    while (!plain.empty()) {
        std::size_t end = plain.find('\n');
        std::string_view line = plain.substr(0, end);
        plain.remove_prefix(end == std::string_view::npos ? plain.size() : end + 1);
        std::string_view word = nextWord(line);
        if (word == "graph") graph = true;
        if (word != "node") continue;
        std::string_view name = nextWord(line);
        // Skips the nodes for bad targets, such as bad12_3, which are no passages and need no
        // position.
        if (name.size() < 2 || name[0] != 'p') continue;
        long number = 0;
        bool digits = true;
        for (char c : name.substr(1)) {
            // Once the number is past 999, a further digit makes the name invalid, which also
            // keeps a long run of digits from overflowing.
            if (c < '0' || c > '9' || number > 999) digits = false;
            else number = number * 10 + (c - '0');
        }
        if (!digits || number >= PlaceNumberCount) continue;
        double x = 0, y = 0;
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (!readDecimal(line, x)) continue;
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (!readDecimal(line, y)) continue;
        positions.x[number] = x;
        positions.y[number] = y;
        // Set only when both coordinates were read. A passage whose line could not be read stays
        // unplaced, and layOutFromDot then refuses the whole result.
        positions.placed[number] = true;
    }
    return graph;
}

}  // namespace

// The three records are static because the texts alone have room for 24 MiB. They are shared by
// all calls, so two calls must not run at once.
LayoutSource layOutPassages(ExportGame& game) {
    static DotText dot;
    static PlainText plain;
    static DotPositions positions;
    PathText program;
    if (!findDot(program)) {
        layOutGrid(game);
        return LayoutSource::NoDot;
    }
    LayoutSource source = writeGameDot(game, dot) ? runDot(program, dot.view(), plain) : LayoutSource::DotFailed;
    // The order is needed: the plain text is complete only if runDot reported Dot, and the
    // positions count only if the output had its graph line.
    if (source == LayoutSource::Dot && readPlainPositions(plain.view(), positions) && layOutFromDot(game, positions))
        return LayoutSource::Dot;
    layOutGrid(game);
    // A run that went well but gave unusable output is reported as DotFailed; DotTooSlow and
    // DotFailed are passed on as they came.
    return source == LayoutSource::Dot ? LayoutSource::DotFailed : source;
}
