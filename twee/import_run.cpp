#include "twee/twee_runs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/console.h"
#include "common/cp437.h"
#include "game/place_file.h"
#include "twee/story.h"
#include "twee/story_import.h"
#include "twee/twee_cli.h"

namespace {

// The records of the one import of a run.
constexpr std::size_t StoryByteLimit = 64 * 1024 * 1024;
char storyBytes[StoryByteLimit];
StoryFile storyFile;
StoryImport storyImport;
ImportNotes importNotes;

// ---- The file ------------------------------------------------------------------------

std::string_view readWholeFile(std::string_view name) {
    int fd = STDIN_FILENO;
    if (name != "-") {
        BoundedText<4096> path;
        path.assign(name);
        if (path.length == path.capacity) failTwee("tiedoston nimi on liian pitkä: ", name);
        path.chars[path.length] = '\0';
        do fd = open(path.chars, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            NameText detail;
            detail.append(name.substr(0, 200));
            detail.append(" (");
            detail.append(std::strerror(errno));
            detail.append(")");
            failTwee("tiedostoa ei voi lukea: ", detail.view());
        }
        struct stat info;
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) failTwee("ei ole tavallinen tiedosto: ", name);
        fcntl(fd, F_SETFL, 0);
    } else if (isatty(STDIN_FILENO)) {
        failTwee("vakiosyöte on pääte: anna tarina tiedostona tai putkesta");
    }
    std::size_t length = 0;
    while (true) {
        if (length == StoryByteLimit) failTwee("tiedosto on suurempi kuin 64 Mt: ", name);
        ssize_t got = read(fd, storyBytes + length, StoryByteLimit - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failTwee("tiedostoa ei voi lukea: ", name);
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    if (fd != STDIN_FILENO) close(fd);
    return std::string_view(storyBytes, length);
}

[[noreturn]] void failRead(std::string_view file, const ReadProblem& problem) {
    NameText message;
    message.append(file.substr(0, 200));
    message.append(": ");
    if (problem.line > 0) {
        message.append("rivi ");
        message.append(decimalText(problem.line).view());
        message.append(": ");
    }
    switch (problem.kind) {
    case ReadProblemKind::NotUtf8: message.append("teksti ei ole UTF-8-merkkejä"); break;
    case ReadProblemKind::NotAStory:
        message.append("ei ole Twee 3 -tarina (ei yhtään kohdan otsikkoa ::) eikä Twine 2 HTML -tarina "
                       "(ei <tw-storydata>-elementtiä)");
        break;
    case ReadProblemKind::UnnamedPassage: message.append("kohdan otsikosta puuttuu nimi"); break;
    case ReadProblemKind::UnclosedTags: message.append("kohdan otsikon tunnisteilta [ puuttuu loppu ]"); break;
    case ReadProblemKind::UnclosedElement: message.append("Twine 2 HTML -elementti ei lopu"); break;
    }
    failTwee(message.view());
}

// ---- The listing ------------------------------------------------------------------------

void writeNumber(long value) { writeText(decimalText(value).view()); }

void writeQuoted(std::string_view utf8) {
    writeText("\"");
    writeText(shownCp437(utf8).view());
    writeText("\"");
}

void writeLineNumber(const ImportNote& note) {
    if (note.line <= 0) return;
    writeText("rivi ");
    writeNumber(note.line);
    writeText(": ");
}

// One note as a line of the listing.
void writeNote(const ImportNote& note) {
    writeText("  - ");
    writeLineNumber(note);
    std::string_view text = note.text.view();
    switch (note.kind) {
    case NoteKind::TextBeforeFirstPassage:
        writeText("ensimmäistä kohtaa edeltävä teksti jätettiin pois"_cp);
        break;
    case NoteKind::MetadataUnreadable:
        writeText("kohdan "_cp);
        writeQuoted(text);
        writeText(" metatiedot eivät ole JSON-olio, ne ohitettiin"_cp);
        break;
    case NoteKind::StoryDataUnreadable: writeText("StoryData ei ole JSON-olio, se ohitettiin"_cp); break;
    case NoteKind::DuplicatePassage:
        writeText("kohta "_cp);
        writeQuoted(text);
        writeText(" on jo aiemmin tiedostossa: tämä jätettiin pois"_cp);
        break;
    case NoteKind::TooManyPassages:
        writeNumber(note.value);
        writeText(" kohtaa "_cp);
        writeNumber(static_cast<long>(StoryPassageLimit));
        writeText(" kohdan jälkeen jätettiin pois"_cp);
        break;
    case NoteKind::MoreStories:
        writeText("arkistossa on vielä "_cp);
        writeNumber(note.value);
        writeText(" tarinaa: vain ensimmäinen tuotiin"_cp);
        break;
    case NoteKind::StoryScript:
        writeText("tarinan JavaScript-koodi jätettiin pois"_cp);
        if (!text.empty()) {
            writeText(": kohta "_cp);
            writeQuoted(text);
        }
        break;
    case NoteKind::StoryStylesheet:
        writeText("tarinan tyylisivu (CSS) jätettiin pois"_cp);
        if (!text.empty()) {
            writeText(": kohta "_cp);
            writeQuoted(text);
        }
        break;
    case NoteKind::SpecialPassage:
        writeText("tarinaformaatin oma kohta "_cp);
        writeQuoted(text);
        writeText(" jätettiin pois"_cp);
        break;
    case NoteKind::EndPassageText:
        writeText("loppukohdan "_cp);
        writeQuoted(text);
        writeText(" teksti jätettiin pois: pelin loppu näyttää makerin GAME OVER -ruudun"_cp);
        break;
    case NoteKind::StartNotFound:
        writeText("alkukohtaa "_cp);
        writeQuoted(text);
        writeText(" ei ole"_cp);
        break;
    case NoteKind::NoStart:
        writeText("tarina ei kerro alkukohtaa: alku on ensimmäinen kohta "_cp);
        writeQuoted(text);
        break;
    case NoteKind::NoFreeNumber:
        writeText("kohdalle "_cp);
        writeQuoted(text);
        writeText(" ei jäänyt paikan numeroa 0-998: se jätettiin pois"_cp);
        break;
    case NoteKind::PassageCut:
        writeText("kohdan teksti on yli "_cp);
        writeNumber(note.value);
        writeText(" tavua: loppu jätettiin pois"_cp);
        break;
    case NoteKind::TagsLeftOut:
        writeText("kohdan tunnisteet jätettiin pois: "_cp);
        writeText(shownCp437(text).view());
        break;
    case NoteKind::CodeLeftOut:
        writeText("tarinaformaatin koodi jätettiin pois: "_cp);
        writeText(shownCp437(text).view());
        break;
    case NoteKind::ExternalLink:
        writeText("linkki verkko-osoitteeseen jätettiin pois: "_cp);
        writeText(shownCp437(text).view());
        break;
    case NoteKind::EmptyLink: writeText("tyhjä linkki [[]] jätettiin pois"_cp); break;
    case NoteKind::UnclosedLink: writeText("linkiltä puuttuu loppu ]], se jäi tekstiksi"_cp); break;
    case NoteKind::TooManyLinks:
        writeText("linkki jätettiin pois, koska paikassa voi olla vain 10 valintaa: [["_cp);
        writeText(shownCp437(text).view());
        writeText("]]");
        break;
    case NoteKind::LinkTextCut:
        writeText("valinnan teksti lyheni 80 merkkiin: "_cp);
        writeQuoted(text);
        break;
    case NoteKind::LinkTextEmpty:
        writeText("linkillä ei ole tekstiä: valinnan tekstiksi tuli kohteen nimi "_cp);
        writeQuoted(text);
        break;
    case NoteKind::LinkNowhere:
        writeText("linkki kohtaan "_cp);
        writeQuoted(text);
        writeText(" jätettiin pois: kohta ei saanut paikkaa"_cp);
        break;
    case NoteKind::LinesCut:
        writeText("kuvaus ei mahtunut 15 riville: "_cp);
        writeNumber(note.value);
        writeText(note.value == 1 ? " rivi jätettiin pois: "_cp : " riviä jätettiin pois, ensimmäinen: "_cp);
        writeQuoted(text);
        break;
    case NoteKind::CharacterReplaced: {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(note.value));
        writeText("merkki "_cp);
        writeText(code);
        if (text.empty()) {
            writeText(" jätettiin pois"_cp);
        } else {
            writeText(" korvattiin: "_cp);
            writeQuoted(text);
        }
        if (note.value2 > 1) {
            writeText(" ("_cp);
            writeNumber(note.value2);
            writeText(" kertaa)"_cp);
        }
        break;
    }
    case NoteKind::BrokenLink:
        writeText("linkin kohdetta "_cp);
        writeQuoted(text);
        writeText(" ei ole: valinta vie kirjoittamattomaan paikkaan "_cp);
        writeNumber(note.value);
        break;
    }
    writeLine();
}

// The notes of `passage` (-1: of the story as a whole) under a heading,
// by the line of the file (notes of no line last).
void writeNotesOf(int passage, std::string_view heading) {
    static std::size_t order[ImportNotes::Capacity];
    std::size_t count = 0;
    for (std::size_t i = 0; i < importNotes.count; ++i)
        if (importNotes.items[i].passage == passage) order[count++] = i;
    if (count == 0) return;
    std::stable_sort(order, order + count, [](std::size_t a, std::size_t b) {
        int lineA = importNotes.items[a].line, lineB = importNotes.items[b].line;
        return lineA != 0 && (lineB == 0 || lineA < lineB);
    });
    writeLine(heading);
    for (std::size_t i = 0; i < count; ++i) writeNote(importNotes.items[order[i]]);
}

NameText placeHeading(PlaceNumber number, const StoryPassage& passage) {
    NameText heading;
    heading.append("Paikka "_cp);
    heading.append(decimalText(number).view());
    if (passage.name != decimalText(number).view()) {
        heading.append(" (kohta \""_cp);
        heading.append(shownCp437(passage.name.view()).view());
        heading.append("\")");
    }
    heading.push(':');
    return heading;
}

// Runs of numbers as "0-5, 7, 9-12".
void writeNumberRuns() {
    bool first = true;
    for (int n = 0; n < PlaceNumbers; ++n) {
        if (!storyImport.places[n].present) continue;
        int last = n;
        while (last + 1 < PlaceNumbers && storyImport.places[last + 1].present) ++last;
        if (!first) writeText(", ");
        first = false;
        writeNumber(n);
        if (last > n) {
            writeText("-");
            writeNumber(last);
        }
        n = last;
    }
}

void writeListing(std::string_view file, const Project& project) {
    writeText("Tuotu: "_cp);
    writeText(file == "-" ? "vakiosyöte"_cp : shownCp437(file, 200).view());
    writeText(" -> projekti "_cp);
    writeText(project.view());
    writeLine();
    writeText("Tarina: "_cp);
    writeQuoted(storyFile.title.view());
    writeText(storyFile.format == StoryFormat::Twee3 ? " (Twee 3, "_cp : " (Twine 2 HTML, "_cp);
    writeNumber(static_cast<long>(storyFile.count));
    writeLine(storyFile.count == 1 ? " kohta)"_cp : " kohtaa)"_cp);
    writeText("Paikat ("_cp);
    writeNumber(storyImport.placeCount);
    writeText("): ");
    writeNumberRuns();
    writeLine();

    // Which passage became which place, where the name does not tell.
    bool renamed = false;
    for (int n = 0; n < PlaceNumbers; ++n) {
        const ImportedPlace& place = storyImport.places[n];
        if (!place.present) continue;
        const StoryPassage& passage = storyFile.passages[place.passage];
        if (passage.name == decimalText(n).view()) continue;
        if (!renamed) writeLine("Kohtien paikat:"_cp);
        renamed = true;
        writeText("  paikka "_cp);
        writeNumber(n);
        writeText(": ");
        writeQuoted(passage.name.view());
        writeLine();
    }

    writeNotesOf(-1, "Tarina:"_cp);
    for (int n = 0; n < PlaceNumbers; ++n) {
        const ImportedPlace& place = storyImport.places[n];
        if (place.present) writeNotesOf(place.passage, placeHeading(static_cast<PlaceNumber>(n),
                                                                    storyFile.passages[place.passage]).view());
    }
    // The passages that got no place, for the notes of their texts.
    for (int d = 0; d < storyImport.draftCount; ++d) {
        int passage = storyImport.draftPassages[d];
        if (storyImport.numbers[passage] >= 0) continue;
        NameText heading;
        heading.append("Kohta \""_cp);
        heading.append(shownCp437(storyFile.passages[passage].name.view()).view());
        heading.append("\" (ei paikkaa):"_cp);
        writeNotesOf(passage, heading.view());
    }
    if (importNotes.dropped > 0) {
        writeText("ja vielä "_cp);
        writeNumber(static_cast<long>(importNotes.dropped));
        writeLine(" huomautusta, joita ei näytetä"_cp);
    }
    writeLine(importNotes.lost ? "Osa tarinasta jäi pois tai muuttui: katso yllä."_cp : "Kaikki tuli mukaan."_cp);
}

}  // namespace

