#include "twee/passage_draft.h"

#include <cstring>

#include "common/cp437.h"
#include "common/utf8.h"
#include "twee/transliteration.h"
#include "twee/text_codes.h"

namespace {

using WorkText = BoundedText<8192>;

constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
constexpr bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isAsciiWord(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

bool sameNoCase(std::string_view name, std::string_view word) {
    return name.size() == word.size() && startsWithNoCase(name, 0, word);
}

// A character replaced in the passage and how often.
struct Replacement {
    char32_t codePoint;
    BoundedText<4> standIn;
    long times;
};

// One line of the passage being built from its source line(s): `shown` as
// the player sees it, `plain` without the links' texts, to tell a line of
// links alone.
struct LineBuild {
    WorkText shown;
    WorkText plain;
    bool markup = false;       // code or a link came out of it
    bool sourceEmpty = true;   // its line of the file held nothing
    int line = 0;
};

struct Draft {
    std::string_view text;
    std::size_t at = 0;
    int line = 0;  // line of the file at `at`
    int passage = -1;
    ImportNotes* notes = nullptr;
    PassageDraft* out = nullptr;

    LineBuild current;
    int hookDepth = 0;      // open hooks of Harlowe macros
    bool anyText = false;   // a line of text has come
    int pendingEmpty = 0;   // empty lines since the last line of text
    int linksSeen = 0;

    int linesCut = 0;
    int cutFrom = 0;        // line of the file of the first line cut
    LineText firstCut;

    Replacement replaced[64];
    int replacedCount = 0;
};

void note(Draft& d, NoteKind kind, int line, std::string_view text = {}, long value = 0, long value2 = 0) {
    if (d.notes != nullptr) addNote(*d.notes, kind, d.passage, line, text, value, value2);
}

// A piece of code as the listing shows it: blanks for its line ends and
// tabs, cut after 60 bytes (at a character) with "..." after it.
void noteCode(Draft& d, NoteKind kind, int line, std::string_view code) {
    if (d.notes == nullptr) return;
    NoteText shown;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (shown.length >= 60 && (static_cast<unsigned char>(code[i]) & 0xC0) != 0x80) {
            shown.append("...");
            break;
        }
        char c = code[i];
        shown.push(c == '\n' || c == '\r' || c == '\t' ? ' ' : c);
    }
    note(d, kind, line, shown.view());
}

void countReplacement(Draft& d, char32_t codePoint, std::string_view standIn) {
    for (int i = 0; i < d.replacedCount; ++i)
        if (d.replaced[i].codePoint == codePoint) {
            ++d.replaced[i].times;
            return;
        }
    if (d.replacedCount == static_cast<int>(std::size(d.replaced))) {
        // The table is full: the last entry counts the rest as "?".
        ++d.replaced[d.replacedCount - 1].times;
        return;
    }
    Replacement& r = d.replaced[d.replacedCount++];
    r.codePoint = codePoint;
    r.standIn.assign(standIn);
    r.times = 1;
}

// UTF-8 text into code page 437: the characters the code page has as
// they are, a letter and a combining mark as one letter where the code
// page has it, a tab as a blank, the rest as their stand-ins (counted).
template <std::size_t N>
void toCp437(Draft& d, std::string_view utf8, BoundedText<N>& out) {
    out.clear();
    std::size_t at = 0;
    char32_t previous = 0;
    while (at < utf8.size()) {
        char32_t codePoint = 0;
        std::size_t start = at;
        if (!utf8Next(utf8, at, codePoint)) {
            // The reader checked the file; a cut buffer may end inside a character.
            at = start + 1;
            continue;
        }
        if (codePoint == '\t') {
            out.push(' ');
        } else if (isCombiningMark(codePoint)) {
            unsigned char composed = composedCp437(previous, codePoint);
            if (composed != 0 && out.length > 0 && previous < 0x80) {
                out.chars[out.length - 1] = static_cast<char>(composed);
            } else {
                countReplacement(d, codePoint, "");
            }
        } else if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint < 0xA0)) {
            out.push('?');
            countReplacement(d, codePoint, "?");
        } else {
            Cp437Char c = cp437Char(codePoint);
            if (!c.exact) countReplacement(d, codePoint, c.text.view());
            out.append(c.text.view());
        }
        previous = codePoint;
    }
}

