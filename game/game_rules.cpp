/*
 * Measures what a place becomes as BASIC lines, Pascal strings or a TI-85 menu without writing any
 * of it. The functions keep no state between calls: the string lengths feed the fit tests, and
 * ti85MenuHasItem reads the layout that ti85Menu chose for the same place. The quote filter
 * changes its text in place, and a length measured before it can come out too high, since a
 * replaced quote takes less room.
 */
#include "game/game_rules.h"

#include <algorithm>

bool startPlaceMissing(const PresentPlaceFlags& present) { return !present[StartPlace]; }

// A choice holding a single blank still counts here, though isPresentLine treats it as absent.
int followedChoiceCount(const PlaceText& place) {
    int count = 0;
    while (count < ChoiceSlots && !place.choices[count].empty()) ++count;
    return count;
}

// The end needs no place of its own, so it is tested first; the range tests must come before
// `present` is indexed.
bool leadsNowhere(PlaceNumber target, const PresentPlaceFlags& present) {
    if (target == EndPlace) return false;
    return target < 0 || target >= PlaceNumberCount || !present[target];
}

// Place 12 without colours or scrolling, with two description lines and two choices, takes
// 1+2+1+2+3+2+1 = 12 lines, so its block ends at 1211: the first line is 1200 itself.
long basicBlockLastLine(PlaceNumber number, const PlaceText& place, bool useColours, bool scrolling) {
    long lines = 0;
    if (useColours && (!scrolling || number == 0)) ++lines;   // Color 0,background
    if (!scrolling || (useColours && number == 0)) ++lines;   // Cls
    for (const LineText& line : place.description)
        if (!line.empty()) lines += useColours ? 2 : 1;
    ++lines;                                                  // Print ""
    for (const LineText& choice : place.choices)
        if (!choice.empty()) lines += useColours ? 2 : 1;
    if (scrolling) lines += useColours ? 4 : 3;               // the frame block
    lines += 3;                                               // Input A$, two prints
    // Choices 1, 2 and 4 filled give three printed choices but only two if lines.
    lines += followedChoiceCount(place);                      // if lines
    ++lines;                                                  // Goto back
    return static_cast<long>(number) * 100 + lines - 1;
}

namespace {

bool needsBasicCharCode(unsigned char c) { return c < 32 || c == 127 || c == '"'; }

// The digits of a control character's code, 0-31.
std::size_t controlCodeDigits(unsigned char c) { return c < 10 ? 1 : 2; }

}  // namespace

// Two quotes in a row become STRING$(2,34), 13 characters; a single one becomes CHR$(34), 8.
std::size_t basicStringLength(std::string_view text) {
    if (text.empty()) return 2;
    std::size_t length = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t end = i + 1;
        if (i > 0) ++length;  // "+"
        if (needsBasicCharCode(c)) {
            while (end < text.size() && static_cast<unsigned char>(text[end]) == c) ++end;
            if (end - i == 1) length += 5 + decimalText(c).length + 1;  // CHR$(c)
            else length += 8 + decimalText(static_cast<long>(end - i)).length + 1 + decimalText(c).length + 1;
        } else {
            // Ordinary text up to the next control character, 127 or quote.
            end = findControlOr(text, end, '\x7f', '"');
            length += 2 + (end - i);
        }
        i = end;
    }
    return length;
}

bool basicPrintFits(long lineNumber, std::string_view text) {
    return decimalText(lineNumber).length + 7 + basicStringLength(text) <= BasicLineLimit;
}

