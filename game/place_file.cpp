#include "game/place_file.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>

#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "common/number_word.h"
#include "common/text_file.h"

// "name.999" in the characters of a file name that reach the file system.
static_assert(ProjectNameLimit + 4 == FileNameLimit);

void takeProjectName(Project& name) {
    if (name.view().find('\0') != std::string_view::npos) {
        continueWithLines();
        writeLine(TR("Projektin nimessä on tavu 0: nimeä ei voi käyttää, yhtään tiedostoa ei avattu."));
        endProgram(RefusedNameCode);
    }
    name.cut(ProjectNameLimit);
}

NumberText formatPlaceNumber(int value) { return decimalText(value); }

PlaceNumber parsePlaceNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    return parseNumberWord(text.substr(start)).value_or(0);
}

NameText placeFileName(const Project& project, PlaceNumber number) {
    NameText name = project;
    name.push('.');
    name.append(formatPlaceNumber(number).view());
    return name;
}

int writtenPlaceNumber(std::string_view text) {
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0')) return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string_view projectPrefix(const Project& project) {
    const std::string_view name = project.view();
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool placeExists(std::string_view name) {
    if (name.empty()) return false;
    TextFile probe;
    if (!openReadIfPresent(probe, name)) return false;
    closeFile(probe);
    return true;
}

namespace {

constexpr int PlaceFileLines = DescriptionLines + 2 * ChoiceSlots;  // 35

// The form of a file as the reader goes: the line being read, the lines
// so far, and the notes that come only once.
struct FormTally {
    PlaceForm* form;
    int line = 1;
    int lines = 0;  // complete lines, and a last one without a line end
    bool loneLineFeed = false;
    bool loneCarriageReturn = false;
    bool ended = false;  // the text has ended: nothing more to read
};

void note(PlaceForm& form, PlaceFormKind kind, int line, long value = 0) {
    if (form.count < PlaceFormCapacity) form.notes[form.count++] = PlaceFormNote{kind, line, value};
    else ++form.dropped;
}

// The notes of the line just read, in the order of its bytes: an LF that
// ends it, its length, a CR that ends it (the byte after tells that it is
// alone).
void tallyLine(FormTally& tally, const LineForm& read) {
    PlaceForm& form = *tally.form;
    const auto length = static_cast<long>(read.length);
    const bool cut = read.length > LineCapacity;
    switch (read.end) {
    case LineEnd::None:
        tally.ended = true;
        return;
    case LineEnd::CtrlZ:
        // A line that a Ctrl-Z cuts is still a line, and not one too long.
        note(form, PlaceFormKind::CtrlZ, tally.line);
        if (length > 0) tally.lines = tally.line;
        tally.ended = true;
        return;
    case LineEnd::FileEnd:
        if (length > 0) {
            if (cut) note(form, PlaceFormKind::LongLine, tally.line, length);
            note(form, PlaceFormKind::NoLastLineEnd, tally.line);
            tally.lines = tally.line;
        }
        tally.ended = true;
        return;
    case LineEnd::Lf:
        if (!tally.loneLineFeed) note(form, PlaceFormKind::LoneLineFeed, tally.line);
        tally.loneLineFeed = true;
        if (cut) note(form, PlaceFormKind::LongLine, tally.line, length);
        break;
    case LineEnd::CrLf:
        if (cut) note(form, PlaceFormKind::LongLine, tally.line, length);
        break;
    case LineEnd::Cr:
        if (cut) note(form, PlaceFormKind::LongLine, tally.line, length);
        if (!tally.loneCarriageReturn) note(form, PlaceFormKind::LoneCarriageReturn, tally.line);
        tally.loneCarriageReturn = true;
        break;
    }
    tally.lines = tally.line++;
}

// One line into `out`; Measured, its form into the tally too.
template <bool Measured, std::size_t N>
void readLineOf(TextFile& file, BoundedText<N>& out, FormTally* tally) {
    if constexpr (!Measured) {
        fileReadLine(file, out);
    } else {
        LineForm read;
        out.length = fileReadLineForm(file, out.chars, N, read);
        if (!tally->ended) tallyLine(*tally, read);
    }
}

// The 35 lines of a place; Measured, the rest of the text for its form.
template <bool Measured>
void readLines(TextFile& file, PlaceText& place, PlaceTargets* targets, FormTally* tally) {
    for (LineText& line : place.description) readLineOf<Measured>(file, line, tally);
    for (LineText& line : place.choices) readLineOf<Measured>(file, line, tally);
    for (int i = 0; i < ChoiceSlots; ++i) {
        if (targets == nullptr) {
            readLineOf<Measured>(file, place.targetTexts[i], tally);
            continue;
        }
        NameText text;
        readLineOf<Measured>(file, text, tally);
        (*targets)[i] = parsePlaceNumber(text.view());
        place.targetTexts[i].assign(text.view());
    }
    if constexpr (Measured) {
        char nothing[1];
        while (!tally->ended) {
            LineForm read;
            fileReadLineForm(file, nothing, 0, read);
            tallyLine(*tally, read);
        }
        PlaceForm& form = *tally->form;
        if (tally->lines > PlaceFileLines) note(form, PlaceFormKind::TooManyLines, 0, tally->lines);
        if (tally->lines < PlaceFileLines) note(form, PlaceFormKind::TooFewLines, 0, tally->lines);
    }
}

}  // namespace

bool readPlaceFile(const Project& project, PlaceNumber number, PlaceOpen open, PlaceText& place,
                   PlaceTargets* targets, PlaceForm* form) {
    TextFile file;
    const NameText name = placeFileName(project, number);
    if (open == PlaceOpen::Required) openRead(file, name.view());
    else if (!openReadIfPresent(file, name.view())) return false;
    place.encoding = takeTextEncoding(file);
    if (form == nullptr) {
        readLines<false>(file, place, targets, nullptr);
    } else {
        form->count = form->dropped = 0;
        FormTally tally{form};
        readLines<true>(file, place, targets, &tally);
    }
    closeFile(file);
    return true;
}

namespace {

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The number of a listed name that is `base`, a point and a number as
// placeFileName writes it (letters a-z and A-Z alike in `base`); -1 for
// any other name.
int listedPlaceNumber(std::string_view listed, std::string_view base) {
    if (listed.size() < base.size() + 2 || listed.size() > base.size() + 4) return -1;
    for (std::size_t i = 0; i < base.size(); ++i)
        if (asciiLower(listed[i]) != asciiLower(base[i])) return -1;
    if (listed[base.size()] != '.') return -1;
    return writtenPlaceNumber(listed.substr(base.size() + 1));
}

}  // namespace

bool listPlaceCandidates(const Project& project, bool (&candidates)[EndPlace + 1]) {
    for (bool& candidate : candidates) candidate = false;
    // The names as they reach the file system; a longer name would lose
    // the end of its place numbers there.
    const auto system = systemFileName(project.view());
    bool listed = project.size() <= ProjectNameLimit;
    const std::string_view all = system.view();
    const std::size_t slash = all.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? all : all.substr(slash + 1);
    const std::string_view folder = slash == std::string_view::npos ? std::string_view(".")
                                    : slash == 0                    ? std::string_view("/")
                                                                    : all.substr(0, slash);
    char path[sizeof system.chars + 2];
    std::memcpy(path, folder.data(), folder.size());
    path[folder.size()] = '\0';

    DIR* listing = listed ? opendir(path) : nullptr;
    if (listing == nullptr) {
        listed = false;
    } else {
        errno = 0;
        while (const dirent* entry = readdir(listing)) {
            // A directory, a pipe or a device is never a place; a link may lead to one.
            if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) continue;
            int number = listedPlaceNumber(entry->d_name, base);
            if (number >= 0) candidates[number] = true;
        }
        if (errno != 0) listed = false;  // the listing broke off
        closedir(listing);
    }
    if (!listed)
        for (bool& candidate : candidates) candidate = true;
    return listed;
}

