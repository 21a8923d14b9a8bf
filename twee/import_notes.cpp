#include "twee/import_notes.h"

namespace {

// Whether a note tells of something lost (the exit code 1 of an import);
// the others tell how the story was read.
constexpr bool isLoss(NoteKind kind) {
    switch (kind) {
    case NoteKind::MetadataUnreadable:
    case NoteKind::StoryDataUnreadable:
    case NoteKind::StartNotFound:
    case NoteKind::NoStart:
    case NoteKind::BrokenLink: return false;
    default: return true;
    }
}

}  // namespace

void clearNotes(ImportNotes& notes) {
    notes.count = 0;
    notes.dropped = 0;
    notes.lost = false;
}

void addNote(ImportNotes& notes, NoteKind kind, int passage, int line, std::string_view text, long value,
             long value2) {
    if (isLoss(kind)) notes.lost = true;
    if (notes.count == ImportNotes::Capacity) {
        ++notes.dropped;
        return;
    }
    ImportNote& note = notes.items[notes.count++];
    note.kind = kind;
    note.passage = passage;
    note.line = line;
    note.value = value;
    note.value2 = value2;
    // Cut at a character: never inside a UTF-8 sequence.
    std::size_t length = text.size();
    if (length > NoteText::capacity) {
        length = NoteText::capacity;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    note.text.assign(text.substr(0, length));
}