// ---- Lines ------------------------------------------------------------------

void addDescriptionLine(Draft& d, std::string_view cp437, int line) {
    if (d.out->lineCount < DescriptionLines) {
        d.out->description[d.out->lineCount++].assign(cp437);
        return;
    }
    if (d.linesCut++ == 0) {
        d.cutFrom = line;
        d.firstCut.assign(cp437);
    }
}

// A paragraph of code page 437 text as lines of at most 80 characters,
// broken at blanks.
void wrapParagraph(Draft& d, std::string_view text, int line) {
    while (text.size() > LineCapacity) {
        std::size_t cut = LineCapacity;
        while (cut > 0 && text[cut] != ' ') --cut;
        std::size_t end = cut;
        while (end > 0 && text[end - 1] == ' ') --end;
        if (end == 0) {
            // No blank to break at after a character: the word is broken.
            end = cut = LineCapacity;
        }
        addDescriptionLine(d, text.substr(0, end), line);
        while (cut < text.size() && text[cut] == ' ') ++cut;
        text.remove_prefix(cut);
    }
    addDescriptionLine(d, text, line);
}

bool isBlankText(std::string_view text) {
    for (char c : text)
        if (!isBlank(c)) return false;
    return true;
}

// The end of a line of the passage: a line of text (after the empty lines
// that came before it, as lines of one blank), an empty line kept for later,
// or nothing for a line of links and code alone.
void endLine(Draft& d) {
    LineBuild& build = d.current;
    if (build.markup && isBlankText(build.plain.view())) {
        // Only links and code: nothing to show.
    } else if (build.sourceEmpty) {
        if (d.anyText) ++d.pendingEmpty;
    } else {
        for (; d.pendingEmpty > 0; --d.pendingEmpty) addDescriptionLine(d, " ", build.line);
        WorkText cp437;
        toCp437(d, build.shown.view(), cp437);
        wrapParagraph(d, cp437.view(), build.line);
        d.anyText = true;
    }
    build.shown.clear();
    build.plain.clear();
    build.markup = false;
    build.sourceEmpty = true;
    build.line = d.line;
}

void addText(Draft& d, std::string_view text) {
    d.current.shown.append(text);
    d.current.plain.append(text);
    d.current.sourceEmpty = false;
}

// Moves past `length` bytes of code, counting its lines.
void skipCode(Draft& d, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (d.text[d.at + i] == '\n') ++d.line;
    d.at += length;
    d.current.markup = true;
    d.current.sourceEmpty = false;
}

// ---- Code -----------------------------------------------------------------------

// The end of a quoted string that begins at `at`; npos when it does not end.
std::size_t stringEnd(std::string_view text, std::size_t at) {
    char quote = text[at];
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (text[i] == quote) return i + 1;
    }
    return std::string_view::npos;
}

// SugarCube's <<macro ...>> from `at`: its length, 0 when it does not end.
// A <<script>> takes all to its <</script>>.
std::size_t sugarCubeMacro(std::string_view text, std::size_t at) {
    if (startsWithNoCase(text, at, "<<script>>")) {
        std::size_t end = findNoCase(text, at + 10, "<</script>>");
        return end == std::string_view::npos ? 0 : end + 11 - at;
    }
    std::size_t i = at + 2;
    if (i >= text.size() || !(isAsciiLetter(text[i]) || text[i] == '/' || text[i] == '=' || text[i] == '-'))
        return 0;
    while (i + 1 < text.size()) {
        char c = text[i];
        if (c == '"' || c == '\'' || c == '`') {
            std::size_t end = stringEnd(text, i);
            if (end == std::string_view::npos) return 0;
            i = end;
            continue;
        }
        if (c == '>' && text[i + 1] == '>') return i + 2 - at;
        ++i;
    }
    return 0;
}

