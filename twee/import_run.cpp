/*
 * Brings a story into a project that has no places yet and prints what became of it. runImport
 * checks the project, loads the bytes, lets readStory split them into passages and importStory
 * turn those into places, then writes the place files and prints the listing. The steps share the
 * static records below: storyFile has the passages, storyImport the places by number with the
 * index of the passage behind each, and importNotes what was noted on the way. The listing
 * functions read these records directly, so they must run after both steps. Errors leave through
 * failTwee, and the code after such a call counts on it not returning.
 */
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
#include "common/messages.h"
#include "common/number_word.h"
#include "common/program_options.h"
#include "game/place_file.h"
#include "twee/story.h"
#include "twee/story_import.h"
#include "twee/twee_cli.h"

namespace {

// The records of the one import of a run.
constexpr std::size_t StoryByteLimit = 64 * 1024 * 1024;
// Static because 64 MiB is far more than a usual stack holds. readWholeFile returns a view into
// this buffer, so the bytes stay in place for the whole run.
char storyBytes[StoryByteLimit];
StoryFile storyFile;
StoryImport storyImport;
// Also too large for the stack: room for 10000 notes with up to 160 bytes of text each.
ImportNotes importNotes;

// ---- The file ------------------------------------------------------------------------

std::string_view readWholeFile(std::string_view name) {
    // The name "-" stands for standard input, which skips the opening and the regular-file test
    // below, so a pipe is accepted there.
    int fd = STDIN_FILENO;
    if (name != "-") {
        BoundedText<4096> path;
        path.assign(name);
        // A name that fills the buffer leaves no byte for the terminating zero that open needs,
        // and it may have been cut, so it is refused instead of opening some other file.
        if (path.length == path.capacity) failTwee(TR("tiedoston nimi on liian pitkä: "), name);
        path.chars[path.length] = '\0';
        // O_NONBLOCK keeps open from waiting for a writer when the name is a FIFO; the fstat test
        // then refuses it. O_NOCTTY keeps a terminal device from becoming the controlling
        // terminal. An open interrupted by a signal is tried again.
        do fd = open(path.chars, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            NameText detail;
            detail.append(name.substr(0, 200));
            detail.append(" (");
            detail.append(std::strerror(errno));
            detail.append(")");
            failTwee(TR("tiedostoa ei voi lukea: "), detail.view());
        }
        struct stat info;
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) failTwee(TR("ei ole tavallinen tiedosto: "), name);
        // Non-blocking mode was wanted for the open alone; the read loop below has no case for
        // EAGAIN, so the flag is cleared first.
        fcntl(fd, F_SETFL, 0);
    } else if (isatty(STDIN_FILENO)) {
        // Without this test the program would sit waiting for typed input with no sign of why.
        failTwee(TR("vakiosyöte on pääte: anna tarina tiedostona tai putkesta"));
    }
    std::size_t length = 0;
    while (true) {
        // Must come before the read: with a full buffer the read would ask for 0 bytes and get 0,
        // which the loop would take for the end of the file.
        if (length == StoryByteLimit) failTwee(TR("tiedosto on suurempi kuin 64 Mt: "), name);
        ssize_t got = read(fd, storyBytes + length, StoryByteLimit - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failTwee(TR("tiedostoa ei voi lukea: "), name);
        // A read may give fewer bytes than asked for, above all from a pipe, so only 0 ends the
        // loop and each part goes in after the last one.
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    if (fd != STDIN_FILENO) close(fd);
    return std::string_view(storyBytes, length);
}

// "FILE: rivi N: what", all of it as the detail: the file's name comes
// first and is shown as a name from the command line is.
[[noreturn]] void failRead(std::string_view file, const ReadProblem& problem) {
    // The switch has no default, so a new ReadProblemKind needs its own case here, or the message
    // would end after the line number.
    std::string_view what;
    switch (problem.kind) {
    case ReadProblemKind::NotUtf8: what = TR("teksti ei ole UTF-8-merkkejä"); break;
    case ReadProblemKind::NotAStory:
        what = TR("ei ole Twee 3 -tarina (ei yhtään kohdan otsikkoa ::) eikä Twine 2 HTML -tarina "
                  "(ei <tw-storydata>-elementtiä)");
        break;
    case ReadProblemKind::UnnamedPassage: what = TR("kohdan otsikosta puuttuu nimi"); break;
    case ReadProblemKind::UnclosedTags: what = TR("kohdan otsikon tunnisteilta [ puuttuu loppu ]"); break;
    case ReadProblemKind::UnclosedElement: what = TR("Twine 2 HTML -elementti ei lopu"); break;
    }
    // Two buffers, since the encodings differ: the translated texts are in code page 437, while
    // failTwee takes its detail in UTF-8. The text is therefore built here first and converted as
    // a whole when it is joined to the file's name.
    NameText where;  // code page 437
    if (problem.line > 0) appendFormatted(where, TR("rivi %1: "), {decimalText(problem.line).view()});
    where.append(what);
    NameText message;  // UTF-8
    message.append(file.substr(0, 200));
    message.append(": ");
    appendCp437AsUtf8(message, where.view());
    failTwee({}, message.view());
}

// ---- The listing ------------------------------------------------------------------------

void writeNumber(long value) { writeText(decimalText(value).view()); }

// One note as a line of the listing: "%1" in its text is the note's text
// (a name, a piece of the story) as shown, "%2" its value, "%3" the other.
void writeNote(const ImportNote& note) {
    writeText("  - ");
    if (note.line > 0) writeFilled(TR("rivi %1: "), {decimalText(note.line).view()});
    std::string_view text = note.text.view();
    NameText shown = shownCp437(text);
    std::string_view pattern;
    // Usually the note's second value; TooManyPassages puts the reader's limit in its place, since
    // that note carries just the number of passages left out.
    DecimalText other = decimalText(note.value2);
    switch (note.kind) {
    case NoteKind::TextBeforeFirstPassage: pattern = TR("ensimmäistä kohtaa edeltävä teksti jätettiin pois"); break;
    case NoteKind::MetadataUnreadable:
        pattern = TR("kohdan \"%1\" metatiedot eivät ole JSON-olio, ne ohitettiin");
        break;
    case NoteKind::StoryDataUnreadable: pattern = TR("StoryData ei ole JSON-olio, se ohitettiin"); break;
    case NoteKind::DuplicatePassage:
        pattern = TR("kohta \"%1\" on jo aiemmin tiedostossa: tämä jätettiin pois");
        break;
    case NoteKind::TooManyPassages:
        // TRANSLATORS: %2 passages left out after the first %3 passages.
        pattern = TR("%2 kohtaa %3 kohdan jälkeen jätettiin pois");
        other = decimalText(static_cast<long>(StoryPassageLimit));
        break;
    case NoteKind::MoreStories: pattern = TR("arkistossa on vielä %2 tarinaa: vain ensimmäinen tuotiin"); break;
    case NoteKind::StoryScript:
        // An empty text means that there is no passage name to show, so the shorter sentence
        // without "%1" is used.
        pattern = text.empty() ? TR("tarinan JavaScript-koodi jätettiin pois")
                               : TR("tarinan JavaScript-koodi jätettiin pois: kohta \"%1\"");
        break;
    case NoteKind::StoryStylesheet:
        pattern = text.empty() ? TR("tarinan tyylisivu (CSS) jätettiin pois")
                               : TR("tarinan tyylisivu (CSS) jätettiin pois: kohta \"%1\"");
        break;
    case NoteKind::SpecialPassage: pattern = TR("tarinaformaatin oma kohta \"%1\" jätettiin pois"); break;
    case NoteKind::EndPassageText:
        pattern = TR("loppukohdan \"%1\" teksti jätettiin pois: pelin loppu näyttää makerin GAME OVER -ruudun");
        break;
    case NoteKind::StartNotFound: pattern = TR("alkukohtaa \"%1\" ei ole"); break;
    case NoteKind::NoStart: pattern = TR("tarina ei kerro alkukohtaa: alku on ensimmäinen kohta \"%1\""); break;
    case NoteKind::NoFreeNumber:
        pattern = TR("kohdalle \"%1\" ei jäänyt paikan numeroa 0-998: se jätettiin pois");
        break;
    case NoteKind::PassageCut: pattern = TR("kohdan teksti on yli %2 tavua: loppu jätettiin pois"); break;
    case NoteKind::TagsLeftOut: pattern = TR("kohdan tunnisteet jätettiin pois: %1"); break;
    case NoteKind::CodeLeftOut: pattern = TR("tarinaformaatin koodi jätettiin pois: %1"); break;
    case NoteKind::ExternalLink: pattern = TR("linkki verkko-osoitteeseen jätettiin pois: %1"); break;
    case NoteKind::EmptyLink: pattern = TR("tyhjä linkki [[]] jätettiin pois"); break;
    case NoteKind::UnclosedLink: pattern = TR("linkiltä puuttuu loppu ]], se jäi tekstiksi"); break;
    case NoteKind::TooManyLinks:
        pattern = TR("linkki jätettiin pois, koska paikassa voi olla vain 10 valintaa: [[%1]]");
        break;
    case NoteKind::LinkTextCut: pattern = TR("valinnan teksti lyheni 80 merkkiin: \"%1\""); break;
    case NoteKind::LinkTextEmpty:
        pattern = TR("linkillä ei ole tekstiä: valinnan tekstiksi tuli kohteen nimi \"%1\"");
        break;
    case NoteKind::LinkNowhere:
        pattern = TR("linkki kohtaan \"%1\" jätettiin pois: kohta ei saanut paikkaa");
        break;
    case NoteKind::LinesCut:
        pattern = note.value == 1 ? TR("kuvaus ei mahtunut 15 riville: %2 rivi jätettiin pois: \"%1\"")
                                  : TR("kuvaus ei mahtunut 15 riville: %2 riviä jätettiin pois, ensimmäinen: \"%1\"");
        break;
    // Prints its own line and returns, because its "%3" is a character code and not a number. The
    // value 233 is shown as U+00E9; a code point above FFFF simply gets more digits, so 0x1F600
    // becomes U+1F600.
    case NoteKind::CharacterReplaced: {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(note.value));
        // TRANSLATORS: %3 is the character's code (U+00E9), %1 what stands for it.
        writeFilled(text.empty() ? TR("merkki %3 jätettiin pois") : TR("merkki %3 korvattiin: \"%1\""),
                    {shown.view(), {}, code});
        // In this text "%1" is the count, and it is left out when the character came once.
        if (note.value2 > 1) writeFilled(TR(" (%1 kertaa)"), {decimalText(note.value2).view()});
        writeLine();
        return;
    }
    case NoteKind::BrokenLink:
        pattern = TR("linkin kohdetta \"%1\" ei ole: valinta vie kirjoittamattomaan paikkaan %2");
        break;
    }
    // The views point into temporaries that live until the end of this statement, so the call must
    // stay one expression.
    writeFilled(pattern, {shown.view(), decimalText(note.value).view(), other.view()});
    writeLine();
}

// The notes of `passage` (-1: of the story as a whole) under a heading,
// by the line of the file (notes of no line last).
void writeNotesOf(int passage, std::string_view heading) {
    // Indexes are sorted and not the notes, which are large and keep their order in importNotes.
    // The array is static for its size and is filled anew in each call.
    static std::size_t order[ImportNotes::Capacity];
    std::size_t count = 0;
    for (std::size_t i = 0; i < importNotes.count; ++i)
        if (importNotes.items[i].passage == passage) order[count++] = i;
    // Returning before the heading is written keeps places without notes out of the listing.
    if (count == 0) return;
    std::stable_sort(order, order + count, [](std::size_t a, std::size_t b) {
        int lineA = importNotes.items[a].line, lineB = importNotes.items[b].line;
        return lineA != 0 && (lineB == 0 || lineA < lineB);
    });
    writeLine(heading);
    for (std::size_t i = 0; i < count; ++i) writeNote(importNotes.items[order[i]]);
}

// The passage's name is added unless it is exactly the place number in decimal: a passage "12" at
// place 12 gets the short heading, a passage "012" the long one.
NameText placeHeading(PlaceNumber number, const StoryPassage& passage) {
    NameText heading;
    if (passage.name != decimalText(number).view())
        appendFormatted(heading, TR("Paikka %1 (kohta \"%2\"):"),
                        {decimalText(number).view(), shownCp437(passage.name.view()).view()});
    else
        appendFormatted(heading, TR("Paikka %1:"), {decimalText(number).view()});
    return heading;
}

// Runs of numbers as "0-5, 7, 9-12".
void writeNumberRuns() {
    bool first = true;
    for (int n = 0; n < PlaceNumbers; ++n) {
        if (!storyImport.places[n].present) continue;
        // Extends the run while the next number is present too. With places 0 to 5 and 7, n is 0
        // and last becomes 5, so "0-5" is written; the search goes on at 6, and 7 is written
        // alone.
        int last = n;
        while (last + 1 < PlaceNumbers && storyImport.places[last + 1].present) ++last;
        if (!first) writeText(", ");
        first = false;
        writeNumber(n);
        if (last > n) {
            writeText("-");
            writeNumber(last);
        }
        // Jumps to the end of the run; the loop's own step then moves past it.
        n = last;
    }
}

// Goes from the whole to the parts: source and title, the numbers used, the passages whose number
// differs from their name, then the notes of the story, of the places by number, and of passages
// without a place.
void writeListing(std::string_view file, const Project& project) {
    writeFilled(TR("Tuotu: %1 -> projekti %2"),
                {file == "-" ? TR("vakiosyöte") : shownCp437(file, 200).view(), project.view()});
    writeLine();
    // TRANSLATORS: %1 is the story's title, %2 its format (Twee 3, Twine 2 HTML), %3 its passages.
    writeFilled(storyFile.count == 1 ? TR("Tarina: \"%1\" (%2, %3 kohta)") : TR("Tarina: \"%1\" (%2, %3 kohtaa)"),
                {shownCp437(storyFile.title.view()).view(),
                 storyFile.format == StoryFormat::Twee3 ? "Twee 3" : "Twine 2 HTML",
                 decimalText(static_cast<long>(storyFile.count)).view()});
    writeLine();
    writeFilled(TR("Paikat (%1): "), {decimalText(storyImport.placeCount).view()});
    writeNumberRuns();
    writeLine();

    // Which passage became which place, where the name does not tell.
    bool renamed = false;
    for (int n = 0; n < PlaceNumbers; ++n) {
        const ImportedPlace& place = storyImport.places[n];
        if (!place.present) continue;
        const StoryPassage& passage = storyFile.passages[place.passage];
        if (passage.name == decimalText(n).view()) continue;
        // The heading waits for the first renamed passage, so a story whose passage names are all
        // place numbers gets no empty section.
        if (!renamed) writeLine(TR("Kohtien paikat:"));
        renamed = true;
        writeFilled(TR("  paikka %1: \"%2\""), {decimalText(n).view(), shownCp437(passage.name.view()).view()});
        writeLine();
    }

    writeNotesOf(-1, TR("Tarina:"));
    for (int n = 0; n < PlaceNumbers; ++n) {
        const ImportedPlace& place = storyImport.places[n];
        if (place.present) writeNotesOf(place.passage, placeHeading(static_cast<PlaceNumber>(n),
                                                                    storyFile.passages[place.passage]).view());
    }
    // The passages that got no place, for the notes of their texts.
    for (int d = 0; d < storyImport.draftCount; ++d) {
        int passage = storyImport.draftPassages[d];
        // Drafts with a number were covered in the loop over the places; a negative number marks a
        // passage that got none.
        if (storyImport.numbers[passage] >= 0) continue;
        NameText heading;
        appendFormatted(heading, TR("Kohta \"%1\" (ei paikkaa):"),
                        {shownCp437(storyFile.passages[passage].name.view()).view()});
        writeNotesOf(passage, heading.view());
    }
    if (importNotes.dropped > 0) {
        writeFilled(TR("ja vielä %1 huomautusta, joita ei näytetä"), {decimalText(static_cast<long>(importNotes.dropped)).view()});
        writeLine();
    }
    // The flag is used and not the count of notes, because addNote sets it even for a note past
    // the capacity, and because some notes tell of no loss.
    writeLine(importNotes.lost ? TR("Osa tarinasta jäi pois tai muuttui: katso yllä.") : TR("Kaikki tuli mukaan."));
}

}  // namespace

