/*
 * Turns a read story into numbered places with descriptions and choices. importStory picks the
 * start, notes the passages that are no places, and drafts the rest, the start first. It then
 * gives out the numbers in several passes before it builds any place, because a link can lead to a
 * passage later in the file. The drafts, numbers and missing names are kept in the StoryImport,
 * and whatever is dropped or changed goes to the notes.
 */
#include "twee/story_import.h"

#include "common/bounded_text.h"

namespace {

constexpr bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool isPlacePassage(const StoryPassage& passage) { return passage.role == PassageRole::Story && !passage.duplicate; }

// The passage that a link's target names: as written, else without the
// blanks around it; -1 when none.
int linkedPassage(const StoryFile& story, std::string_view target) {
    // Passage names are stored without outer blanks, so a link written "[[ Cave ]]" finds "Cave"
    // only on the second try.
    int found = findPassage(story, target);
    if (found < 0) found = findPassage(story, trimmed(target));
    return found;
}

// A start that the story gives goes first; if it names no place, that is noted and the name
// "Start" is not tried. The last resort is the first place of the file, with a NoStart note. -1
// means that the story has no place at all.
int chooseStart(const StoryFile& story, ImportNotes& notes) {
    if (story.startGiven) {
        int start = findPassage(story, story.startName.view());
        if (start >= 0 && isPlacePassage(story.passages[start])) return start;
        addNote(notes, NoteKind::StartNotFound, -1, 0, story.startName.view());
    } else if (int start = findPassage(story, "Start"); start >= 0 && isPlacePassage(story.passages[start])) {
        return start;
    }
    for (std::size_t i = 0; i < story.count; ++i)
        if (isPlacePassage(story.passages[i])) {
            addNote(notes, NoteKind::NoStart, -1, story.passages[i].headerLine, story.passages[i].name.view());
            return static_cast<int>(i);
        }
    return -1;
}

// The end passage: the passage "999" unless it begins the story.
bool isEndPassage(const StoryImport& result, const StoryFile& story, std::size_t passage) {
    return isPlacePassage(story.passages[passage]) && static_cast<int>(passage) != result.startPassage &&
           story.passages[passage].name == EndPassageName;
}

void draft(const StoryFile& story, StoryImport& result, ImportNotes& notes, int passage, PassageBuffer& buffer) {
    const StoryPassage& p = story.passages[passage];
    // There can be no more drafts than numbers. A passage turned away here keeps the number -1, so
    // links to it later become LinkNowhere.
    if (result.draftCount == PlaceNumbers) {
        addNote(notes, NoteKind::NoFreeNumber, -1, p.headerLine, p.name.view());
        return;
    }
    bool cut = false;
    std::string_view text = passageText(story, p, buffer, cut);
    if (cut) addNote(notes, NoteKind::PassageCut, passage, p.textLine, {}, static_cast<long>(PassageBuffer::capacity));
    if (!p.tags.empty()) addNote(notes, NoteKind::TagsLeftOut, passage, p.headerLine, p.tags.view());
    int index = result.draftCount++;
    result.draftPassages[index] = passage;
    // The text may lie in the shared buffer, which the next call overwrites, so the draft has to
    // be finished here.
    draftPassage(text, p.textLine, passage, result.drafts[index], &notes);
}

// Starts at 1 because 0 belongs to the start.
int lowestFree(const bool (&taken)[PlaceNumbers]) {
    for (int n = 1; n < PlaceNumbers; ++n)
        if (!taken[n]) return n;
    return -1;
}

}  // namespace

