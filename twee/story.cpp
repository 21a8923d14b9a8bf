/*
 * Reads a whole story file, Twee 3 or Twine 2 HTML, into the fixed records of a StoryFile without
 * copying the passages' texts. readStory clears the story, checks that the bytes are UTF-8 and
 * picks the format; readTwee then goes line by line, readHtml from tag to tag. Both fill the
 * record that nextRecord gives and hand it to addPassage, which sets its role and enters its name
 * in the hash table that findPassage searches. The records hold offsets into the file's bytes,
 * which passageText turns into text on demand.
 */
#include "twee/story.h"

#include <algorithm>
#include <cstring>

#include "common/utf8.h"
#include "common/number_word.h"
#include "twee/text_codes.h"

namespace {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool isBlankText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return isBlank(c); });
}

// Lines of the file, counted forward from the last offset asked for.
struct LineCursor {
    std::string_view bytes;
    std::size_t offset = 0;
    int line = 1;
};

int lineAt(LineCursor& cursor, std::size_t offset) {
    if (offset < cursor.offset) {
        cursor.offset = 0;
        cursor.line = 1;
    }
    offset = std::min(offset, cursor.bytes.size());
    cursor.line += static_cast<int>(
        std::count(cursor.bytes.begin() + static_cast<std::ptrdiff_t>(cursor.offset),
                   cursor.bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    cursor.offset = offset;
    return cursor.line;
}

// The line of the first byte that is not UTF-8 text; 0 when all are.
int firstBadUtf8Line(std::string_view bytes) {
    Utf8Decoder decoder;
    int line = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        // ASCII between sequences skips the decoder. Inside a sequence even an ASCII byte must go
        // to it, because there it breaks the sequence off.
        if (decoder.left == 0 && byte < 0x80) {
            if (byte == '\n') ++line;
            continue;
        }
        Utf8Step step = utf8Step(decoder, byte);
        if (step == Utf8Step::Invalid || step == Utf8Step::Cut) return line;
    }
    // A sequence still waiting for bytes when the file ends is bad too, and the line reached so
    // far is the one to report.
    return decoder.left == 0 ? 0 : line;
}

// Text cut to a capacity at a character, never inside a UTF-8 sequence.
template <std::size_t N>
void appendWhole(BoundedText<N>& out, std::string_view text) {
    std::size_t room = N - out.length;
    if (text.size() > room) {
        // text[length] is the first byte left out; while it is a continuation byte (10xxxxxx) the
        // cut would split a character, so it moves back. With room 4 and "abcé" (5 bytes), text[4]
        // is the second byte of "é", so the cut falls to 3 and "abc" is kept.
        std::size_t length = room;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
        text = text.substr(0, length);
    }
    out.append(text);
}

// ---- Names ----------------------------------------------------------------------

constexpr std::string_view SpecialNames[] = {
    "StoryInit",     "StoryCaption",  "StoryMenu",     "StoryBanner",   "StorySubtitle",
    "StoryAuthor",   "StoryShare",    "StoryInterface", "StoryDisplayTitle", "PassageReady",
    "PassageDone",   "PassageHeader", "PassageFooter", "StorySettings", "StoryIncludes",
};
constexpr std::string_view SpecialTags[] = {
    "widget", "startup", "header", "footer", "debug-startup", "debug-header", "debug-footer",
    "Twine.image", "Twine.private", "annotation",
};

// The names a story format gives its own passages, and their tags.
bool isSpecialPassageName(std::string_view name) {
    return std::find(std::begin(SpecialNames), std::end(SpecialNames), name) != std::end(SpecialNames);
}

bool hasTag(std::string_view tags, std::string_view tag) {
    std::size_t at = 0;
    // Compares whole tags, case included, so "script" is not found in "scripted". This relies on
    // the single blanks that takeTags leaves between tags.
    while (at <= tags.size()) {
        std::size_t end = tags.find(' ', at);
        if (end == std::string_view::npos) end = tags.size();
        if (tags.substr(at, end - at) == tag) return true;
        at = end + 1;
    }
    return false;
}

// The first match wins: the names StoryTitle and StoryData count before any tag, and a script or
// stylesheet tag before a special name. A widget tagged script as well is therefore a Script.
PassageRole roleOf(std::string_view name, std::string_view tags) {
    if (name == "StoryTitle") return PassageRole::Title;
    if (name == "StoryData") return PassageRole::Data;
    if (hasTag(tags, "script")) return PassageRole::Script;
    if (hasTag(tags, "stylesheet")) return PassageRole::Stylesheet;
    if (isSpecialPassageName(name)) return PassageRole::Special;
    for (std::string_view tag : SpecialTags)
        if (hasTag(tags, tag)) return PassageRole::Special;
    return PassageRole::Story;
}

// This is 32-bit FNV-1a, whose product is meant to wrap. The cast keeps bytes above 0x7F from
// being sign-extended, so the hash does not depend on whether char is signed.
std::uint32_t nameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// ---- The index of names ------------------------------------------------------------

// Adds the last passage of the story: false when its name came before.
bool indexLastPassage(StoryFile& story) {
    int passage = static_cast<int>(story.count) - 1;
    std::string_view name = story.passages[passage].name.view();
    // Linear probing: a taken slot with another name sends the search to the next one, and the
    // mask wraps it at the table's end. At most 4000 names go into 8192 slots, so a free slot is
    // always met and the loop ends. A duplicate gets no slot of its own, which is why findPassage
    // gives the first passage of a name.
    for (std::uint32_t slot = nameHash(name);; ++slot) {
        int& entry = story.nameIndex[slot & (StoryFile::IndexSize - 1)];
        if (entry < 0) {
            entry = passage;
            return true;
        }
        if (story.passages[entry].name == name) return false;
    }
}

// Takes the passage being read (the story's next record) into the story,
// with its role, or notes its name as a duplicate.
void addPassage(StoryFile& story, ImportNotes& notes, std::size_t& overLimit) {
    // Past the limit the passage is only counted, for the one TooManyPassages note that the reader
    // writes at its end.
    if (story.count == StoryPassageLimit) {
        ++overLimit;
        return;
    }
    StoryPassage& passage = story.passages[story.count++];
    passage.role = roleOf(passage.name.view(), passage.tags.view());
    passage.duplicate = !indexLastPassage(story);
    if (passage.duplicate)
        addNote(notes, NoteKind::DuplicatePassage, -1, passage.headerLine, passage.name.view());
}

// The next record to read a passage into, cleared.
StoryPassage* nextRecord(StoryFile& story) {
    // With the story full, the reader still gets a record to parse into, so that it can go on,
    // find bad headers and count what is left over. A normal record lies just behind the counted
    // ones and becomes part of the story only when addPassage raises the count; it must be filled
    // before that, since its role and index entry come from its name and tags.
    if (story.count == StoryPassageLimit) {
        static StoryPassage spare;
        spare = StoryPassage{};
        return &spare;
    }
    story.passages[story.count] = StoryPassage{};
    return &story.passages[story.count];
}

// ---- Twee 3 --------------------------------------------------------------------------

// Reads an escaped chunk of a header from `at` up to one of `stops` (not
// escaped) or the end: a backslash takes the next character as it is.
template <std::size_t N>
std::size_t readEscaped(std::string_view line, std::size_t at, std::string_view stops, BoundedText<N>& out) {
    // Twice the capacity, so that a text that is too long reaches appendWhole with bytes past the
    // cut and is cut there at a character. From "A\[b [x" with the stops "[{" it takes "A[b " and
    // returns 5, the place of the unescaped bracket; without a stop it returns line.size().
    BoundedText<N * 2> raw;
    while (at < line.size()) {
        char c = line[at];
        if (c == '\\' && at + 1 < line.size()) {
            raw.push(line[at + 1]);
            at += 2;
            continue;
        }
        if (stops.find(c) != std::string_view::npos) break;
        raw.push(c);
        ++at;
    }
    appendWhole(out, raw.view());
    return at;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The tags of a list, one blank between them.
void takeTags(std::string_view list, TagText& tags) {
    tags.clear();
    // Trimming first means that the first character is no blank, so back() always has a character
    // to look at. A run of blanks gives one: "a \t b" becomes "a b". The list must not lie in
    // `tags`, which is cleared before it is read.
    for (char c : trimmed(list)) {
        if (!isBlank(c)) tags.push(c);
        else if (tags.view().back() != ' ') tags.push(' ');
    }
}

// A Twee 2 position "<12,34>" at the end of a name goes with the header.
std::string_view withoutTwee2Position(std::string_view name) {
    if (name.empty() || name.back() != '>') return name;
    std::size_t open = name.rfind('<');
    if (open == std::string_view::npos) return name;
    // Between the brackets there must be digits, one comma and digits again, or the name stays
    // whole. In "Cave<12,34>" the bracket opens at 4, the inside is the 5 characters "12,34", and
    // "Cave" is left; "Cave<b>" and "Cave<-1,2>" are kept as they are.
    std::string_view inside = name.substr(open + 1, name.size() - open - 2);
    std::size_t comma = inside.find(',');
    if (comma == std::string_view::npos || comma == 0 || comma + 1 == inside.size()) return name;
    for (std::size_t i = 0; i < inside.size(); ++i)
        if (i != comma && !(inside[i] >= '0' && inside[i] <= '9')) return name;
    return trimmed(name.substr(0, open));
}

// The header line after its "::" into `passage`.
bool readHeader(std::string_view line, StoryPassage& passage, bool& metadataBad, ReadProblemKind& problem) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    BoundedText<PassageName::capacity> name;
    at = readEscaped(line, at, "[{", name);
    std::string_view shown = withoutTwee2Position(trimmed(name.view()));
    // Tested after the position is taken off, so a header of nothing but "<12,34>" has no name
    // either. `shown` points into the local `name`, so it is copied into the passage before this
    // method returns.
    if (shown.empty()) {
        problem = ReadProblemKind::UnnamedPassage;
        return false;
    }
    passage.name.assign(shown);
    if (at < line.size() && line[at] == '[') {
        TagText tags;
        std::size_t end = readEscaped(line, at + 1, "]", tags);
        // readEscaped comes back at the line's end only when it met no unescaped "]".
        if (end >= line.size()) {
            problem = ReadProblemKind::UnclosedTags;
            return false;
        }
        takeTags(tags.view(), passage.tags);
        at = end + 1;
    }
    std::string_view rest = trimmed(line.substr(at));
    // What follows the name and tags must be one JSON object or nothing. Anything else is only
    // flagged, and the passage is still read.
    metadataBad = !rest.empty() && !isJsonObject(rest);
    return true;
}

// The StoryTitle and StoryData of a Twee story, from their texts.
void readStoryPassages(StoryFile& story, ImportNotes& notes) {
    for (std::size_t i = 0; i < story.count; ++i) {
        const StoryPassage& passage = story.passages[i];
        // A second StoryTitle or StoryData is passed over, so the first one counts. This is known
        // only once every passage has been through addPassage, so this runs after the whole file
        // is read.
        if (passage.duplicate) continue;
        std::string_view text = story.bytes.substr(passage.textStart, passage.textLength);
        if (passage.role == PassageRole::Title) {
            story.title.clear();
            appendWhole(story.title, trimmed(text));
        } else if (passage.role == PassageRole::Data) {
            StoryDataFields fields;
            if (!readStoryData(text, fields)) {
                addNote(notes, NoteKind::StoryDataUnreadable, -1, passage.headerLine);
                continue;
            }
            if (fields.startGiven) {
                story.startName = fields.start;
                story.startGiven = true;
            }
        }
    }
}

bool readTwee(StoryFile& story, ImportNotes& notes, ReadProblem& problem) {
    std::string_view bytes = story.bytes;
    std::size_t overLimit = 0;
    StoryPassage* open = nullptr;  // the passage whose text is being read
    std::size_t lastTextEnd = 0;   // the end of its last line that is not empty
    int line = 1;
    bool beforeFirst = true;
    int firstTextLine = 0;  // a line of text before the first header

    std::size_t at = 0;
    // The "<=" lets an empty last line through, so even an empty file makes one round and ends as
    // NotAStory.
    while (at <= bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view text = bytes.substr(at, end - at);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);

        if (text.starts_with("::")) {
            if (open != nullptr) {
                // A passage is closed by the next header. In "::A\nHi\n\n::B" the text starts at 4
                // and its last line that is not empty ends at 6, so its length is 2 and the empty
                // line is dropped.
                open->textLength = lastTextEnd > open->textStart ? lastTextEnd - open->textStart : 0;
                addPassage(story, notes, overLimit);
            }
            open = nextRecord(story);
            open->headerLine = line;
            open->textLine = line + 1;
            // A header on the last line without a newline has no text; its start is then the end
            // of the file, which keeps the later substr in range.
            open->textStart = end < bytes.size() ? end + 1 : bytes.size();
            lastTextEnd = open->textStart;
            bool metadataBad = false;
            if (!readHeader(text.substr(2), *open, metadataBad, problem.kind)) {
                problem.line = line;
                return false;
            }
            if (metadataBad) addNote(notes, NoteKind::MetadataUnreadable, -1, line, open->name.view());
            beforeFirst = false;
        } else if (beforeFirst) {
            if (firstTextLine == 0 && !isBlankText(text)) firstTextLine = line;
        } else if (!text.empty()) {
            // Only empty lines are dropped from the end of a passage: a line of blanks still moves
            // the end. The offset leaves out the line's own "\r" and "\n".
            lastTextEnd = at + text.size();
        }
        if (end == bytes.size()) break;
        at = end + 1;
        ++line;
    }
    if (open == nullptr) {
        problem = ReadProblem{ReadProblemKind::NotAStory, 0};
        return false;
    }
    // No header follows the last passage, so it is closed here in the same way.
    open->textLength = lastTextEnd > open->textStart ? lastTextEnd - open->textStart : 0;
    addPassage(story, notes, overLimit);
    if (firstTextLine != 0) addNote(notes, NoteKind::TextBeforeFirstPassage, -1, firstTextLine);
    if (overLimit > 0) addNote(notes, NoteKind::TooManyPassages, -1, 0, {}, static_cast<long>(overLimit));
    readStoryPassages(story, notes);
    return true;
}

