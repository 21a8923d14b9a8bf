/*
 * Turns UTF-8 into code page 437 in two ways. cp437Name is strict and ends the program at the
 * first character it can't take; shownCp437 is for display and carries on past bad input. Both
 * walk the text with utf8Next, which moves the index.
 */
#include "twee/twee_cli.h"

#include "common/program_options.h"

#include <cerrno>
#include <unistd.h>

#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "common/utf8.h"
#include "twee/transliteration.h"

namespace {

void writeError(std::string_view message, std::string_view detail) { writeCommandError("twee", message, detail); }

}  // namespace

void warnTwee(std::string_view message, std::string_view detail) { writeError(message, detail); }

void failTwee(std::string_view message, std::string_view detail) {
    writeError(message, detail);
    endProgram(2);
}

NameText cp437Name(std::string_view utf8, NameKind kind) {
    std::string_view what = kind == NameKind::ProjectName ? TR("projektin nimi") : TR("tiedoston nimi");
    NameText name;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        if (!utf8Next(utf8, i, cp)) {
            // Converted because the detail must be UTF-8, while the message stays in code page
            // 437.
            NameText detail;
            appendCp437AsUtf8(detail, TR(": ei ole UTF-8-tekstiä"));
            failTwee(what, detail.view());
        }
        int byte = unicodeToCp437(cp);
        if (byte < 32 || byte == 127) {
            NameText detail;  // UTF-8
            appendCp437AsUtf8(detail, TR(": siinä on merkki, jota Tarinakone ei voi käyttää nimessä: "));
            detail.append(utf8);
            failTwee(what, detail.view());
        }
        name.push(static_cast<char>(byte));
    }
    return name;
}

NameText shownCp437(std::string_view utf8, std::size_t limit) {
    NameText shown;
    std::size_t i = 0;
    std::size_t count = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        std::size_t start = i;
        if (!utf8Next(utf8, i, cp)) {
            // Whatever utf8Next did to the index, go on one byte after the bad start, so the loop
            // always advances.
            i = start + 1;
            cp = '?';
        }
        // Tested only once another character is read: with limit 3, "abc" stays whole and "abcd"
        // becomes "abc...".
        if (count == limit) {
            shown.append("...");
            break;
        }
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
            shown.push('?');
        } else {
            Cp437Char c = cp437Char(cp);
            shown.append(c.text.view());
        }
        ++count;
    }
    return shown;
}
