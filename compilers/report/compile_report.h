// What a compile did, for every compiler: the places compiled and what
// would break or change the generated game, noted while the places are
// written and reported as lines once the output file is complete: below
// the last screen of a desktop compiler (after its console is stopped),
// after the questions of a calculator compiler.
#pragma once

#include <cstdint>
#include <string_view>

#include <initializer_list>

#include "common/bounded_text.h"
#include "game/place_file.h"

enum class ProblemKind : std::uint8_t {
    MissingTarget,     // a choice leads to a place that was not compiled
    TargetOutOfRange,  // a target line names no place 0-999: the choice leads to the end
    TextShortened,     // a place line was cut to keep its program line within 255 characters
    LineOverflow,      // BASIC line numbers above what the classic interpreters accept
    MissingStart,      // no place 0, where every game begins
};

enum class PlaceLine : std::uint8_t { Description, Choice };

struct CompileProblem {
    ProblemKind kind = ProblemKind::MissingTarget;
    PlaceNumber place = 0;
    int slot = 0;                          // the choice 1-10, or the description line 1-15
    PlaceLine line = PlaceLine::Choice;    // TextShortened: which kind of line `slot` is
    long value = 0;                        // MissingTarget: the target; TargetOutOfRange: the
                                           // number read; LineOverflow: the last line number
    LineText targetText;                   // TargetOutOfRange: the target line as stored
};

inline CompileProblem compileProblem(ProblemKind kind, PlaceNumber place, int slot = 0, long value = 0) {
    CompileProblem problem;
    problem.kind = kind;
    problem.place = place;
    problem.slot = slot;
    problem.value = value;
    return problem;
}

// Problems past this many are only counted: the list stays short enough to
// be read beside the summary line in one window.
constexpr int ShownProblemLimit = 20;

// A problem of the list and its place in the order of the compile.
struct ShownProblem {
    long order = 0;
    CompileProblem problem;
};

// What one compile did, kept by the program's run and handed to whatever
// compiles the places: the places counted and the problems noted.
struct CompileReport {
    ShownProblem shown[ShownProblemLimit];  // the first in the order of the compile
    int shownCount = 0;
    long problemCount = 0;                  // shown or only counted
    long placeCount = 0;
    PlaceNumber currentPlace = 0;           // the place counted last
    int writingNotes = 0;                   // notes of its writing so far
};

// A new compile: no place compiled, no problem noted.
void clearCompileReport(CompileReport& report);
// Counts place `number` as compiled; the notes below are about it until
// the next one.
void countCompiledPlace(CompileReport& report, PlaceNumber number);
long compiledPlaceCount(const CompileReport& report);

// The list shows the first problems in the order of the compile (by place,
// and in a place its targets by choice before what its writing noted), also
// those noted after later places; the rest are counted.
void noteProblem(CompileReport& report, const CompileProblem& problem);
// Notes about the place counted last.
void noteTargetOutOfRange(CompileReport& report, int choice, const LineText& targetText);
void noteShortenedText(CompileReport& report, PlaceLine line, int slot);

// The output file of `project` with `extension` (".pas"), as it is named.
NameText outputFileName(const Project& project, std::string_view extension);

// Lines below the last screen (continueWithLines): one line naming the
// output file and the number of places compiled, then the problems noted,
// if any.
void reportCompile(const CompileReport& report, const Project& project, std::string_view extension);
// The end of a run that compiles no place: one line that says so, no output
// file written (an existing one stays as it was), exit code 1. The numbers
// probed ran from 0 to `lastProbed` (none when it is below 0).
constexpr int NoPlaceCode = 1;
[[noreturn]] void endWithoutPlaces(const Project& project, std::string_view extension, long lastProbed);
