// What a compiled game can hold: the rules that both the desktop compilers'
// problem list and check-project apply to the places of a project, kept in
// one place so that the two never disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "game/place_file.h"

constexpr int PlaceNumberCount = 1000;  // place numbers 0-999

// Present places by number, 0-999.
using PresentPlaceFlags = bool[PlaceNumberCount];

// Every game begins at place 0.
bool startPlaceMissing(const PresentPlaceFlags& present);

// The desktop games (Pascal and BASIC) test the keys of the choices ahead
// of the first empty slot only: the number of those choices, 0-10.
int followedChoiceCount(const PlaceText& place);

// A followed choice breaks the game when its target is neither the end of
// the game nor a place of the game.
bool leadsNowhere(PlaceNumber target, const PresentPlaceFlags& present);

// ---- BASIC -----------------------------------------------------------------

// The highest line number that the classic interpreters accept.
constexpr long BasicHighestLine = 65529;

constexpr bool basicLineTooHigh(long lineNumber) { return lineNumber > BasicHighestLine; }

// The number of the last line of the block of place `number` (from
// number * 100) under the given look of the game.
long basicBlockLastLine(PlaceNumber number, const PlaceText& place, bool useColours, bool scrolling);

// The longest program line that the classic interpreters read.
constexpr std::size_t BasicLineLimit = 255;

// The length of `text` written as one BASIC string expression: ordinary
// text between double quotes, a double quote or control character as
// CHR$(c), a run of the same one as STRING$(count,c), joined by "+"; ""
// when empty.
std::size_t basicStringLength(std::string_view text);

// Whether `lineNumber Print text` fits on one BASIC line; a longer one is
// cut.
bool basicPrintFits(long lineNumber, std::string_view text);

// ---- Pascal ------------------------------------------------------------------

// The longest line of a Pascal source that the compilers read.
constexpr std::size_t PascalLineLimit = 255;

// The length of `text` written as one Pascal string expression: plain
// characters between apostrophes (an apostrophe doubled), each character
// below 32 as a control string (#13) outside them; '' when empty.
std::size_t pascalStringLength(std::string_view text);

// Whether `call(text);` fits on one Pascal line; a longer one is cut.
bool pascalCallFits(std::string_view call, std::string_view text);

// A text without apostrophes and control characters: one plain literal.
bool isPlainPascalText(std::string_view text);

// How many characters of `text` the line call + "(" + string + ");" keeps
// in the game, the line being cut at 255 characters: the whole text when it
// fits, else the text up to the first character whose piece (an apostrophe
// doubled, a control string) would not fit whole with the closing quote.
// The key labels (key and separator) are the only texts that can be longer.
std::size_t pascalStringKept(std::string_view call, std::string_view text);
// The same for a text already known to be plain or not (isPlainPascalText).
std::size_t pascalStringKept(std::string_view call, std::string_view text, bool plain);

// ---- Target languages and their quotes ---------------------------------------

// The desktop targets. The web page plays as the Pascal program does, so it
// takes the Pascal quote pair: its place texts show the same double quotes
// in place of apostrophes as the Pascal game.
enum class TargetLanguage : std::uint8_t { Pascal, Basic, Html };

// The quote that ends a string of the language, and what the quote filter
// puts in its place in every description and choice line.
struct QuotePair {
    char stringQuote;
    char otherQuote;
};

constexpr QuotePair quotePair(TargetLanguage language) {
    return language == TargetLanguage::Basic ? QuotePair{'"', '\''} : QuotePair{'\'', '"'};
}

// Every string quote of the language in `text` becomes the other quote.
template <std::size_t Capacity>
void replaceQuotes(TargetLanguage language, BoundedText<Capacity>& text) {
    const QuotePair quotes = quotePair(language);
    char* end = text.chars + text.length;
    for (char* at = text.chars; (at = static_cast<char*>(std::memchr(at, quotes.stringQuote, end - at))); ++at)
        *at = quotes.otherQuote;
}

// The same length: Pascal and the page ' -> ", BASIC " -> '.
NameText quoteFilter(TargetLanguage language, const NameText& text);

// The quote filter over the description and choice lines of a place;
// target lines are no text of the game.
void filterPlaceQuotes(TargetLanguage language, PlaceText& place);

// ---- Calculators ------------------------------------------------------------------

// The calculator compilers walk the place numbers upward from 0 and give up
// after this many missing numbers in all.
constexpr std::int16_t Ti85MissLimit = 500;
constexpr std::int16_t Ti86MissLimit = 13;

// A choice line is shown (and gets a menu item) unless it is empty or a
// single blank.
bool isPresentLine(const LineText& line);

// One page of a TI-85 menu: the item of choice `firstChoice` in slot
// `slotOfFirst`, written whether that choice is present or not, then the
// items of the present choices after it up to `lastChoice`, choice k in
// slot k - `shift`. A menu of more than one page turns pages with the fifth
// slot.
struct Ti85MenuPage {
    int firstChoice;
    int slotOfFirst;
    int lastChoice;
    int shift;
};

struct Ti85Menu {
    int pageCount;           // 1-3
    Ti85MenuPage pages[3];
    int decidingChoice;      // the missing choice that leaves the later ones out; 0: none is
};

// Which choices the TI-85 menu of a place shows: one page of choices 1-5
// without choice 6; with it choices 1-4, then 5-8 (choice 5 in slot 1
// whether present or not), then 9 and 10 only when choice 9 is there.
Ti85Menu ti85Menu(const PlaceText& place);

// Whether choice `k` (1-10) has an item in `menu`.
bool ti85MenuHasItem(const Ti85Menu& menu, const PlaceText& place, int k);