Place readPlace(const Project& project, PlaceNumber number) {
    PlaceText text;
    Place place;
    readPlaceFile(project, number, PlaceOpen::Required, text, &place.targets);
    for (int i = 0; i < DescriptionLines; ++i) place.description[i] = text.description[i];
    for (int i = 0; i < ChoiceSlots; ++i) place.choices[i] = text.choices[i];
    place.encoding = text.encoding;
    return place;
}

namespace {

// A line of the place in the form of its file.
void writePlaceLine(TextFile& file, std::string_view line, TextEncoding encoding) {
    if (encoding == TextEncoding::Cp437) {
        fileWriteLine(file, line);
        return;
    }
    BoundedText<LineCapacity * 3> utf8;  // a character of code page 437 is at most three bytes
    appendCp437AsUtf8(utf8, line.substr(0, LineCapacity));
    fileWriteLine(file, utf8.view());
}

// The 35 lines of `place` in the form of its file, then the close.
void writePlaceLinesAndClose(TextFile& file, const Place& place) {
    if (place.encoding == TextEncoding::Utf8WithMark) fileWrite(file, "\xEF\xBB\xBF");
    for (const auto& line : place.description) writePlaceLine(file, line.view(), place.encoding);
    for (const auto& line : place.choices) writePlaceLine(file, line.view(), place.encoding);
    for (PlaceNumber target : place.targets) fileWriteLine(file, formatPlaceNumber(target).view());
    closeFile(file);
}

}  // namespace

void writePlace(const Project& project, PlaceNumber number, const Place& place) {
    TextFile file;
    openReplace(file, placeFileName(project, number).view());
    writePlaceLinesAndClose(file, place);
}

FileFault writePlaceReporting(const Project& project, PlaceNumber number, const Place& place) {
    TextFile file;
    openReplaceReporting(file, placeFileName(project, number).view());
    writePlaceLinesAndClose(file, place);
    return file.fault;
}

void clearPlace(Place& place) {
    for (auto& line : place.description) line.clear();
    for (auto& line : place.choices) line.clear();
    for (auto& target : place.targets) target = 0;
    place.encoding = TextEncoding::Cp437;
}

int countChoices(const Place& place) {
    int count = 0;
    for (const auto& line : place.choices)
        if (!line.empty()) ++count;
    return count;
}
