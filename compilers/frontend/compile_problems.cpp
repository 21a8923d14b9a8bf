// What would break the desktop compilers' games, noted while the places are
// compiled, for the report below the last screen (compile_report.h).
#include "compilers/frontend/front_end.h"

#include <cstdint>
#include <iterator>

#include "game/game_rules.h"
#include "game/place_text.h"

namespace {

// Targets above the place being compiled, which the walk has not reached
// yet: checked at the end. At most every choice of every place.
struct ForwardTarget {
    PlaceNumber place;
    std::int8_t choice;
    PlaceNumber target;
};
ForwardTarget forwardTargets[PlaceNumberCount * ChoiceSlots];
int forwardCount = 0;

void noteForwardTarget(PlaceNumber place, int choice, PlaceNumber target) {
    // Each place is compiled once, so the table cannot fill up.
    if (forwardCount < static_cast<int>(std::size(forwardTargets)))
        forwardTargets[forwardCount++] = {place, static_cast<std::int8_t>(choice), target};
}

void noteMissingTarget(PlaceNumber place, int choice, PlaceNumber target) {
    noteProblem(compileProblem(ProblemKind::MissingTarget, place, choice, target));
}

}  // namespace

void noteCompiledPlace(PlaceNumber number, const PlaceText& place) {
    if (compiledPlaceCount() == 0) forwardCount = 0;  // a new compile
    countCompiledPlace(number);
    for (int i = 0; i < followedChoiceCount(place); ++i) {
        PlaceNumber target = parsePlaceNumber(place.targetTexts[i].view());
        if (!isGamePlace(target))
            noteTargetOutOfRange(i + 1, place.targetTexts[i]);
        else if (target > number && target != EndPlace)
            noteForwardTarget(number, i + 1, target);
        else if (leadsNowhere(target, presentPlaces))
            noteMissingTarget(number, i + 1, target);
    }
}

void noteBasicLineOverflow(PlaceNumber number, long lastLineNumber) {
    noteProblem(compileProblem(ProblemKind::LineOverflow, number, 0, lastLineNumber));
}

void reportDesktopCompile(std::string_view extension) {
    // Every game begins at place 0. Without it the Pascal main loop spins
    // forever, and a BASIC game begins at its lowest line: the block of
    // another place, or the end line 999 itself when no place below 10 is
    // there, so that the game ends at once.
    for (int i = 0; i < forwardCount; ++i) {
        const ForwardTarget& forward = forwardTargets[i];
        if (leadsNowhere(forward.target, presentPlaces)) noteMissingTarget(forward.place, forward.choice, forward.target);
    }
    forwardCount = 0;
    if (startPlaceMissing(presentPlaces)) noteProblem(compileProblem(ProblemKind::MissingStart, StartPlace));
    reportCompile(projectName, extension);
}
