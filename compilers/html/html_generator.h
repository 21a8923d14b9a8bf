// The web page generator of compile-html: one self-contained HTML file that
// plays the game as the Pascal program of the same project and answers
// plays. The page holds the style, the game as JSON data and the engine
// (engine.js, the same for every game of a language); it loads nothing from
// the network.
//
// The game's settings go into the data at the opening; each place follows
// as it is handed over.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/bounded_text.h"
#include "common/messages.h"
#include "common/text_file.h"
#include "compilers/html/zip_file.h"
#include "compilers/frontend/front_end.h"
#include "compilers/report/compile_report.h"
#include "game/place_file.h"

constexpr std::string_view HtmlExtension = ".html";
// The archive for game hosting sites: the page as index.html at its root,
// and nothing else.
constexpr std::string_view ZipExtension = ".zip";
constexpr std::string_view ZipPageName = "index.html";

// The page being written (some 64 KB: the caller keeps it in static
// storage).
struct HtmlPage {
    TextFile file;
    TextFile zip;
    ZipEntry zipEntry;
    bool firstPlace = true;  // no place written yet
    // The engine with its texts in the language of the compile and the
    // base64 of its SHA-256; both empty in Finnish, where the page takes
    // the embedded engine and the hash the build worked out.
    std::string script;
    std::string scriptSha256;
};

// Opens the project name + ".html" and the project name + ".zip", each
// through a temporary file beside it, and writes the page up to the list
// of places, with the data of `settings`. The title and the data name the
// game by the project name without its folder. Each file replaces an
// earlier one of its name only when `closeHtmlPage` has completed it.
void openHtmlPage(HtmlPage& page, const Project& project, const GameSettings& settings);
// Writes the data of place `number`; notes in `report` each of its choices
// whose key label the Pascal game shows cut, as the page does.
void writeHtmlPlace(HtmlPage& page, const GameSettings& settings, CompileReport& report, PlaceNumber number,
                    const PlaceText& place);
// Writes the engine and the end of the page; completes the page and the
// archive.
void closeHtmlPage(HtmlPage& page);

// ---- The page in the language of the compile -----------------------------
// The page's own words (its buttons, the names of its regions, the lang
// attribute) follow the language of the run (common/messages.h), and so do
// the few texts of the engine: engine.js holds them in Finnish, and a page
// in another language carries the engine with them replaced, under the
// hash of that script. A Finnish page is the engine's own bytes.

// A text of engine.js: its words (with "%1" where something else stands in
// them), and what stands there: a JavaScript expression joined to the
// words by "+" (`code`), or a text put in the words (`text`).
struct EngineText {
    Message message;
    std::string_view code = {};
    std::string_view text = {};
};
std::span<const EngineText> engineTexts();
// The string expression of `text` with the words `utf8Words`: with the
// Finnish words, exactly as it stands in engine.js.
std::string engineExpression(const EngineText& text, std::string_view utf8Words);
// engine.js with its texts in the language of the run (in Finnish, as it is).
std::string engineScript();

// ---- Pieces of the page, also used by the tests --------------------------
// Each gives the UTF-8 text of one code page 437 byte in `chars` (at most 6
// characters) and its length.

// Inside a JSON string of the data: a control byte (0-31, 127) as the
// escape of that code point, `"` and `\` escaped, `<`, `>` and `&` as
// Unicode escapes (so that no text can end the script element or open a
// comment), every other byte as the UTF-8 of its code page 437 glyph.
std::size_t jsonTextChars(unsigned char byte, char chars[6]);
// In the text of an HTML element: `&`, `<`, `>`, `"` and `'` as character
// references, every other byte as the UTF-8 of its glyph (a control byte as
// the PC's glyph for it).
std::size_t htmlTextChars(unsigned char byte, char chars[6]);
