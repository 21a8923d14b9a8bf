// The two codes inside the field's story files: JSON (Twee's StoryData and
// passage metadata) and the HTML entities of the Twine 2 HTML format's
// attributes and passage texts. Both read UTF-8 and give UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/bounded_text.h"

// Whether `text` is one JSON object and nothing else (blanks aside).
bool isJsonObject(std::string_view text);

struct StoryDataFields {
    BoundedText<255> start;  // "start": the first passage's name
    bool startGiven = false;
    BoundedText<64> ifid;
    BoundedText<64> format;
    BoundedText<64> formatVersion;
};

// The fields of StoryData's JSON object that the kit takes; false when
// the text is no JSON object.
bool readStoryData(std::string_view text, StoryDataFields& fields);

// `raw` with its HTML entities decoded (&amp; &lt; &gt; &quot; &apos;
// &nbsp; and the numbered &#39; &#x27;) into `out`; an ampersand that
// begins no entity stays as it is. Gives the length; a text that does not
// fit is cut at a character and `cut` set.
std::size_t decodeEntities(std::string_view raw, char* out, std::size_t capacity, bool& cut);

// Whether `word` (lower case ASCII) stands at `at` in `text`, in any case.
bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word);
// The first `word` (lower case ASCII) from `from` on, in any case; npos
// when none.
std::size_t findNoCase(std::string_view text, std::size_t from, std::string_view word);
