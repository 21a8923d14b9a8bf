#include "compilers/report/compile_report.h"

#include "common/console.h"
#include "common/cp437.h"

namespace {

// The problems shown are the first in the order of the compile: by place;
// within a place its choices' targets by choice, then what its writing
// noted, in that order; a missing place 0 last. A target checked only once
// the walk has passed it is noted late but still takes its place.
constexpr long ChoiceNotes = 16;  // ahead of the writing's notes in a place
constexpr long NotesPerPlace = 1L << 20;

// The place of a problem in the compile order; a note of the writing takes
// the next turn of the current place.
long takeCompileOrder(CompileReport& report, const CompileProblem& problem) {
    switch (problem.kind) {
    case ProblemKind::MissingTarget:
    case ProblemKind::TargetOutOfRange: return (problem.place + 1L) * NotesPerPlace + problem.slot;
    case ProblemKind::TextShortened:
    case ProblemKind::LineOverflow: return (problem.place + 1L) * NotesPerPlace + ChoiceNotes + report.writingNotes++;
    case ProblemKind::MissingStart: break;
    }
    return (EndPlace + 2L) * NotesPerPlace;
}

void writeProblem(const CompileProblem& problem) {
    if (problem.kind == ProblemKind::MissingStart) {
        writeLine(" - paikkaa 0, josta peli alkaa, ei käännetty"_cp);
        return;
    }
    writeText(" - paikan "_cp);
    writeInt(problem.place);
    switch (problem.kind) {
    case ProblemKind::MissingTarget:
        writeText(" valinta "_cp);
        writeInt(problem.slot);
        writeText(" vie paikkaan "_cp);
        writeInt(problem.value);
        writeLine(", jota ei käännetty"_cp);
        break;
    case ProblemKind::TargetOutOfRange:
        writeText(" valinta "_cp);
        writeInt(problem.slot);
        writeText(" vie loppuun: kohde \""_cp);
        writeText(problem.targetText.view());
        writeText("\" ("_cp);
        writeInt(problem.value);
        writeLine(") ei ole paikka 0-999"_cp);
        break;
    case ProblemKind::TextShortened:
        writeText(problem.line == PlaceLine::Description ? " kuvausrivi "_cp : " valintarivi "_cp);
        writeInt(problem.slot);
        writeLine(" lyheni, jotta ohjelman rivi pysyy 255 merkissä"_cp);
        break;
    case ProblemKind::LineOverflow:
        writeText(" rivinumerot menevät yli 65529 (viimeinen "_cp);
        writeInt(problem.value);
        writeLine(")"_cp);
        break;
    case ProblemKind::MissingStart: break;
    }
}

}  // namespace

void clearCompileReport(CompileReport& report) {
    report.shownCount = 0;
    report.problemCount = 0;
    report.placeCount = 0;
    report.currentPlace = 0;
    report.writingNotes = 0;
}

void countCompiledPlace(CompileReport& report, PlaceNumber number) {
    ++report.placeCount;
    report.currentPlace = number;
    report.writingNotes = 0;
}

long compiledPlaceCount(const CompileReport& report) { return report.placeCount; }

void noteProblem(CompileReport& report, const CompileProblem& problem) {
    ++report.problemCount;
    const long order = takeCompileOrder(report, problem);
    // After every problem of the same or an earlier order.
    ShownProblem* shown = report.shown;
    int at = report.shownCount;
    while (at > 0 && shown[at - 1].order > order) --at;
    if (at == ShownProblemLimit) return;
    if (report.shownCount < ShownProblemLimit) ++report.shownCount;
    for (int i = report.shownCount - 1; i > at; --i) shown[i] = shown[i - 1];
    shown[at] = {order, problem};
}

void noteTargetOutOfRange(CompileReport& report, int choice, const LineText& targetText) {
    CompileProblem problem = compileProblem(ProblemKind::TargetOutOfRange, report.currentPlace, choice,
                                            parsePlaceNumber(targetText.view()));
    problem.targetText = targetText;
    noteProblem(report, problem);
}

void noteShortenedText(CompileReport& report, PlaceLine line, int slot) {
    CompileProblem problem = compileProblem(ProblemKind::TextShortened, report.currentPlace, slot);
    problem.line = line;
    noteProblem(report, problem);
}

NameText outputFileName(const Project& project, std::string_view extension) {
    NameText name = project;
    name.append(extension);
    return name;
}

void reportCompile(const CompileReport& report, const Project& project, std::string_view extension) {
    continueWithLines();
    writeText("Käännetty "_cp);
    writeInt(report.placeCount);
    writeText(report.placeCount == 1 ? " paikka tiedostoon "_cp : " paikkaa tiedostoon "_cp);
    writeText(outputFileName(project, extension).view());
    writeLine(".");
    if (report.problemCount == 0) return;
    writeLine("Huom! Nämä rikkovat tai muuttavat käännetyn pelin:"_cp);
    for (int i = 0; i < report.shownCount; ++i) writeProblem(report.shown[i].problem);
    if (report.problemCount > report.shownCount) {
        writeText(" - ...ja vielä "_cp);
        writeInt(report.problemCount - report.shownCount);
        writeLine(" muuta"_cp);
    }
}

void endWithoutPlaces(const Project& project, std::string_view extension, long lastProbed) {
    continueWithLines();
    writeText("Ei yhtään paikkaa: "_cp);
    if (lastProbed < 0) {
        writeText("suurin numero "_cp);
        writeInt(lastProbed);
        writeText(" on alle 0"_cp);
    } else {
        writeText(placeFileName(project, StartPlace).view());
        if (lastProbed > 0) {
            writeText(" - "_cp);
            writeText(placeFileName(project, static_cast<PlaceNumber>(lastProbed)).view());
            writeText(" puuttuvat"_cp);
        } else {
            writeText(" puuttuu"_cp);
        }
    }
    writeText(", "_cp);
    writeText(outputFileName(project, extension).view());
    writeLine(" jäi kirjoittamatta."_cp);
    endProgram(NoPlaceCode);
}
