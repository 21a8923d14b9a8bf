// Stories in the field's two plain formats, read into fixed records.
//
// The Twee 3 format: UTF-8 text of passages. A passage begins with its
// header line
//
//   :: Name [tag1 tag2] {"position":"600,400","size":"100,100"}
//
// (the tag block and the JSON metadata are optional; in the name and the
// tags a backslash takes the next character as it is, so that "\[" is a
// bracket of the name) and its text runs to the next header line or the end
// of the file, trailing empty lines left out. The passage StoryTitle holds
// the story's name, StoryData a JSON object with its "ifid", "format",
// "format-version" and "start" (the name of the first passage; without it
// the passage Start begins). A passage tagged script holds the story's
// JavaScript, one tagged stylesheet its CSS.
//
// The Twine 2 HTML format: a story archive or a published story holds the
// story in one <tw-storydata> element (name, ifid, format, format-version
// and startnode, the pid of the first passage, as attributes), with a
// <tw-passagedata> element per passage (pid, name, tags, position, size;
// the text as its content, with &amp; &lt; &gt; &quot; &#39; for & < > " ')
// and the story's JavaScript and CSS in <script> and <style> elements.
//
// The reader keeps every passage's name and role and where its text lies
// in the file; the texts themselves are read later, one at a time
// (passageText).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "twee/import_notes.h"

constexpr std::size_t StoryPassageLimit = 4000;
using PassageName = BoundedText<255>;  // UTF-8
using TagText = BoundedText<255>;      // UTF-8, the tags separated by one blank

enum class PassageRole : std::uint8_t {
    Story,       // a passage of the story: a place of the game
    Title,       // StoryTitle
    Data,        // StoryData
    Script,      // tagged script
    Stylesheet,  // tagged stylesheet
    Special,     // a story format's own passage: StoryInit, a header or footer, a widget, ...
};

struct StoryPassage {
    PassageName name;
    TagText tags;
    PassageRole role = PassageRole::Story;
    bool duplicate = false;       // a passage of the same name came before it
    std::size_t textStart = 0;    // its text in the file's bytes
    std::size_t textLength = 0;
    int headerLine = 0;           // line of the file of its header or element
    int textLine = 0;             // line of the file where its text begins
    long pid = 0;                 // Twine 2 HTML: the passage's pid
};

enum class StoryFormat : std::uint8_t { Twee3, Twine2Html };

struct StoryFile {
    std::string_view bytes;  // the whole file, a byte order mark left out
    StoryFormat format = StoryFormat::Twee3;
    PassageName title;
    PassageName startName;   // from StoryData or startnode; empty: not given
    bool startGiven = false;
    StoryPassage passages[StoryPassageLimit];
    std::size_t count = 0;
    // The passages by name: a hash table of indices, -1 for a free slot.
    static constexpr std::size_t IndexSize = 8192;  // a power of two, twice the passages
    int nameIndex[IndexSize];
};

// Why a file is no story that the reader can read.
enum class ReadProblemKind : std::uint8_t {
    NotUtf8,           // line: the first byte that is not UTF-8 text
    NotAStory,         // neither a Twee passage header nor a <tw-storydata> element
    UnnamedPassage,    // line: a header without a name
    UnclosedTags,      // line: a header whose tag block has no "]"
    UnclosedElement,   // line: a Twine 2 HTML element that does not end
};

struct ReadProblem {
    ReadProblemKind kind = ReadProblemKind::NotAStory;
    int line = 0;
};

// Reads the story in `bytes` (which must outlive `story`): true, with what
// it read noted in `notes` (text before the first passage, duplicate
// names, unreadable metadata, ...); false with `problem` when the bytes are
// not UTF-8 or no story of either format.
bool readStory(std::string_view bytes, StoryFile& story, ImportNotes& notes, ReadProblem& problem);

// The passage whose name is `name` and that is no duplicate; -1 when none.
int findPassage(const StoryFile& story, std::string_view name);

// A passage's text as UTF-8: the file's own bytes for Twee, the element's
// content with its HTML entities decoded (into `buffer`) for Twine 2 HTML.
// A text longer than the buffer is cut at a line; `cut` tells.
using PassageBuffer = BoundedText<256 * 1024>;
std::string_view passageText(const StoryFile& story, const StoryPassage& passage, PassageBuffer& buffer, bool& cut);