// ---- Twine 2 HTML ------------------------------------------------------------------------

constexpr bool endsTagName(char c) { return isBlank(c) || c == '>' || c == '/'; }

// The character after the name must end it, so "tw-storydata" does not match a longer name such as
// "tw-storydatabase".
bool isTag(std::string_view bytes, std::size_t at, std::string_view name) {
    return startsWithNoCase(bytes, at, name) &&
           (at + name.size() == bytes.size() || endsTagName(bytes[at + name.size()]));
}

struct Attribute {
    std::string_view name;
    std::string_view value;  // as written, entities and all
};

struct StartTag {
    Attribute attributes[24];
    std::size_t count = 0;
    std::size_t end = std::string_view::npos;  // after its ">"; npos: the tag does not end
};

// The attributes of a start tag from `at` (after its name) to its ">".
StartTag readStartTag(std::string_view bytes, std::size_t at) {
    StartTag tag;
    while (at < bytes.size()) {
        char c = bytes[at];
        if (isBlank(c) || c == '/') {
            ++at;
            continue;
        }
        if (c == '>') {
            tag.end = at + 1;
            return tag;
        }
        // Every round moves forward: a stray "=" gives an empty name here, but the "=" itself is
        // taken below.
        std::size_t nameStart = at;
        while (at < bytes.size() && !isBlank(bytes[at]) && bytes[at] != '=' && bytes[at] != '>' && bytes[at] != '/')
            ++at;
        Attribute attribute{bytes.substr(nameStart, at - nameStart), {}};
        while (at < bytes.size() && isBlank(bytes[at])) ++at;
        if (at < bytes.size() && bytes[at] == '=') {
            ++at;
            while (at < bytes.size() && isBlank(bytes[at])) ++at;
            // Inside quotes a ">" or a blank belongs to the value. A quote that never closes
            // returns the tag with `end` still npos, which callers report as an unclosed element.
            if (at < bytes.size() && (bytes[at] == '"' || bytes[at] == '\'')) {
                char quote = bytes[at];
                std::size_t close = bytes.find(quote, at + 1);
                if (close == std::string_view::npos) return tag;
                attribute.value = bytes.substr(at + 1, close - at - 1);
                at = close + 1;
            } else {
                std::size_t valueStart = at;
                while (at < bytes.size() && !isBlank(bytes[at]) && bytes[at] != '>') ++at;
                attribute.value = bytes.substr(valueStart, at - valueStart);
            }
        }
        // Attributes past the 24th are parsed but not kept, so the tag's end is still found.
        if (tag.count < std::size(tag.attributes)) tag.attributes[tag.count++] = attribute;
    }
    return tag;
}

