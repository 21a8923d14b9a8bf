// What would break the generated game, gathered while the places are
// compiled and listed on the screen once the output file is complete.
#include "common/console.h"
#include "common/cp437.h"
#include "compilers/frontend/front_end.h"

namespace {

enum class ProblemKind : std::uint8_t { MissingTarget, LineOverflow, MissingStart };

struct CompileProblem {
    ProblemKind kind;
    PlaceNumber place;
    int choice;          // MissingTarget: choice slot 1-10
    long value;          // MissingTarget: the target; LineOverflow: the last line number
};

// The screen holds 25 rows; problems past this many are only counted.
constexpr int ShownProblems = 20;

CompileProblem shownProblems[ShownProblems];
int shownCount = 0;
long problemCount = 0;

void noteProblem(const CompileProblem& problem) {
    if (shownCount < ShownProblems) shownProblems[shownCount++] = problem;
    ++problemCount;
}

bool isCompiled(PlaceNumber place) {
    return place >= 0 && place < PresentPlaceCount && presentPlaces[place];
}

}  // namespace

void clearCompileProblems() {
    shownCount = 0;
    problemCount = 0;
}

void noteCompiledPlace(PlaceNumber number, const PlaceText& place) {
    // Only the choices ahead of the first empty slot get a key test in the
    // game, so only their targets are ever taken.
    for (int i = 0; i < ChoiceSlots && !place.choices[i].empty(); ++i) {
        PlaceNumber target = parsePlaceNumber(place.targetTexts[i].view());
        if (target != EndPlace && !isCompiled(target))
            noteProblem(CompileProblem{
                .kind = ProblemKind::MissingTarget, .place = number, .choice = i + 1, .value = target});
    }
}

void noteBasicLineOverflow(PlaceNumber number, long lastLineNumber) {
    noteProblem(CompileProblem{
        .kind = ProblemKind::LineOverflow, .place = number, .choice = 0, .value = lastLineNumber});
}

void showCompileProblems() {
    // Every game begins at place 0. Without it the Pascal main loop spins
    // forever, and a BASIC game begins at its lowest line: the block of
    // another place, or the end line 999 itself when no place below 10 is
    // there, so that the game ends at once.
    if (!isCompiled(StartPlace))
        noteProblem(CompileProblem{
            .kind = ProblemKind::MissingStart, .place = StartPlace, .choice = 0, .value = 0});
    if (problemCount == 0) return;
    int row = frontEndBottomRow < ScreenRows ? frontEndBottomRow + 1 : ScreenRows;
    if (row < 1) row = 1;
    gotoXY(1, row);
    textColor(14);
    textBackground(4);
    writeLine("Huom! Nämä rikkovat käännetyn pelin:"_cp);
    for (int i = 0; i < shownCount; ++i) {
        const CompileProblem& problem = shownProblems[i];
        if (problem.kind == ProblemKind::MissingStart) {
            writeLine(" - paikkaa 0, josta peli alkaa, ei käännetty"_cp);
            continue;
        }
        writeText(" - paikan "_cp);
        writeInt(problem.place);
        if (problem.kind == ProblemKind::MissingTarget) {
            writeText(" valinta "_cp);
            writeInt(problem.choice);
            writeText(" vie paikkaan "_cp);
            writeInt(problem.value);
            writeLine(", jota ei käännetty"_cp);
        } else {
            writeText(" rivinumerot menevät yli 65529 (viimeinen "_cp);
            writeInt(problem.value);
            writeLine(")"_cp);
        }
    }
    if (problemCount > shownCount) {
        writeText(" - ...ja vielä "_cp);
        writeInt(problemCount - shownCount);
        writeLine(" muuta"_cp);
    }
}
