// What an import leaves out, cuts, replaces or changes, noted as it goes:
// the listing that `twee import` prints, place by place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bounded_text.h"

enum class NoteKind : std::uint8_t {
    // The story as a whole.
    TextBeforeFirstPassage,  // line: text before the first passage header
    MetadataUnreadable,      // line: a passage header's metadata that is no JSON object
    StoryDataUnreadable,     // line: StoryData that is no JSON object
    DuplicatePassage,        // line, text: the name of a passage that came before
    TooManyPassages,         // value: passages past the reader's limit
    MoreStories,             // value: further stories of an archive
    StoryScript,             // line: the story's JavaScript (a passage tagged script, or the HTML's)
    StoryStylesheet,         // line: the story's stylesheet
    SpecialPassage,          // line, text: a passage for the story format (StoryInit, a header, ...)
    EndPassageText,          // line: the end passage ("999") holds more than the end's words
    StartNotFound,           // text: the start passage named by the story, which is not there
    NoStart,                 // text: no start given: the first passage begins
    NoFreeNumber,            // line, text: a passage that no place number was left for
    PassageCut,              // line, value: a passage's text past the reader's limit (bytes)
    // One place.
    TagsLeftOut,             // line, text: the passage's tags
    CodeLeftOut,             // line, text: story-format code or HTML
    ExternalLink,            // line, text: a link to a web address
    EmptyLink,               // line: [[]]
    UnclosedLink,            // line: "[[" without "]]" on its line
    TooManyLinks,            // line, text: a link past the tenth
    LinkTextCut,             // line, value: its length; text: the link's text
    LinkTextEmpty,           // line, text: a link without text, which gets its target's name
    LinkNowhere,             // line, text: a link to a passage that got no place number
    LinesCut,                // line, value: description lines past 15; text: the first of them
    CharacterReplaced,       // value: the code point, value2: times; text: the stand-in
    BrokenLink,              // line, text: the missing passage; value: the place number it got
};

using NoteText = BoundedText<160>;  // UTF-8

struct ImportNote {
    NoteKind kind;
    int passage = -1;  // the passage (index in the story), -1: the story as a whole
    int line = 0;      // line of the file, 0: none
    long value = 0;
    long value2 = 0;
    NoteText text;
};

struct ImportNotes {
    static constexpr std::size_t Capacity = 10000;
    ImportNote items[Capacity];
    std::size_t count = 0;
    std::size_t dropped = 0;  // notes past the capacity, counted only
    bool lost = false;        // a note of a loss came, held or not
};

void clearNotes(ImportNotes& notes);
// Adds a note; `text` is cut to the note's capacity (at a character).
void addNote(ImportNotes& notes, NoteKind kind, int passage, int line, std::string_view text = {}, long value = 0,
             long value2 = 0);
