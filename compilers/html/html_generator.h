// The web page generator of compile-html: one self-contained HTML file that
// plays the game as the Pascal program of the same project and answers
// plays. The page holds the style, the game as JSON data and the engine
// (engine.js, the same for every game); it loads nothing from the network.
//
// The game's settings go into the data at the opening; each place follows
// as it is handed over.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/bounded_text.h"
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