// Harlowe's (name: ...) from `at`: its length, 0 when it is none.
std::size_t harloweMacro(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    if (i >= text.size() || !isAsciiLetter(text[i])) return 0;
    while (i < text.size() && (isAsciiWord(text[i]) || text[i] == '-')) ++i;
    if (i >= text.size() || text[i] != ':') return 0;
    long depth = 1;
    for (++i; i < text.size(); ++i) {
        char c = text[i];
        // An apostrophe after a word is Harlowe's possessive ($name's), no string.
        if (c == '"' || (c == '\'' && !isAsciiWord(text[i - 1]))) {
            std::size_t end = stringEnd(text, i);
            if (end == std::string_view::npos) return 0;
            i = end - 1;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i + 1 - at;
        }
    }
    return 0;
}

// A letter of a name: an ASCII letter or "_", or any letter beyond ASCII.
constexpr bool isNameStart(char c) { return isAsciiLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }
constexpr bool isNamePart(char c) { return isAsciiWord(c) || static_cast<unsigned char>(c) >= 0x80; }

// A variable $name (and its .property parts) from `at`; 0 when none.
std::size_t variable(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    if (i >= text.size() || !isNameStart(text[i])) return 0;
    while (true) {
        while (i < text.size() && isNamePart(text[i])) ++i;
        if (i + 1 < text.size() && text[i] == '.' && isNameStart(text[i + 1])) {
            ++i;
            continue;
        }
        return i - at;
    }
}

// Up to and with `close` from `from`; 0 when it does not come.
std::size_t upTo(std::string_view text, std::size_t at, std::size_t from, std::string_view close) {
    std::size_t end = text.find(close, from);
    return end == std::string_view::npos ? 0 : end + close.size() - at;
}

// An HTML tag, comment or Snowman's <% %> from `at` (a "<"); 0 when none.
// A script or style element goes whole. `lineBreak` tells a <br>.
std::size_t htmlMarkup(std::string_view text, std::size_t at, bool& lineBreak) {
    lineBreak = false;
    if (text.compare(at, 4, "<!--") == 0) return upTo(text, at, at + 4, "-->");
    if (text.compare(at, 2, "<%") == 0) return upTo(text, at, at + 2, "%>");
    std::size_t i = at + 1;
    bool closing = i < text.size() && text[i] == '/';
    if (closing) ++i;
    if (i >= text.size() || !isAsciiLetter(text[i])) return 0;
    std::size_t nameStart = i;
    while (i < text.size() && (isAsciiWord(text[i]) || text[i] == '-')) ++i;
    std::string_view name = text.substr(nameStart, i - nameStart);
    if (i < text.size() && !(isBlank(text[i]) || text[i] == '\n' || text[i] == '>' || text[i] == '/')) return 0;
    while (i < text.size() && text[i] != '>') {
        if (text[i] == '"' || text[i] == '\'') {
            std::size_t end = stringEnd(text, i);
            if (end == std::string_view::npos) return 0;
            i = end;
            continue;
        }
        ++i;
    }
    if (i >= text.size()) return 0;
    std::size_t end = i + 1;
    bool script = sameNoCase(name, "script");
    if (!closing && (script || sameNoCase(name, "style"))) {
        std::size_t close = findNoCase(text, end, script ? "</script" : "</style");
        if (close != std::string_view::npos) {
            std::size_t after = text.find('>', close);
            if (after != std::string_view::npos) end = after + 1;
        }
    }
    lineBreak = sameNoCase(name, "br");
    return end - at;
}

// ---- Links ----------------------------------------------------------------------

struct LinkParts {
    std::string_view text;
    std::string_view target;
};

