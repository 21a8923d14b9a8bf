// What would break the desktop compilers' games, noted while the places are
// compiled, for the report below the last screen (compile_report.h).
#include "compilers/frontend/front_end.h"

#include <cstdint>
#include <iterator>

#include "game/game_rules.h"
#include "game/place_text.h"

namespace {

void noteForwardTarget(DesktopCompile& compile, PlaceNumber place, int choice, PlaceNumber target) {
    // Each place is compiled once, so the table cannot fill up.
    if (compile.forwardCount < static_cast<int>(std::size(compile.forwardTargets)))
        compile.forwardTargets[compile.forwardCount++] = {place, static_cast<std::int8_t>(choice), target};
}

void noteMissingTarget(CompileReport& report, PlaceNumber place, int choice, PlaceNumber target) {
    noteProblem(report, compileProblem(ProblemKind::MissingTarget, place, choice, target));
}

}  // namespace

void noteCompiledPlace(DesktopCompile& compile, PlaceNumber number, const PlaceText& place) {
    CompileReport& report = compile.report;
    if (compiledPlaceCount(report) == 0) compile.forwardCount = 0;  // a new compile
    countCompiledPlace(report, number);
    for (int i = 0; i < followedChoiceCount(place); ++i) {
        PlaceNumber target = parsePlaceNumber(place.targetTexts[i].view());
        if (!isGamePlace(target))
            noteTargetOutOfRange(report, i + 1, place.targetTexts[i]);
        else if (target > number && target != EndPlace)
            noteForwardTarget(compile, number, i + 1, target);
        else if (leadsNowhere(target, compile.presentPlaces))
            noteMissingTarget(report, number, i + 1, target);
    }
}

void noteBasicLineOverflow(CompileReport& report, PlaceNumber number, long lastLineNumber) {
    noteProblem(report, compileProblem(ProblemKind::LineOverflow, number, 0, lastLineNumber));
}

void reportDesktopCompile(DesktopCompile& compile, std::string_view extension) {
    // Every game begins at place 0. Without it the Pascal main loop spins
    // forever, and a BASIC game begins at its lowest line: the block of
    // another place, or the end line 999 itself when no place below 10 is
    // there, so that the game ends at once.
    for (int i = 0; i < compile.forwardCount; ++i) {
        const ForwardTarget& forward = compile.forwardTargets[i];
        if (leadsNowhere(forward.target, compile.presentPlaces))
            noteMissingTarget(compile.report, forward.place, forward.choice, forward.target);
    }
    compile.forwardCount = 0;
    if (startPlaceMissing(compile.presentPlaces))
        noteProblem(compile.report, compileProblem(ProblemKind::MissingStart, StartPlace));
    reportCompile(compile.report, compile.project, extension);
}