void runImport(std::string_view file, std::string_view projectArgument) {
    Project project = cp437Name(projectArgument, "projektin nimi");
    takeProjectName(project);
    if (project.empty()) failTwee("anna projektin nimi (katso --help)");

    // Nothing is written into a project that has places.
    for (int n = 0; n <= EndPlace; ++n)
        if (placeExists(placeFileName(project, static_cast<PlaceNumber>(n)).view())) {
            NameText name;
            appendUtf8(name, placeFileName(project, static_cast<PlaceNumber>(n)).view());
            failTwee("projektissa on jo paikkoja, eikä tuonti korvaa niitä: ", name.view());
        }

    std::string_view bytes = readWholeFile(file);
    clearNotes(importNotes);
    ReadProblem problem;
    if (!readStory(bytes, storyFile, importNotes, problem)) failRead(file, problem);
    importStory(storyFile, storyImport, importNotes);
    if (storyImport.placeCount == 0) failTwee("tarinassa ei ole yhtään kohtaa, josta tulisi paikka: ", file);

    for (int n = 0; n < PlaceNumbers; ++n)
        if (storyImport.places[n].present)
            writePlace(project, static_cast<PlaceNumber>(n), storyImport.places[n].place);
    writeListing(file, project);
    if (importNotes.lost) endProgram(1);
}
