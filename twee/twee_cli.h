// What the two runs of `twee` share: messages on standard error, names
// from the command line, and texts of the field's files shown in the kit's
// code page.
#pragma once

#include <string_view>

#include "common/bounded_text.h"
#include "common/cp437.h"
#include "game/place_file.h"

// "twee: ", the message (the kit's text, translated: code page 437) and the
// detail (UTF-8, from the command line or a file) on standard error, in
// UTF-8; control characters of the detail shown as "?". failTwee then ends
// the program with exit code 2.
void warnTwee(std::string_view message, std::string_view detail = {});
[[noreturn]] void failTwee(std::string_view message, std::string_view detail = {});

// What a name from the command line names, for the refusal of a name.
enum class NameKind { ProjectName, FileName };

// A name typed on the command line (UTF-8) in code page 437, as the maker
// takes it from its title screen; refused (failTwee) when it holds a
// character that the code page lacks or a control character.
NameText cp437Name(std::string_view utf8, NameKind kind);

// UTF-8 text of a story (a passage's name, a piece of its code) for the
// kit's screen and listing: in code page 437 with the stand-ins of the
// import, control characters as "?", cut after `limit` characters with
// "..." after it.
NameText shownCp437(std::string_view utf8, std::size_t limit = 60);

// A code page 437 text as UTF-8 (each byte's glyph), into `out`.
template <std::size_t N>
void appendUtf8(BoundedText<N>& out, std::string_view cp437) {
    for (char c : cp437) {
        char glyph[3];
        out.append(std::string_view(glyph, cp437GlyphUtf8(static_cast<unsigned char>(c), glyph)));
    }
}