// The steps run from checks to writing: nothing is written until the project is known to have no
// places, the story has been read and at least one place came of it. Any failure before that
// leaves the project as it was.
void runImport(std::string_view file, std::string_view projectArgument) {
    Project project = cp437Name(projectArgument, NameKind::ProjectName);
    takeProjectName(project);
    if (project.empty()) failTwee(TR("anna projektin nimi (katso --help)"));

    // Nothing is written into a project that has places.
    for (int n = 0; n <= EndPlace; ++n)
        if (placeExists(placeFileName(project, static_cast<PlaceNumber>(n)).view())) {
            // The file name is in code page 437 and is converted, as failTwee's detail is UTF-8.
            // The loop above includes EndPlace, so a file for 999 also stops the import.
            NameText name;
            appendUtf8(name, placeFileName(project, static_cast<PlaceNumber>(n)).view());
            failTwee(TR("projektissa on jo paikkoja, eikä tuonti korvaa niitä: "), name.view());
        }

    // Read after the project check, so a refused project costs no reading and takes nothing from
    // standard input.
    std::string_view bytes = readWholeFile(file);
    // Both readStory and importStory add to the same notes, so they are cleared once here and not
    // between the two.
    clearNotes(importNotes);
    ReadProblem problem;
    if (!readStory(bytes, storyFile, importNotes, problem)) failRead(file, problem);
    importStory(storyFile, storyImport, importNotes);
    if (storyImport.placeCount == 0) failTwee(TR("tarinassa ei ole yhtään kohtaa, josta tulisi paikka: "), file);

    for (int n = 0; n < PlaceNumbers; ++n)
        if (storyImport.places[n].present)
            writePlace(project, static_cast<PlaceNumber>(n), storyImport.places[n].place);
    // Comes after the writing, since its first line says that the story has been imported.
    writeListing(file, project);
    // The places are written in this case too; exit code 1 tells a script that something was lost
    // on the way.
    if (importNotes.lost) endProgram(1);
}