// `quoted` tells whether a literal is open, so quotes are counted only where one opens or closes:
// it's gives 'it''s', 7 characters.
std::size_t pascalStringLength(std::string_view text) {
    if (text.empty()) return 2;
    std::size_t length = 0;
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain characters up to the next control character or apostrophe:
        // one each, inside the quotes.
        if (std::size_t plainEnd = findControlOr(text, i, '\'', '\''); plainEnd > i) {
            if (!quoted) ++length;
            quoted = true;
            length += plainEnd - i;
            i = plainEnd;
            continue;
        }
        auto byte = static_cast<unsigned char>(text[i++]);
        if (byte < 32) {
            // A control string stands outside the quotes, so an open literal is closed first.
            if (quoted) ++length;
            quoted = false;
            length += 1 + controlCodeDigits(byte);  // #13
            continue;
        }
        if (!quoted) ++length;
        quoted = true;
        length += 2;  // the apostrophe doubled
    }
    if (quoted) ++length;
    return length;
}

bool pascalCallFits(std::string_view call, std::string_view text) {
    return call.size() + 1 + pascalStringLength(text) + 2 <= PascalLineLimit;
}

bool isPlainPascalText(std::string_view text) { return findControlOr(text, 0, '\'', '\'') == text.size(); }

namespace {

// How many characters of `text` a Pascal string can hold within `room`
// characters, the closing quote included.
std::size_t fittingPrefix(std::string_view text, std::size_t room) {
    std::size_t used = 0;  // without the closing quote of an open literal
    bool quoted = false;
    std::size_t count = 0;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        std::size_t next = used;
        bool nextQuoted = byte >= 32;
        if (byte < 32) next += (quoted ? 1 : 0) + 1 + controlCodeDigits(byte);  // '#13
        else next += (quoted ? 0 : 1) + (c == '\'' ? 2 : 1);
        // The closing quote is reserved at each step but not added to `used`, as the literal may
        // go on. With room 5, ab'c keeps 2: the doubled apostrophe would need 6.
        if (next + (nextQuoted ? 1 : 0) > room) break;
        used = next;
        quoted = nextQuoted;
        ++count;
    }
    return count;
}

}  // namespace

// `plain` must match the text, or apostrophes are counted as one character. `call` may have at
// most 250 characters, as the subtraction is unsigned.
std::size_t pascalStringKept(std::string_view call, std::string_view text, bool plain) {
    // A plain text takes one character each, and the two quotes.
    const std::size_t room = PascalLineLimit - 2 - (call.size() + 1);
    return plain ? std::min(text.size(), room - 2) : fittingPrefix(text, room);
}

std::size_t pascalStringKept(std::string_view call, std::string_view text) {
    return pascalStringKept(call, text, isPlainPascalText(text));
}

NameText quoteFilter(TargetLanguage language, const NameText& text) {
    NameText result = text;
    replaceQuotes(language, result);
    return result;
}

void filterPlaceQuotes(TargetLanguage language, PlaceText& place) {
    for (LineText& line : place.description) replaceQuotes(language, line);
    for (LineText& line : place.choices) replaceQuotes(language, line);
}

bool isPresentLine(const LineText& line) { return !line.empty() && line.view() != " "; }

// Choice 6 decides first: without it, choices 7-10 get no item even when filled.
Ti85Menu ti85Menu(const PlaceText& place) {
    auto present = [&](int k) { return isPresentLine(place.choices[k - 1]); };
    if (!present(6)) return Ti85Menu{1, {{1, 1, 5, 0}}, 6};
    if (!present(9)) return Ti85Menu{2, {{1, 1, 4, 0}, {5, 1, 8, 4}}, 9};
    return Ti85Menu{3, {{1, 1, 4, 0}, {5, 1, 8, 4}, {9, 9, 10, 0}}, 0};
}

bool ti85MenuHasItem(const Ti85Menu& menu, const PlaceText& place, int k) {
    for (int i = 0; i < menu.pageCount; ++i) {
        const Ti85MenuPage& page = menu.pages[i];
        // The first choice of a page has its item even when its line is empty, so presence is not
        // asked.
        if (k == page.firstChoice) return true;
        if (k > page.firstChoice && k <= page.lastChoice) return isPresentLine(place.choices[k - 1]);
    }
    return false;
}
