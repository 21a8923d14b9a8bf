#include "check/project_check.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/console.h"
#include "common/fatal_error.h"
#include "common/text_file.h"
#include "game/game_rules.h"
#include "game/place_text.h"

ProjectCheck projectCheck;

namespace {

ProjectCheck& check = projectCheck;

constexpr int PlaceFileLines = DescriptionLines + 2 * ChoiceSlots;  // 35
constexpr int FirstChoiceLine = DescriptionLines + 1;               // 16
constexpr int FirstTargetLine = DescriptionLines + ChoiceSlots + 1; // 26

// The parsed targets, as the maker reads them (lines of up to 255).
PlaceNumber targets[PlaceNumberCount][ChoiceSlots];

void addOdd(PlaceNumber place, OddKind kind, int line = 0, long value = 0) {
    check.oddFiles.add(OddFile{place, kind, line, value});
}

void addProblem(Compiler compiler, TargetProblemKind kind, PlaceNumber place, int choice = 0, int line = 0,
                long value = 0, long value2 = 0) {
    check.targetProblems.add(TargetProblem{compiler, kind, place, choice, line, value, value2});
}

// ---- Reading -----------------------------------------------------------------

// The place as the compilers read it (every line as text, cut to 80),
// and its targets as the maker follows them.
void readPlaceFile(PlaceNumber number) {
    check.places[number] = readPlaceText(check.project, number);
    const Place place = readPlace(check.project, number);
    for (int i = 0; i < ChoiceSlots; ++i) targets[number][i] = place.targets[i];
}

// The form of the file's bytes, which the line reader smooths over: how its
// lines end, how many there are and how long. Lines are counted as the
// reader counts them (a CR, an LF or the two together end a line).
void scanLineForm(PlaceNumber number) {
    auto name = systemFileName(placeFileName(check.project, number).view());
    char path[sizeof name.chars + 1];
    std::memcpy(path, name.chars, name.length);
    path[name.length] = '\0';
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) fatalIoError(ioErrorCode(errno, IoOperation::OpenRead), IoOperation::OpenRead);

    int line = 1;
    long length = 0;  // of the current line
    bool afterCr = false;
    bool loneLf = false, loneCr = false, ended = false;
    unsigned char buffer[FileBufferSize];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fatalIoError(ioErrorCode(errno, IoOperation::ReadFile), IoOperation::ReadFile);
        if (n == 0) break;
        for (ssize_t i = 0; i < n && !ended; ++i) {
            unsigned char byte = buffer[i];
            if (afterCr) {
                afterCr = false;
                if (byte == '\n') continue;
                if (!loneCr) addOdd(number, OddKind::LoneCarriageReturn, line - 1);
                loneCr = true;
            }
            if (byte == 26) {
                addOdd(number, OddKind::CtrlZ, line);
                ended = true;
            } else if (byte == '\r' || byte == '\n') {
                if (byte == '\n' && !loneLf) {
                    addOdd(number, OddKind::LoneLineFeed, line);
                    loneLf = true;
                }
                if (length > static_cast<long>(LineCapacity)) addOdd(number, OddKind::LongLine, line, length);
                ++line;
                length = 0;
                afterCr = byte == '\r';
            } else {
                ++length;
            }
        }
        if (ended) break;
    }
    close(fd);
    if (afterCr && !loneCr) addOdd(number, OddKind::LoneCarriageReturn, line - 1);
    int lines = line - 1;
    if (length > 0) {
        // A last line without a line end of its own, or one that a Ctrl-Z
        // cut, is still a line.
        if (!ended) {
            if (length > static_cast<long>(LineCapacity)) addOdd(number, OddKind::LongLine, line, length);
            addOdd(number, OddKind::NoLastLineEnd, line);
        }
        lines = line;
    }
    if (lines > PlaceFileLines) addOdd(number, OddKind::TooManyLines, 0, lines);
    if (lines < PlaceFileLines) addOdd(number, OddKind::TooFewLines, 0, lines);
}

// ---- What the maker would not have written --------------------------------------

// A target as formatPlaceNumber writes it: "0" or digits without a leading
// zero, 0-999.
bool isPlainTarget(std::string_view text) {
    if (text.empty() || text.size() > 3) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return text == "0" || text[0] != '0';
}

