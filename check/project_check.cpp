#include "check/project_check.h"

#include "game/game_rules.h"
#include "game/place_text.h"

namespace {

constexpr int FirstChoiceLine = DescriptionLines + 1;               // 16
constexpr int FirstTargetLine = DescriptionLines + ChoiceSlots + 1; // 26

void addOdd(ProjectCheck& check, PlaceNumber place, OddKind kind, int line = 0, long value = 0) {
    check.oddFiles.add(OddFile{place, kind, line, value});
}

void addProblem(ProjectCheck& check, Compiler compiler, TargetProblemKind kind, PlaceNumber place, int choice = 0,
                int line = 0, long value = 0, long value2 = 0) {
    check.targetProblems.add(TargetProblem{compiler, kind, place, choice, line, value, value2});
}

// ---- Reading -----------------------------------------------------------------

OddKind oddKind(PlaceFormKind kind) {
    switch (kind) {
    case PlaceFormKind::LoneLineFeed: return OddKind::LoneLineFeed;
    case PlaceFormKind::LoneCarriageReturn: return OddKind::LoneCarriageReturn;
    case PlaceFormKind::CtrlZ: return OddKind::CtrlZ;
    case PlaceFormKind::NoLastLineEnd: return OddKind::NoLastLineEnd;
    case PlaceFormKind::LongLine: return OddKind::LongLine;
    case PlaceFormKind::TooManyLines: return OddKind::TooManyLines;
    case PlaceFormKind::TooFewLines: return OddKind::TooFewLines;
    }
    return OddKind::LongLine;
}

// The form's notes past its capacity come after more notes than the list
// of odd files holds: they are only counted there too.
static_assert(decltype(ProjectCheck::oddFiles)::capacity <= PlaceFormCapacity);

// Reads the place file of `number` once, if it is a place: the place as
// the compilers read it (every line as text, cut to 80), its targets as
// the maker follows them, and the form of its bytes, which the reader
// smooths over (how its lines end, how many there are and how long).
bool loadPlace(ProjectCheck& check, PlaceNumber number) {
    if (!readPlaceFile(check.project, number, PlaceOpen::IfPresent, check.places[number], &check.targets[number],
                       &check.form))
        return false;
    for (std::size_t i = 0; i < check.form.count; ++i) {
        const PlaceFormNote& note = check.form.notes[i];
        addOdd(check, number, oddKind(note.kind), note.line, note.value);
    }
    check.oddFiles.dropped += check.form.dropped;
    return true;
}

// ---- What the maker would not have written --------------------------------------

// A target as formatPlaceNumber writes it: "0" or digits without a leading
// zero, 0-999.
bool isPlainTarget(std::string_view text) { return writtenPlaceNumber(text) >= 0; }

void checkContent(ProjectCheck& check, PlaceNumber number) {
    const PlaceText& place = check.places[number];
    if (number == EndPlace) addOdd(check, number, OddKind::EndPlaceFile);

    bool descriptionGap = false;
    for (int i = 0; i < DescriptionLines; ++i) {
        const LineText& line = place.description[i];
        if (line == "#") addOdd(check, number, OddKind::EndMarkLine, i + 1);
        if (line.empty() || descriptionGap) continue;
        for (int j = 0; j < i; ++j)
            if (place.description[j].empty()) {
                addOdd(check, number, OddKind::DescriptionGap, j + 1);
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
                addOdd(check, number, OddKind::EmptySlotTarget, FirstTargetLine + k - 1);
            continue;
        }
        anyChoice = true;
        if (choice == " ") addOdd(check, number, OddKind::BlankChoice, FirstChoiceLine + k - 1);
        if (!gap && k > followedChoiceCount(place) + 1) {
            addOdd(check, number, OddKind::ChoiceGap, FirstChoiceLine + followedChoiceCount(place));
            gap = true;
        }

        if (isPlainTarget(target.view())) continue;
        PlaceNumber value = check.targets[number][k - 1];
        std::string_view word = target.view();
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        BadTargetKind kind = !parseNumberWord(word)          ? BadTargetKind::NotNumber
                             : !isGamePlace(value)            ? BadTargetKind::OutOfRange
                                                             : BadTargetKind::NotPlain;
        check.badTargets.add(BadTarget{number, k, kind, value});
    }
    if (!anyChoice) addOdd(check, number, OddKind::NoChoice);
}

// ---- Walks ------------------------------------------------------------------------

// Breadth first from place 0 over the choices 1 to `lastChoice` that lead
// to present places; `seen` marks what is reached. With `record`, the
// first way to each place is kept for the maker's walk.
void walkFromStart(ProjectCheck& check, int lastChoice, bool (&seen)[PlaceNumberCount], bool record) {
    if (!check.present[StartPlace]) return;
    PlaceNumber queue[PlaceNumberCount];
    int head = 0, tail = 0;
    queue[tail++] = StartPlace;
    seen[StartPlace] = true;
    while (head < tail) {
        PlaceNumber p = queue[head++];
        for (int k = 1; k <= lastChoice; ++k) {
            if (!choiceFilled(check, p, k)) continue;
            PlaceNumber t = targetOf(check, p, k);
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
void findWaysOut(ProjectCheck& check) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (int p = 0; p < PlaceNumberCount; ++p) {
            if (!check.present[p] || check.wayOut[p]) continue;
            for (int k = 1; k <= ChoiceSlots; ++k) {
                if (!choiceFilled(check, static_cast<PlaceNumber>(p), k)) continue;
                PlaceNumber t = targetOf(check, static_cast<PlaceNumber>(p), k);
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
    replaceQuotes(language, text);
    return text;
}

// Description and choice lines that do not fit on one program line: the
// choices with the shortest key label (one key, no separator).
void checkLineLengths(ProjectCheck& check, PlaceNumber number) {
    const PlaceText& place = check.places[number];
    long basicLine = static_cast<long>(number) * 100;
    for (int line = 1; line <= DescriptionLines + ChoiceSlots; ++line) {
        bool choice = line >= FirstChoiceLine;
        const LineText& text = choice ? place.choices[line - FirstChoiceLine] : place.description[line - 1];
        if (text.empty()) continue;
        int k = choice ? line - FirstChoiceLine + 1 : 0;
        if (!pascalCallFits(choice ? "write" : "writeln",
                            filtered(TargetLanguage::Pascal, choice ? "  " : "", text).view()))
            addProblem(check, Compiler::Pascal, TargetProblemKind::LineCut, number, k, line);
        if (!basicPrintFits(basicLine, filtered(TargetLanguage::Basic, choice ? "A " : "", text).view()))
            addProblem(check, Compiler::Basic, TargetProblemKind::LineCut, number, k, line);
    }
}

void checkDesktopTargets(ProjectCheck& check, PlaceNumber number) {
    const PlaceText& place = check.places[number];
    for (int k = followedChoiceCount(place) + 1; k <= ChoiceSlots; ++k)
        if (choiceFilled(check, number, k)) addProblem(check, Compiler::Desktop, TargetProblemKind::NotFollowed, number, k);

    long plain = basicBlockLastLine(number, place, false, false);
    long fullest = plain;
    for (bool colours : {false, true})
        for (bool scrolling : {false, true}) {
            long last = basicBlockLastLine(number, place, colours, scrolling);
            if (last > fullest) fullest = last;
        }
    if (basicLineTooHigh(fullest))
        addProblem(check, Compiler::Basic, TargetProblemKind::BasicLines, number, 0, 0, plain, fullest);
    checkLineLengths(check, number);
}

bool shownOnCalculator(const ProjectCheck& check, PlaceNumber number, int k) {
    return isPresentLine(check.places[number].choices[k - 1]);
}

void checkCalculatorTargets(ProjectCheck& check, PlaceNumber number) {
    for (int k = 1; k <= ChoiceSlots; ++k) {
        if (k > 1 && choiceFilled(check, number, k) && !shownOnCalculator(check, number, k))
            addProblem(check, Compiler::Calculators, TargetProblemKind::LeftOutOfMenu, number, k);
    }
    if (!shownOnCalculator(check, number, 1))
        addProblem(check, Compiler::Calculators, TargetProblemKind::FirstItemShown, number, 1, 0, targetOf(check, number, 1));

    // What the TI-85 menu leaves out, and a first item of a later page
    // that it shows for an empty choice.
    const PlaceText& place = check.places[number];
    const Ti85Menu menu = ti85Menu(place);
    for (int i = 1; i < menu.pageCount; ++i) {
        int first = menu.pages[i].firstChoice;
        if (!shownOnCalculator(check, number, first))
            addProblem(check, Compiler::Ti85, TargetProblemKind::FirstItemShown, number, first, 0, targetOf(check, number, first));
    }
    for (int k = 2; k <= ChoiceSlots; ++k)
        if (shownOnCalculator(check, number, k) && !ti85MenuHasItem(menu, place, k))
            addProblem(check, Compiler::Ti85, TargetProblemKind::LeftOutOfMenu, number, k, 0, menu.decidingChoice);
}

// The calculator compilers give up after a number of missing place numbers
// in all; with the highest place as the count, the places after that
// number are left out.
void checkGiveUp(ProjectCheck& check, Compiler compiler, std::int16_t missLimit) {
    int highest = highestPlace(check);
    int missing = 0;
    for (int n = 0; n < highest; ++n) {
        if (check.present[n]) continue;
        if (++missing < missLimit) continue;
        long left = 0;
        for (int m = n + 1; m <= highest; ++m) left += check.present[m] ? 1 : 0;
        addProblem(check, compiler, TargetProblemKind::GiveUp, static_cast<PlaceNumber>(n), 0, 0, n, left);
        return;
    }
}

}  // namespace

PlaceNumber targetOf(const ProjectCheck& check, PlaceNumber place, int choice) {
    return check.targets[place][choice - 1];
}

bool choiceFilled(const ProjectCheck& check, PlaceNumber place, int choice) { return !check.places[place].choices[choice - 1].empty(); }

bool plainTarget(const ProjectCheck& check, PlaceNumber place, int choice) {
    return isPlainTarget(check.places[place].targetTexts[choice - 1].view());
}

int placeCount(const ProjectCheck& check) {
    int count = 0;
    for (bool p : check.present) count += p ? 1 : 0;
    return count;
}

int highestPlace(const ProjectCheck& check) {
    for (int n = PlaceNumberCount - 1; n >= 0; --n)
        if (check.present[n]) return n;
    return -1;
}

bool problemsFound(const ProjectCheck& check) {
    for (int n = 0; n < PlaceNumberCount; ++n)
        if (check.present[n] && (!check.reachable[n] || !check.wayOut[n])) return true;
    return !check.unwritten.empty() || !check.badTargets.empty() || !check.oddFiles.empty() ||
           !check.targetProblems.empty();
}

bool choiceOutOfKeys(const UnwrittenTarget& entry) { return entry.choice > 9; }

bool walkToTarget(const ProjectCheck& check, const UnwrittenTarget& entry, WalkText& walk) {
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

void checkProject(ProjectCheck& check, const Project& project) {
    check.project = project;
    // The folder is listed once; each name in it that is a place file's
    // is opened once, and that open tells whether it is a place.
    bool candidates[PlaceNumberCount];
    listPlaceCandidates(project, candidates);
    for (int n = 0; n < PlaceNumberCount; ++n) {
        auto number = static_cast<PlaceNumber>(n);
        if (!candidates[n] || !loadPlace(check, number)) continue;
        check.present[n] = true;
        checkContent(check, number);
    }
    if (startPlaceMissing(check.present)) addOdd(check, StartPlace, OddKind::MissingStart);

    walkFromStart(check, 9, check.walkable, true);
    walkFromStart(check, ChoiceSlots, check.reachable, false);
    findWaysOut(check);

    for (int n = 0; n < PlaceNumberCount; ++n) {
        if (!check.present[n]) continue;
        auto number = static_cast<PlaceNumber>(n);
        for (int k = 1; k <= ChoiceSlots; ++k) {
            if (!choiceFilled(check, number, k)) continue;
            PlaceNumber t = targetOf(check, number, k);
            if (isGamePlace(t) && leadsNowhere(t, check.present))
                check.unwritten.add(UnwrittenTarget{number, k, t});
        }
        checkDesktopTargets(check, number);
        checkCalculatorTargets(check, number);
    }
    checkGiveUp(check, Compiler::Ti85, Ti85MissLimit);
    checkGiveUp(check, Compiler::Ti86, Ti86MissLimit);
}