// Names match without regard to case, and the first of two equal attributes wins. A missing
// attribute and one without a value both give an empty text.
std::string_view attributeValue(const StartTag& tag, std::string_view name) {
    for (std::size_t i = 0; i < tag.count; ++i) {
        const std::string_view have = tag.attributes[i].name;
        if (have.size() == name.size() && startsWithNoCase(have, 0, name)) return tag.attributes[i].value;
    }
    return {};
}

template <std::size_t N>
void decodeAttribute(std::string_view raw, BoundedText<N>& out) {
    bool cut = false;
    out.length = decodeEntities(raw, out.chars, N, cut);
}

long parsePid(std::string_view text) {
    long value = 0;
    if (text.empty()) return -1;
    for (char c : text) {
        // The limit is tested before the next digit is added, so the largest value is 1000000009,
        // which fits even a 32-bit long. An empty, signed or otherwise unreadable pid gives -1.
        if (c < '0' || c > '9' || value > 100000000) return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The "<" of the first <tw-storydata> element outside scripts and comments.
std::size_t findStoryData(std::string_view bytes, std::size_t from) {
    while (true) {
        std::size_t at = bytes.find('<', from);
        if (at == std::string_view::npos) return at;
        if (bytes.compare(at, 4, "<!--") == 0) {
            std::size_t end = bytes.find("-->", at + 4);
            if (end == std::string_view::npos) return end;
            from = end + 3;
        } else if (isTag(bytes, at + 1, "script")) {
            // A script may hold the tag's name in a string, so its whole content is skipped: 7 is
            // the length of "<script", 8 that of "</script". An unclosed script or comment means
            // that no story is found.
            std::size_t end = findNoCase(bytes, at + 7, "</script");
            if (end == std::string_view::npos) return end;
            from = end + 8;
        } else if (isTag(bytes, at + 1, "tw-storydata")) {
            return at;
        } else {
            from = at + 1;
        }
    }
}

bool readHtml(StoryFile& story, ImportNotes& notes, ReadProblem& problem, std::size_t storyData) {
    std::string_view bytes = story.bytes;
    LineCursor lines{bytes};
    std::size_t overLimit = 0;
    const int storyLine = lineAt(lines, storyData);
    // 13 is the length of "<tw-storydata", so reading starts at the attributes; the 15, 6 and 7
    // below do the same for the other tags.
    StartTag head = readStartTag(bytes, storyData + 13);
    if (head.end == std::string_view::npos) {
        problem = ReadProblem{ReadProblemKind::UnclosedElement, storyLine};
        return false;
    }
    decodeAttribute(attributeValue(head, "name"), story.title);
    long startPid = parsePid(attributeValue(head, "startnode"));

    std::size_t at = head.end;
    while (true) {
        std::size_t open = bytes.find('<', at);
        if (open == std::string_view::npos) {
            problem = ReadProblem{ReadProblemKind::UnclosedElement, storyLine};
            return false;
        }
        // The one good way out of the loop. Running out of "<" before this end tag means that the
        // story element is not closed.
        if (startsWithNoCase(bytes, open, "</tw-storydata")) break;
        if (isTag(bytes, open + 1, "tw-passagedata")) {
            const int line = lineAt(lines, open);
            StartTag tag = readStartTag(bytes, open + 15);
            std::size_t close = tag.end == std::string_view::npos
                                    ? tag.end
                                    : findNoCase(bytes, tag.end, "</tw-passagedata");
            if (close == std::string_view::npos) {
                problem = ReadProblem{ReadProblemKind::UnclosedElement, line};
                return false;
            }
            StoryPassage* passage = nextRecord(story);
            passage->headerLine = line;
            passage->textStart = tag.end;
            passage->textLength = close - tag.end;
            // Offsets are asked for in rising order throughout this loop, so the cursor never has
            // to count again from the top.
            passage->textLine = lineAt(lines, tag.end);
            passage->pid = parsePid(attributeValue(tag, "pid"));
            PassageName name;
            decodeAttribute(attributeValue(tag, "name"), name);
            passage->name.assign(trimmed(name.view()));
            TagText tags;
            decodeAttribute(attributeValue(tag, "tags"), tags);
            takeTags(tags.view(), passage->tags);
            if (passage->name.empty()) {
                problem = ReadProblem{ReadProblemKind::UnnamedPassage, line};
                return false;
            }
            addPassage(story, notes, overLimit);
            std::size_t after = bytes.find('>', close);
            at = after == std::string_view::npos ? bytes.size() : after + 1;
            continue;
        }
        bool style = isTag(bytes, open + 1, "style");
        if (style || isTag(bytes, open + 1, "script")) {
            const int line = lineAt(lines, open);
            StartTag tag = readStartTag(bytes, open + (style ? 6 : 7));
            std::size_t close = tag.end == std::string_view::npos
                                    ? tag.end
                                    : findNoCase(bytes, tag.end, style ? "</style" : "</script");
            if (close == std::string_view::npos) {
                problem = ReadProblem{ReadProblemKind::UnclosedElement, line};
                return false;
            }
            // Blank script and style elements give no note. Their content is skipped in any case,
            // so that no tag inside them is taken for a passage.
            if (!isBlankText(bytes.substr(tag.end, close - tag.end)))
                addNote(notes, style ? NoteKind::StoryStylesheet : NoteKind::StoryScript, -1, line);
            at = close + 1;
            continue;
        }
        if (bytes.compare(open, 4, "<!--") == 0) {
            std::size_t end = bytes.find("-->", open + 4);
            at = end == std::string_view::npos ? bytes.size() : end + 3;
            continue;
        }
        at = open + 1;
    }

    if (startPid >= 0) {
        story.startGiven = true;
        // startnode is a pid, while the importer looks for the start by name, so it is translated
        // here. Passages without a readable pid hold -1 and cannot match.
        for (std::size_t i = 0; i < story.count; ++i)
            if (story.passages[i].pid == startPid && !story.passages[i].duplicate) {
                story.startName = story.passages[i].name;
                break;
            }
        // No passage has this pid, so the number itself stands as the name: with startnode "7" the
        // importer looks for "7" and can show it in a note.
        if (story.startName.empty()) story.startName.assign(decimalText(startPid).view());
    }
    if (overLimit > 0) addNote(notes, NoteKind::TooManyPassages, -1, 0, {}, static_cast<long>(overLimit));

    long more = 0;
    // Only the first story is read; the others are counted. Starting one byte after each find
    // keeps the same element from being found twice.
    for (std::size_t next = findStoryData(bytes, at); next != std::string_view::npos;
         next = findStoryData(bytes, next + 1))
        ++more;
    if (more > 0) addNote(notes, NoteKind::MoreStories, -1, 0, {}, more);
    return true;
}

}  // namespace

bool readStory(std::string_view bytes, StoryFile& story, ImportNotes& notes, ReadProblem& problem) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    story.bytes = bytes;
    story.count = 0;
    story.title.clear();
    story.startName.clear();
    story.startGiven = false;
    // The slots must be free before any passage is added, or names of an earlier story would be
    // met. The records need no clearing here, since nextRecord clears each one before use.
    std::fill(std::begin(story.nameIndex), std::end(story.nameIndex), -1);
    if (int line = firstBadUtf8Line(bytes); line != 0) {
        problem = ReadProblem{ReadProblemKind::NotUtf8, line};
        return false;
    }
    // A Twee story begins with a header, after blank lines at most; any
    // other file with a <tw-storydata> element is Twine 2 HTML.
    std::size_t first = 0;
    while (first < bytes.size() && isBlank(bytes[first])) ++first;
    if (!bytes.substr(first).starts_with("::")) {
        std::size_t storyData = findStoryData(bytes, 0);
        if (storyData != std::string_view::npos) {
            story.format = StoryFormat::Twine2Html;
            return readHtml(story, notes, problem, storyData);
        }
    }
    // Files that match neither test come here too: readTwee accepts a header after leading text,
    // with a note, and reports NotAStory when there is none.
    story.format = StoryFormat::Twee3;
    return readTwee(story, notes, problem);
}

int findPassage(const StoryFile& story, std::string_view name) {
    // Follows the same path of slots as indexLastPassage. Names are never taken out of the table,
    // so the first free slot proves that the name is absent.
    for (std::uint32_t slot = nameHash(name);; ++slot) {
        int entry = story.nameIndex[slot & (StoryFile::IndexSize - 1)];
        if (entry < 0 || static_cast<std::size_t>(entry) >= story.count) return -1;
        if (story.passages[entry].name == name) return entry;
    }
}

std::string_view passageText(const StoryFile& story, const StoryPassage& passage, PassageBuffer& buffer, bool& cut) {
    cut = false;
    std::string_view raw = story.bytes.substr(passage.textStart, passage.textLength);
    // For Twee the view lies in the file's bytes and the buffer is untouched. For HTML it lies in
    // the buffer, so it holds only until the buffer is used again.
    if (story.format == StoryFormat::Twee3) return raw;
    buffer.length = decodeEntities(raw, buffer.chars, PassageBuffer::capacity, cut);
    return buffer.view();
}