// The text and target of a link's content, as Twine's story map reads
// them: the rightmost "->", else the leftmost "<-", else the rightmost "|".
LinkParts splitLink(std::string_view content) {
    std::size_t arrow = content.rfind("->");
    if (arrow != std::string_view::npos && arrow + 2 < content.size())
        return {content.substr(0, arrow), content.substr(arrow + 2)};
    std::size_t back = content.find("<-");
    if (back != std::string_view::npos && back > 0) return {content.substr(back + 2), content.substr(0, back)};
    std::size_t pipe = content.rfind('|');
    if (pipe != std::string_view::npos && pipe + 1 < content.size())
        return {content.substr(0, pipe), content.substr(pipe + 1)};
    return {content, content};
}

// Whether the target of a link is a web address ("https://...") rather
// than a passage.
bool isExternalTarget(std::string_view target) {
    std::size_t i = 0;
    while (i < target.size() && isAsciiWord(target[i])) ++i;
    if (i == 0 || target.compare(i, 3, "://") != 0) return false;
    i += 3;
    if (i < target.size() && target[i] == '/') ++i;
    return i < target.size() && isAsciiWord(target[i]);
}

void takeLink(Draft& d, std::string_view content, int line) {
    std::size_t setter = content.find("][");
    if (setter != std::string_view::npos) {
        noteCode(d, NoteKind::CodeLeftOut, line, content.substr(setter));
        content = content.substr(0, setter);
    }
    if (isBlankText(content)) {
        note(d, NoteKind::EmptyLink, line);
        return;
    }
    LinkParts parts = splitLink(content);
    if (isExternalTarget(parts.target)) {
        noteCode(d, NoteKind::ExternalLink, line, parts.target);
        d.current.shown.append(parts.text);
        return;
    }
    d.current.shown.append(parts.text);
    if (++d.linksSeen > ChoiceSlots) {
        noteCode(d, NoteKind::TooManyLinks, line, content);
        return;
    }
    DraftLink& link = d.out->links[d.out->linkCount++];
    link.line = line;
    link.target.clear();
    std::size_t fits = parts.target.size() < PassageName::capacity ? parts.target.size() : PassageName::capacity;
    while (fits > 0 && fits < parts.target.size() && (static_cast<unsigned char>(parts.target[fits]) & 0xC0) == 0x80)
        --fits;
    link.target.assign(parts.target.substr(0, fits));

    // A choice needs a text that shows: else its target's name, else "?".
    WorkText cp437;
    toCp437(d, parts.text, cp437);
    if (cp437.length > LineCapacity) {
        noteCode(d, NoteKind::LinkTextCut, line, parts.text);
        cp437.cut(LineCapacity);
    }
    if (isBlankText(cp437.view())) {
        noteCode(d, NoteKind::LinkTextEmpty, line, parts.target);
        toCp437(d, parts.target, cp437);
        cp437.cut(LineCapacity);
        if (isBlankText(cp437.view())) cp437.assign("?");
    }
    link.text.assign(cp437.view());
}

// ---- The scan -------------------------------------------------------------------

// The code that begins at the scan's place, if any: left out (and noted),
// and true.
bool takeCode(Draft& d) {
    std::string_view text = d.text;
    const std::size_t at = d.at;
    const char c = text[at];
    std::size_t length = 0;
    bool lineBreak = false;
    bool opensHook = false;
    if (c == '<' && at + 1 < text.size() && text[at + 1] == '<') {
        length = sugarCubeMacro(text, at);
    } else if (c == '<') {
        length = htmlMarkup(text, at, lineBreak);
    } else if (c == '(') {
        length = harloweMacro(text, at);
        opensHook = length > 0 && at + length < text.size() && text[at + length] == '[';
    } else if (c == '$') {
        length = variable(text, at);
    } else if (c == '/' && at + 1 < text.size() && (text[at + 1] == '*' || text[at + 1] == '%')) {
        length = upTo(text, at, at + 2, text[at + 1] == '*' ? "*/" : "%/");
    } else if (c == '[' && text.compare(at, 5, "[img[") == 0) {
        std::size_t lineEnd = text.find('\n', at);
        std::size_t end = text.find("]]", at);
        if (end != std::string_view::npos && (lineEnd == std::string_view::npos || end < lineEnd))
            length = end + 2 - at;
    } else if (c == '|') {
        // A Harlowe name tag in front of a hook: |name>[
        std::size_t i = at + 1;
        while (i < text.size() && (isAsciiWord(text[i]) || text[i] == '-')) ++i;
        if (i > at + 1 && i + 1 < text.size() && text[i] == '>' && text[i + 1] == '[') {
            length = i + 1 - at;
            opensHook = true;
        }
    }
    if (length == 0) return false;
    const int line = d.line;
    // A <br> is kept as the line break it is.
    if (!lineBreak) noteCode(d, NoteKind::CodeLeftOut, line, text.substr(at, length));
    skipCode(d, length);
    if (opensHook) {
        ++d.hookDepth;
        ++d.at;
    }
    if (lineBreak) endLine(d);
    return true;
}