void checkContent(PlaceNumber number) {
    const PlaceText& place = check.places[number];
    if (number == EndPlace) addOdd(number, OddKind::EndPlaceFile);

    bool descriptionGap = false;
    for (int i = 0; i < DescriptionLines; ++i) {
        const LineText& line = place.description[i];
        if (line == "#") addOdd(number, OddKind::EndMarkLine, i + 1);
        if (line.empty() || descriptionGap) continue;
        for (int j = 0; j < i; ++j)
            if (place.description[j].empty()) {
                addOdd(number, OddKind::DescriptionGap, j + 1);
                descriptionGap = true;
                break;
            }
    }

    bool anyChoice = false, gap = false;
    for (int k = 1; k <= ChoiceSlots; ++k) {
        const LineText& choice = place.choices[k - 1];
        const LineText& target = place.targetTexts[k - 1];
        if (choice.empty()) {
            if (!target.empty() && target != "0")
                addOdd(number, OddKind::EmptySlotTarget, FirstTargetLine + k - 1);
            continue;
        }
        anyChoice = true;
        if (choice == " ") addOdd(number, OddKind::BlankChoice, FirstChoiceLine + k - 1);
        if (!gap && k > followedChoiceCount(place) + 1) {
            addOdd(number, OddKind::ChoiceGap, FirstChoiceLine + followedChoiceCount(place));
            gap = true;
        }

        if (isPlainTarget(target.view())) continue;
        PlaceNumber value = targets[number][k - 1];
        std::string_view word = target.view();
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        BadTargetKind kind = !parseNumberWord(word)          ? BadTargetKind::NotNumber
                             : !isGamePlace(value)            ? BadTargetKind::OutOfRange
                                                             : BadTargetKind::NotPlain;
        check.badTargets.add(BadTarget{number, k, kind, value});
    }
    if (!anyChoice) addOdd(number, OddKind::NoChoice);
}

// ---- Walks ------------------------------------------------------------------------

// Breadth first from place 0 over the choices 1 to `lastChoice` that lead
// to present places; `seen` marks what is reached. With `record`, the
// first way to each place is kept for the maker's walk.
void walkFromStart(int lastChoice, bool (&seen)[PlaceNumberCount], bool record) {
    if (!check.present[StartPlace]) return;
    PlaceNumber queue[PlaceNumberCount];
    int head = 0, tail = 0;
    queue[tail++] = StartPlace;
    seen[StartPlace] = true;
    while (head < tail) {
        PlaceNumber p = queue[head++];
        for (int k = 1; k <= lastChoice; ++k) {
            if (!choiceFilled(p, k)) continue;
            PlaceNumber t = targetOf(p, k);
            if (!isGamePlace(t) || !check.present[t] || seen[t]) continue;
            seen[t] = true;
            if (record) {
                check.walkFrom[t] = p;
                check.walkDigit[t] = static_cast<std::uint8_t>(k);
            }
            queue[tail++] = t;
        }
    }
}

// A place has a way out when one of its choices ends the game (a target
// outside 0-999 ends the compiled games too), leads to a place still to be
// written (which may lead anywhere), or to a place that has a way out.
void findWaysOut() {
    bool changed = true;
    while (changed) {
        changed = false;
        for (int p = 0; p < PlaceNumberCount; ++p) {
            if (!check.present[p] || check.wayOut[p]) continue;
            for (int k = 1; k <= ChoiceSlots; ++k) {
                if (!choiceFilled(static_cast<PlaceNumber>(p), k)) continue;
                PlaceNumber t = targetOf(static_cast<PlaceNumber>(p), k);
                if (t == EndPlace || !isGamePlace(t) || !check.present[t] || check.wayOut[t]) {
                    check.wayOut[p] = true;
                    changed = true;
                    break;
                }
            }
        }
    }
}

// ---- What would break each compiler's game ------------------------------------------

// A line as the compiler of `language` writes it, after its quote filter.
NameText filtered(TargetLanguage language, std::string_view prefix, const LineText& line) {
    NameText text;
    text.assign(prefix);
    text.append(line.view());
    return quoteFilter(language, text);
}

// Description and choice lines that do not fit on one program line: the
// choices with the shortest key label (one key, no separator).
void checkLineLengths(PlaceNumber number) {
    const PlaceText& place = check.places[number];
    long basicLine = static_cast<long>(number) * 100;
    for (int line = 1; line <= DescriptionLines + ChoiceSlots; ++line) {
        bool choice = line >= FirstChoiceLine;
        const LineText& text = choice ? place.choices[line - FirstChoiceLine] : place.description[line - 1];
        if (text.empty()) continue;
        int k = choice ? line - FirstChoiceLine + 1 : 0;
        if (!pascalCallFits(choice ? "write" : "writeln",
                            filtered(TargetLanguage::Pascal, choice ? "  " : "", text).view()))
            addProblem(Compiler::Pascal, TargetProblemKind::LineCut, number, k, line);
        if (!basicPrintFits(basicLine, filtered(TargetLanguage::Basic, choice ? "A " : "", text).view()))
            addProblem(Compiler::Basic, TargetProblemKind::LineCut, number, k, line);
    }
}

void checkDesktopTargets(PlaceNumber number) {
    const PlaceText& place = check.places[number];
    for (int k = followedChoiceCount(place) + 1; k <= ChoiceSlots; ++k)
        if (choiceFilled(number, k)) addProblem(Compiler::Desktop, TargetProblemKind::NotFollowed, number, k);

    long plain = basicBlockLastLine(number, place, false, false);
    long fullest = plain;
    for (bool colours : {false, true})
        for (bool scrolling : {false, true}) {
            long last = basicBlockLastLine(number, place, colours, scrolling);
            if (last > fullest) fullest = last;
        }
    if (basicLineTooHigh(fullest))
        addProblem(Compiler::Basic, TargetProblemKind::BasicLines, number, 0, 0, plain, fullest);
    checkLineLengths(number);
}

