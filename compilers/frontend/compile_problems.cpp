// What would break the desktop compilers' games, noted while the places are
// compiled, for the report below the last screen (compile_report.h).
#include "compilers/frontend/front_end.h"
#include "compilers/game_rules/game_rules.h"
#include "compilers/place_text/place_text.h"

void noteCompiledPlace(PlaceNumber number, const PlaceText& place) {
    countCompiledPlace(number);
    for (int i = 0; i < followedChoiceCount(place); ++i) {
        PlaceNumber target = parsePlaceNumber(place.targetTexts[i].view());
        if (!isGamePlace(target))
            noteTargetOutOfRange(i + 1, place.targetTexts[i]);
        else if (leadsNowhere(target, presentPlaces))
            noteProblem(compileProblem(ProblemKind::MissingTarget, number, i + 1, target));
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
    if (startPlaceMissing(presentPlaces)) noteProblem(compileProblem(ProblemKind::MissingStart, StartPlace));
    reportCompile(projectName, extension);
}