// The end of a hook: "]" and a name tag after it (]<name|).
void closeHook(Draft& d) {
    --d.hookDepth;
    ++d.at;
    d.current.markup = true;
    std::string_view text = d.text;
    if (d.at < text.size() && text[d.at] == '<') {
        std::size_t i = d.at + 1;
        while (i < text.size() && (isAsciiWord(text[i]) || text[i] == '-')) ++i;
        if (i > d.at + 1 && i < text.size() && text[i] == '|') d.at = i + 1;
    }
}

void scan(Draft& d) {
    std::string_view text = d.text;
    d.current.line = d.line;
    while (d.at < text.size()) {
        char c = text[d.at];
        if (c == '\n') {
            endLine(d);
            ++d.at;
            ++d.line;
            d.current.line = d.line;
            continue;
        }
        if (c == '\r') {
            ++d.at;
            continue;
        }
        if (c == '[' && d.at + 1 < text.size() && text[d.at + 1] == '[') {
            std::size_t lineEnd = text.find('\n', d.at);
            if (lineEnd == std::string_view::npos) lineEnd = text.size();
            std::size_t close = text.find("]]", d.at + 2);
            if (close == std::string_view::npos || close > lineEnd) {
                note(d, NoteKind::UnclosedLink, d.line);
                addText(d, "[[");
                d.at += 2;
                continue;
            }
            std::string_view content = text.substr(d.at + 2, close - d.at - 2);
            d.current.markup = true;
            d.current.sourceEmpty = false;
            takeLink(d, content, d.line);
            d.at = close + 2;
            continue;
        }
        if (c == ']' && d.hookDepth > 0) {
            closeHook(d);
            continue;
        }
        if (takeCode(d)) continue;
        // Plain text up to the next character that may begin something.
        std::size_t end = d.at + 1;
        while (end < text.size() && std::strchr("\n\r[]<($/|", text[end]) == nullptr) ++end;
        addText(d, text.substr(d.at, end - d.at));
        d.at = end;
    }
    endLine(d);
}

void noteReplacements(Draft& d) {
    for (int i = 0; i < d.replacedCount; ++i) {
        const Replacement& r = d.replaced[i];
        NoteText standIn;
        for (char c : r.standIn.view()) {
            char glyph[3];
            standIn.append(std::string_view(glyph, cp437GlyphUtf8(static_cast<unsigned char>(c), glyph)));
        }
        note(d, NoteKind::CharacterReplaced, 0, standIn.view(), static_cast<long>(r.codePoint), r.times);
    }
}

}  // namespace

void draftPassage(std::string_view text, int firstLine, int passage, PassageDraft& draft, ImportNotes* notes) {
    Draft d;
    d.text = text;
    d.line = firstLine;
    d.passage = passage;
    d.notes = notes;
    d.out = &draft;
    for (LineText& line : draft.description) line.clear();
    draft.lineCount = 0;
    draft.linkCount = 0;

    scan(d);
    if (d.linesCut > 0) {
        NoteText first;
        for (char c : d.firstCut.view()) {
            char glyph[3];
            first.append(std::string_view(glyph, cp437GlyphUtf8(static_cast<unsigned char>(c), glyph)));
        }
        note(d, NoteKind::LinesCut, d.cutFrom, first.view(), d.linesCut);
    }
    noteReplacements(d);
}