bool shownOnCalculator(PlaceNumber number, int k) { return isPresentLine(check.places[number].choices[k - 1]); }

void checkCalculatorTargets(PlaceNumber number) {
    for (int k = 1; k <= ChoiceSlots; ++k) {
        if (k > 1 && choiceFilled(number, k) && !shownOnCalculator(number, k))
            addProblem(Compiler::Calculators, TargetProblemKind::LeftOutOfMenu, number, k);
    }
    if (!shownOnCalculator(number, 1))
        addProblem(Compiler::Calculators, TargetProblemKind::FirstItemShown, number, 1, 0, targetOf(number, 1));

    // What the TI-85 menu leaves out, and a first item of a later page
    // that it shows for an empty choice.
    const PlaceText& place = check.places[number];
    const Ti85Menu menu = ti85Menu(place);
    for (int i = 1; i < menu.pageCount; ++i) {
        int first = menu.pages[i].firstChoice;
        if (!shownOnCalculator(number, first))
            addProblem(Compiler::Ti85, TargetProblemKind::FirstItemShown, number, first, 0, targetOf(number, first));
    }
    for (int k = 2; k <= ChoiceSlots; ++k)
        if (shownOnCalculator(number, k) && !ti85MenuHasItem(menu, place, k))
            addProblem(Compiler::Ti85, TargetProblemKind::LeftOutOfMenu, number, k, 0, menu.decidingChoice);
}

// The calculator compilers give up after a number of missing place numbers
// in all; with the highest place as the count, the places after that
// number are left out.
void checkGiveUp(Compiler compiler, std::int16_t missLimit) {
    int highest = highestPlace();
    int missing = 0;
    for (int n = 0; n < highest; ++n) {
        if (check.present[n]) continue;
        if (++missing < missLimit) continue;
        long left = 0;
        for (int m = n + 1; m <= highest; ++m) left += check.present[m] ? 1 : 0;
        addProblem(compiler, TargetProblemKind::GiveUp, static_cast<PlaceNumber>(n), 0, 0, n, left);
        return;
    }
}

}  // namespace

PlaceNumber targetOf(PlaceNumber place, int choice) { return targets[place][choice - 1]; }

bool choiceFilled(PlaceNumber place, int choice) { return !check.places[place].choices[choice - 1].empty(); }

bool plainTarget(PlaceNumber place, int choice) {
    return isPlainTarget(check.places[place].targetTexts[choice - 1].view());
}

int placeCount() {
    int count = 0;
    for (bool p : check.present) count += p ? 1 : 0;
    return count;
}

int highestPlace() {
    for (int n = PlaceNumberCount - 1; n >= 0; --n)
        if (check.present[n]) return n;
    return -1;
}

bool problemsFound() {
    for (int n = 0; n < PlaceNumberCount; ++n)
        if (check.present[n] && (!check.reachable[n] || !check.wayOut[n])) return true;
    return !check.unwritten.empty() || !check.badTargets.empty() || !check.oddFiles.empty() ||
           !check.targetProblems.empty();
}

bool choiceOutOfKeys(const UnwrittenTarget& entry) { return entry.choice > 9; }

bool walkToTarget(const UnwrittenTarget& entry, WalkText& walk) {
    walk.clear();
    if (choiceOutOfKeys(entry) || !check.walkable[entry.place]) return false;
    char digits[MaxWalk];
    std::size_t count = 0;
    digits[count++] = static_cast<char>('0' + entry.choice);
    for (PlaceNumber p = entry.place; p != StartPlace; p = check.walkFrom[p])
        digits[count++] = static_cast<char>('0' + check.walkDigit[p]);
    while (count > 0) walk.push(digits[--count]);
    return true;
}

void checkProject(const Project& project) {
    check.project = project;
    for (int n = 0; n < PlaceNumberCount; ++n) {
        auto number = static_cast<PlaceNumber>(n);
        check.present[n] = placeExists(placeFileName(project, number).view());
        if (!check.present[n]) continue;
        readPlaceFile(number);
        scanLineForm(number);
        checkContent(number);
    }
    if (startPlaceMissing(check.present)) addOdd(StartPlace, OddKind::MissingStart);

    walkFromStart(9, check.walkable, true);
    walkFromStart(ChoiceSlots, check.reachable, false);
    findWaysOut();

    for (int n = 0; n < PlaceNumberCount; ++n) {
        if (!check.present[n]) continue;
        auto number = static_cast<PlaceNumber>(n);
        for (int k = 1; k <= ChoiceSlots; ++k) {
            if (!choiceFilled(number, k)) continue;
            PlaceNumber t = targetOf(number, k);
            if (isGamePlace(t) && leadsNowhere(t, check.present))
                check.unwritten.add(UnwrittenTarget{number, k, t});
        }
        checkDesktopTargets(number);
        checkCalculatorTargets(number);
    }
    checkGiveUp(Compiler::Ti85, Ti85MissLimit);
    checkGiveUp(Compiler::Ti86, Ti86MissLimit);
}