void importStory(const StoryFile& story, StoryImport& result, ImportNotes& notes) {
    for (ImportedPlace& place : result.places) {
        place.present = false;
        place.passage = -1;
    }
    // -1 stands for "no place" and stays with scripts, duplicates and passages that get no number.
    for (std::size_t i = 0; i < story.count; ++i) result.numbers[i] = -1;
    result.placeCount = 0;
    result.draftCount = 0;
    result.startPassage = chooseStart(story, notes);

    // The passages that are no places.
    for (std::size_t i = 0; i < story.count; ++i) {
        const StoryPassage& p = story.passages[i];
        if (p.duplicate) continue;
        switch (p.role) {
        case PassageRole::Script: addNote(notes, NoteKind::StoryScript, -1, p.headerLine, p.name.view()); break;
        case PassageRole::Stylesheet:
            addNote(notes, NoteKind::StoryStylesheet, -1, p.headerLine, p.name.view());
            break;
        case PassageRole::Special: addNote(notes, NoteKind::SpecialPassage, -1, p.headerLine, p.name.view()); break;
        case PassageRole::Title:
        case PassageRole::Data:
        case PassageRole::Story: break;
        }
    }
    // Without a start there is no place to draft; the result is already cleared, and the notes
    // made so far stay.
    if (result.startPassage < 0) return;

    // The drafts: the start first, then the passages in the order of the file.
    PassageBuffer& buffer = result.buffer;
    draft(story, result, notes, result.startPassage, buffer);
    for (std::size_t i = 0; i < story.count; ++i) {
        if (static_cast<int>(i) == result.startPassage || !isPlacePassage(story.passages[i])) continue;
        if (isEndPassage(result, story, i)) {
            // The end passage gets its number without a draft, so links to it work but no place is
            // built from its text. The note tells that a text other than the usual end words is
            // lost.
            result.numbers[i] = EndPlace;
            bool cut = false;
            std::string_view text = trimmed(passageText(story, story.passages[i], buffer, cut));
            if (text != EndWords)
                addNote(notes, NoteKind::EndPassageText, -1, story.passages[i].headerLine, story.passages[i].name.view());
            continue;
        }
        draft(story, result, notes, static_cast<int>(i), buffer);
    }

    // The numbers: 0 for the start, its own for a passage named by a free
    // number, the unwritten places that links name by number, and then the
    // lowest free numbers.
    bool taken[PlaceNumbers] = {};
    result.numbers[result.startPassage] = StartPlace;
    taken[StartPlace] = true;
    // Draft 0 is the start, which already has its number. A passage named "5" gets 5 if that is
    // free; one named "0", or a later one that wants a taken number, waits for the lowest free
    // number.
    for (int d = 1; d < result.draftCount; ++d) {
        int passage = result.draftPassages[d];
        int n = writtenPlaceNumber(story.passages[passage].name.view());
        if (n > 0 && n < PlaceNumbers && !taken[n]) {
            result.numbers[passage] = static_cast<PlaceNumber>(n);
            taken[n] = true;
        }
    }
    for (int d = 0; d < result.draftCount; ++d) {
        const PassageDraft& draft = result.drafts[d];
        for (int k = 0; k < draft.linkCount; ++k) {
            std::string_view target = draft.links[k].target.view();
            int linked = linkedPassage(story, target);
            if (linked >= 0 && isPlacePassage(story.passages[linked])) continue;
            int n = writtenPlaceNumber(trimmed(target));
            // Reserved before any free number is given out. If a link says "7" and no passage has
            // that name, a passage such as "Cave" could otherwise be given 7, and the link would
            // lead there.
            if (n >= 0 && n < PlaceNumbers) taken[n] = true;
        }
    }
    for (int d = 1; d < result.draftCount; ++d) {
        int passage = result.draftPassages[d];
        if (result.numbers[passage] >= 0) continue;
        int n = lowestFree(taken);
        if (n < 0) {
            addNote(notes, NoteKind::NoFreeNumber, -1, story.passages[passage].headerLine,
                    story.passages[passage].name.view());
            // The passage keeps -1: the loop below builds no place for it, and links to it are
            // dropped with a note.
            continue;
        }
        result.numbers[passage] = static_cast<PlaceNumber>(n);
        taken[n] = true;
    }

    // The places and their choices.
    MissingTargets& missing = result.missing;
    missing.count = 0;
    for (int d = 0; d < result.draftCount; ++d) {
        int passage = result.draftPassages[d];
        PlaceNumber number = result.numbers[passage];
        if (number < 0) continue;
        const PassageDraft& draft = result.drafts[d];
        ImportedPlace& imported = result.places[number];
        imported.present = true;
        imported.passage = passage;
        ++result.placeCount;
        Place& place = imported.place;
        clearPlace(place);
        for (int i = 0; i < draft.lineCount; ++i) place.description[i] = draft.description[i];
        // Counts only the choices that are kept, so a dropped link leaves no gap between them.
        int slot = 0;
        for (int k = 0; k < draft.linkCount; ++k) {
            const DraftLink& link = draft.links[k];
            std::string_view target = link.target.view();
            int linked = linkedPassage(story, target);
            PlaceNumber to = -1;
            if (linked >= 0 && isPlacePassage(story.passages[linked])) {
                to = result.numbers[linked];
                if (to < 0) {
                    addNote(notes, NoteKind::LinkNowhere, passage, link.line, target);
                    continue;
                }
            } else if (int n = writtenPlaceNumber(trimmed(target)); n >= 0) {
                // A target written as a number is kept as it is, without a BrokenLink note, even
                // if no passage was written for it.
                to = static_cast<PlaceNumber>(n);
            } else {
                // The target names no place and is no number. Each such name gets one free number
                // that all its links share: if "Cave" is missing and 4 is the lowest free number,
                // the first link reserves 4 and a second link to "Cave" finds it in the list.
                std::string_view name = trimmed(target);
                std::size_t m = 0;
                while (m < missing.count && missing.names[m] != name) ++m;
                if (m == missing.count) {
                    int free = lowestFree(taken);
                    // With no number or no room in the list left, the link is dropped and its slot
                    // goes to the next one.
                    if (free < 0 || missing.count == MissingTargets::Capacity) {
                        addNote(notes, NoteKind::LinkNowhere, passage, link.line, target);
                        continue;
                    }
                    taken[free] = true;
                    missing.names[m].assign(name);
                    missing.numbers[m] = static_cast<PlaceNumber>(free);
                    ++missing.count;
                }
                to = missing.numbers[m];
                addNote(notes, NoteKind::BrokenLink, passage, link.line, target, to);
            }
            place.choices[slot] = link.text;
            place.targets[slot] = to;
            ++slot;
        }
        // Also true when every link was dropped, so each place built here has at least one choice.
        if (slot == 0) {
            place.choices[0].assign(translate(EndChoice));
            place.targets[0] = EndPlace;
        }
    }
}
