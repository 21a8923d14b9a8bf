#include "compilers/report/compile_report.h"

#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "common/number_word.h"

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
    const DecimalText place = decimalText(problem.place);
    const DecimalText slot = decimalText(problem.slot);
    const DecimalText value = decimalText(problem.value);
    switch (problem.kind) {
    case ProblemKind::MissingStart:
        writeLine(TR(" - paikkaa 0, josta peli alkaa, ei käännetty"));
        break;
    case ProblemKind::MissingTarget:
        // TRANSLATORS: %1 is a place, %2 its choice 1-10, %3 the place it leads to.
        writeFilledLine(TR(" - paikan %1 valinta %2 vie paikkaan %3, jota ei käännetty"),
                        {place.view(), slot.view(), value.view()});
        break;
    case ProblemKind::TargetOutOfRange:
        // TRANSLATORS: %3 is the target line as the place file has it, %4 the number read from it.
        writeFilledLine(TR(" - paikan %1 valinta %2 vie loppuun: kohde \"%3\" (%4) ei ole paikka 0-999"),
                        {place.view(), slot.view(), problem.targetText.view(), value.view()});
        break;
    case ProblemKind::TextShortened:
        // TRANSLATORS: %1 is a place, %2 its line 1-15 (a description line) or 1-10 (a choice).
        writeFilledLine(problem.line == PlaceLine::Description
                            ? TR(" - paikan %1 kuvausrivi %2 lyheni, jotta ohjelman rivi pysyy 255 merkissä")
                            : TR(" - paikan %1 valintarivi %2 lyheni, jotta ohjelman rivi pysyy 255 merkissä"),
                        {place.view(), slot.view()});
        break;
    case ProblemKind::LineOverflow:
        // TRANSLATORS: %2 is the last BASIC line number of place %1.
        writeFilledLine(TR(" - paikan %1 rivinumerot menevät yli 65529 (viimeinen %2)"),
                        {place.view(), value.view()});
        break;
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
    const DecimalText count = decimalText(report.placeCount);
    // TRANSLATORS: %1 is the number of places, %2 the file written.
    writeFilledLine(report.placeCount == 1 ? TR("Käännetty %1 paikka tiedostoon %2.")
                                           : TR("Käännetty %1 paikkaa tiedostoon %2."),
                    {count.view(), outputFileName(project, extension).view()});
    if (report.problemCount == 0) return;
    writeLine(TR("Huom! Nämä rikkovat tai muuttavat käännetyn pelin:"));
    for (int i = 0; i < report.shownCount; ++i) writeProblem(report.shown[i].problem);
    if (report.problemCount > report.shownCount) {
        // TRANSLATORS: %1 is the number of problems not listed.
        writeFilledLine(TR(" - ...ja vielä %1 muuta"), {decimalText(report.problemCount - report.shownCount).view()});
    }
}

void endWithoutPlaces(const Project& project, std::string_view extension, long lastProbed) {
    continueWithLines();
    const NameText output = outputFileName(project, extension);
    if (lastProbed < 0) {
        // TRANSLATORS: %1 is the highest place number typed, %2 the file not written.
        writeFilledLine(TR("Ei yhtään paikkaa: suurin numero %1 on alle 0, %2 jäi kirjoittamatta."),
                        {decimalText(lastProbed).view(), output.view()});
    } else if (lastProbed > 0) {
        // TRANSLATORS: %1 and %2 are the first and the last place file looked for, %3 the file not written.
        writeFilledLine(TR("Ei yhtään paikkaa: %1 - %2 puuttuvat, %3 jäi kirjoittamatta."),
                        {placeFileName(project, StartPlace).view(),
                         placeFileName(project, static_cast<PlaceNumber>(lastProbed)).view(), output.view()});
    } else {
        // TRANSLATORS: %1 is the place file looked for, %2 the file not written.
        writeFilledLine(TR("Ei yhtään paikkaa: %1 puuttuu, %2 jäi kirjoittamatta."),
                        {placeFileName(project, StartPlace).view(), output.view()});
    }
    endProgram(NoPlaceCode);
}
