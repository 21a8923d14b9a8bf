// One passage's text as one place of the kit: its story-format code left
// out, its links taken as choices, its characters in code page 437, its
// paragraphs wrapped into description lines.
//
// - Links: [[Target]], [[Text|Target]], [[Text->Target]] and
//   [[Target<-Text]] (the rightmost "->", else the leftmost "<-", else the
//   rightmost "|" parts them, as Twine reads them; a setter after "][" is
//   code). A line that holds only links (and code) shows nothing: it goes;
//   a link inside a line of text leaves its text there, as a player sees it.
// - Code: SugarCube macros <<...>>, Harlowe macros (name: ...) and the
//   brackets of their hooks, variables $name, HTML tags and comments,
//   Snowman's <% %>, the comments /* */ and /% %/, SugarCube images
//   [img[...]]. <br> breaks the line.
// - Lines: empty lines before the first text and after the last go; an
//   empty line between texts is a line of one blank, as the maker writes
//   it; a line longer than 80 characters is wrapped at blanks (a longer
//   word is broken); lines past 15 are left out.
#pragma once

#include <string_view>

#include "game/place_file.h"
#include "twee/import_notes.h"
#include "twee/story.h"

struct DraftLink {
    LineText text;       // code page 437, at most 80 characters
    PassageName target;  // UTF-8, as written
    int line = 0;        // line of the file
};

struct PassageDraft {
    LineText description[DescriptionLines];  // code page 437
    int lineCount = 0;
    DraftLink links[ChoiceSlots];
    int linkCount = 0;
};

// The draft of the passage whose UTF-8 text is `text` and begins on line
// `firstLine` of the file; what it leaves out or changes goes to `notes`
// (when given) as notes of `passage`.
void draftPassage(std::string_view text, int firstLine, int passage, PassageDraft& draft, ImportNotes* notes);

