// The kit's texts in the reader's language.
//
// Every text a person reads is written in the source in Finnish, as a
// marked literal:
//
//   writeLine(TR("Anna projektisi nimi"));           // a text shown now
//   constexpr Message Heading = N_("Paikka");        // kept, shown later:
//   writeLine(translate(Heading));
//   if (key == translatedKey(NC_("näppäin: kyllä", "K")))  // a word's key
//
// The Finnish words are the key of the gettext catalogue (msgid; TRC gives
// a context, msgctxt, for short texts that mean different things), which
// `xgettext` finds by the marks TR, N_, TRC and NC_ (see scripts/make-pot).
// In Finnish, and where no catalogue is found, `translate` gives the
// literal's own code page 437 bytes, so a Finnish screen is byte for byte
// what the source says. Otherwise it gives the catalogue's text, turned
// from UTF-8 into code page 437 (a character code page 437 lacks, and a
// control character other than a line end, becomes "?").
//
// The language is chosen once, at the first text, by gettext's rules:
// the locale is the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty. The C and POSIX locales (C.UTF-8 too) are Finnish, and LANGUAGE
// is then not read, as in gettext. Otherwise the languages asked for are
// LANGUAGE's list (colon-separated), or the locale alone; the first of them
// that is Finnish or has a catalogue wins, and when none does the English
// catalogue is used: a reader of a language the kit does not have is
// better served in English than in Finnish. For the same reason a text
// that another language's catalogue lacks is the English one.
//
// Catalogues are `tarinakone.mo` files in `LOCALEDIR/<language>/LC_MESSAGES`,
// looked for first in `share/locale` beside the program's own folder (the
// build folder's `bin/` and an installed `bin/` alike), then in the folder
// the build was configured to install them in.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/bounded_text.h"
#include "common/cp437.h"

struct Message {
    std::string_view context;  // msgctxt; empty for none
    std::string_view source;   // the Finnish words in UTF-8 (msgid)
    std::string_view finnish;  // the same words in code page 437
};

// The mark of a text kept for later (tables, records), and with a context.
#define N_(text) (Message{{}, text, text##_cp})
#define NC_(context, text) (Message{context, text, text##_cp})
// The mark of a text translated where it stands.
#define TR(text) translate(N_(text))
#define TRC(context, text) translate(NC_(context, text))

// The text in the language of this run, in code page 437. The view stays
// valid for the rest of the run.
std::string_view translate(const Message& message);

// The key a screen names for a word: the first byte of the translated key
// text, upper case (the Finnish "K" of kyllä is the English "Y" of yes).
char translatedKey(const Message& message);

// The language of this run: "fi" when the texts are the source's own,
// otherwise the catalogue's language ("en").
std::string_view languageCode();

// The environment's language by the rules above, as a pure function over
// the variables and the catalogues that exist: "fi" for Finnish, else the
// language whose catalogue is to be used (the first that has one, or "en").
// `getVariable` gives a variable's value or nullptr; `hasCatalogue` tells
// whether a catalogue of a language (as "en_GB" or "en") exists.
std::string chooseLanguage(const char* (*getVariable)(const char*), bool (*hasCatalogue)(const std::string&));

// The texts of a GNU .mo catalogue (magic 0x950412de in either byte order)
// into `texts`, each by its key ("context\4msgid" or "msgid") in code page
// 437 as translate gives it; false, with what was read so far, for bytes
// that are not one. The header and empty keys are left out.
bool readCatalogue(std::string_view bytes, std::unordered_map<std::string, std::string>& texts);

// For tests: use `language` ("fi", "en", ...) for the rest of the run, as if
// the environment had chosen it, with the catalogues of `localeFolder`
// (empty: where the program finds its own). Gives false, and keeps the
// texts Finnish, when the language is not Finnish and has no catalogue.
bool useLanguage(std::string_view language, const std::string& localeFolder = {});

// `pattern` (a translated text) with each "%1" ... "%9" in it as that value
// of `values`, in one pass: a language puts a sentence's numbers and names
// in its own word order. A value is not read for marks again, so a file's
// text with "%2" in it goes as it is; a mark without a value, and a "%"
// before anything else, stay as they are. Cut at the capacity of `out`.
template <std::size_t N>
void appendFormatted(BoundedText<N>& out, std::string_view pattern, std::initializer_list<std::string_view> values) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        auto index = static_cast<std::size_t>(next - '1');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && index < values.size()) {
            out.append(values.begin()[index]);
            ++i;
        } else {
            out.push(pattern[i]);
        }
    }
}

// The same as a composed line of its own.
inline NameText filledIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
    NameText text;
    appendFormatted(text, pattern, values);
    return text;
}
