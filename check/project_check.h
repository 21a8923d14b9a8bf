// check-project: reads every place file of a project, as the maker and the
// compilers read them, and finds what the game still lacks and what would
// break it: the to-do list with the key walk to each unwritten place,
// places out of reach, places with no way to the end, targets that are no
// place number, files that the maker would not have written, and what each
// compiler would stumble over.
//
// The whole project is held in one record (1000 places of 35 lines) and the
// findings in fixed lists; nothing is allocated. The program owns the one
// record of a run, and every function is given the record it works on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bounded_text.h"
#include "game/game_rules.h"
#include "game/place_file.h"

// A list of fixed capacity; entries past it are only counted.
template <typename T, std::size_t Capacity>
struct FindingList {
    T items[Capacity];
    static constexpr std::size_t capacity = Capacity;
    std::size_t count = 0;    // entries held
    std::size_t dropped = 0;  // entries past the capacity

    void add(const T& item) {
        if (count < Capacity) items[count++] = item;
        else ++dropped;
    }
    bool empty() const { return count == 0 && dropped == 0; }
};

// A choice whose target has no place file.
struct UnwrittenTarget {
    PlaceNumber place;
    int choice;  // 1-10
    PlaceNumber target;
};

enum class BadTargetKind : std::uint8_t {
    NotNumber,      // no number at all: read as 0
    NotPlain,       // a number, but not as the maker writes it (blanks, zeros, sign, "$")
    OutOfRange,     // a number outside 0-999
};

struct BadTarget {
    PlaceNumber place;
    int choice;
    BadTargetKind kind;
    PlaceNumber value;  // what every program reads: parsePlaceNumber
};

enum class OddKind : std::uint8_t {
    MissingStart,      // no place 0
    LoneLineFeed,      // line: the first line ended by an LF without a CR before it
    LoneCarriageReturn,// line: a CR without an LF after it
    CtrlZ,             // line: a Ctrl-Z ends the text there
    NoLastLineEnd,     // the last line has no CR LF
    TooManyLines,      // value: lines in the file
    TooFewLines,       // value: lines in the file
    LongLine,          // line, value: its length
    NoChoice,          // a place without any choice
    ChoiceGap,         // line: an empty choice with choices after it
    BlankChoice,       // line: a choice of one blank
    DescriptionGap,    // line: an empty description line with text after it
    EndMarkLine,       // line: a description line "#"
    EmptySlotTarget,   // line: the target line of an empty choice is not 0
    EndPlaceFile,      // a file for 999, which the maker never writes
};

struct OddFile {
    PlaceNumber place;
    OddKind kind;
    int line;    // line of the file 1-35 (and on), 0: the file as a whole
    long value;
};

enum class Compiler : std::uint8_t { Desktop, Pascal, Basic, Calculators, Ti85, Ti86 };

enum class TargetProblemKind : std::uint8_t {
    NotFollowed,       // choice after an empty slot: the desktop games never test its key
    BasicLines,        // value: last line of the plainest block, value2: with colours and scrolling
    LineCut,           // line: a description or choice line whose program line passes 255
    FirstItemShown,    // choice: an empty choice that still gets a menu item
    LeftOutOfMenu,     // choice: a choice that the menu leaves out; value: the missing
                       // choice that takes it out (TI-85), 0: it is one blank
    GiveUp,            // value: the place number where the walk gives up, value2: places left out
};

struct TargetProblem {
    Compiler compiler;
    TargetProblemKind kind;
    PlaceNumber place;
    int choice;  // 1-10, 0: none
    int line;    // line of the file, 0: none
    long value;
    long value2;
};

constexpr std::size_t MaxWalk = PlaceNumberCount + 1;
using WalkText = BoundedText<MaxWalk>;

struct ProjectCheck {
    Project project;  // code page 437, as typed on the maker's title screen
    PresentPlaceFlags present = {};
    PlaceText places[PlaceNumberCount];
    // The targets as the maker reads them (lines of up to 255 characters).
    PlaceTargets targets[PlaceNumberCount] = {};
    // What the reader smoothed over in the place file read last.
    PlaceForm form;

    // The maker's walk: the digits from place 0 to each place, shortest.
    bool walkable[PlaceNumberCount] = {};
    PlaceNumber walkFrom[PlaceNumberCount] = {};
    std::uint8_t walkDigit[PlaceNumberCount] = {};
    // The game's own walks over every choice.
    bool reachable[PlaceNumberCount] = {};
    bool wayOut[PlaceNumberCount] = {};

    FindingList<UnwrittenTarget, 10000> unwritten;
    FindingList<BadTarget, 10000> badTargets;
    FindingList<OddFile, 20000> oddFiles;
    FindingList<TargetProblem, 50000> targetProblems;
};

// Reads the project's place files 0-999 into `check`, which is empty (as
// a new record is), and fills in its findings. The folder is listed once,
// and each place file is opened once.
void checkProject(ProjectCheck& check, const Project& project);

int placeCount(const ProjectCheck& check);
int highestPlace(const ProjectCheck& check);  // -1 without places
bool problemsFound(const ProjectCheck& check);

// The parsed target of choice `choice` (1-10) of a present place, and
// whether that choice slot holds a choice.
PlaceNumber targetOf(const ProjectCheck& check, PlaceNumber place, int choice);
bool choiceFilled(const ProjectCheck& check, PlaceNumber place, int choice);
// Whether the target line of the choice is a number as the maker writes it.
bool plainTarget(const ProjectCheck& check, PlaceNumber place, int choice);

// The maker's keys from place 0 to the authoring screen of the target of
// `entry`: the walk to its place, then its digit. False when the maker
// cannot get there (its place is out of the walk's reach, or the choice is
// number 10, which no digit picks).
bool walkToTarget(const ProjectCheck& check, const UnwrittenTarget& entry, WalkText& walk);
// Whether the entry's choice is number 10, which no digit picks in the
// maker (one reason why walkToTarget gives false).
bool choiceOutOfKeys(const UnwrittenTarget& entry);
