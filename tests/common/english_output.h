// What an English run of a command-line program must not show: the kit's
// Finnish texts, whole (testing_support::finnishTextsIn) or as the fixed
// pieces between the placeholders of a text with numbers and names in it
// ("paikan %1 valinta %2 ..." shows as "paikan 3 valinta 1 ..."), and a
// placeholder left unfilled.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/test_files.h"

namespace english_output {

// Whether `text` holds `piece` with no letter just before or after it (the
// piece "Tarina" is not in "Tarinakone").
inline bool holdsWord(std::string_view text, std::string_view piece) {
    auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
    };
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) {
        std::size_t end = at + piece.size();
        if ((at == 0 || !letter(text[at - 1])) && (end == text.size() || !letter(text[end]))) return true;
    }
    return false;
}

// The Finnish texts and pieces of texts (of 6 characters or more, that the
// English text does not hold) found in `utf8Text`, and every "%1" ... "%9"
// in it: what an English run that is translated whole never shows.
inline std::vector<std::string> finnishLeftIn(std::string_view utf8Text) {
    std::vector<std::string> found = testing_support::finnishTextsIn(utf8Text);
    for (const testing_support::CatalogueEntry& entry : testing_support::catalogueEntries()) {
        const std::string& finnish = entry.finnish;
        const std::string& english = entry.english;
        if (finnish.find('%') == std::string::npos || finnish == english) continue;
        std::size_t from = 0;
        while (from < finnish.size()) {
            std::size_t at = finnish.find('%', from);
            while (at != std::string::npos && !(at + 1 < finnish.size() && finnish[at + 1] >= '1' &&
                                                 finnish[at + 1] <= '9'))
                at = finnish.find('%', at + 1);
            std::string piece = finnish.substr(from, at == std::string::npos ? std::string::npos : at - from);
            std::size_t first = piece.find_first_not_of(" \n:;,()\"-.");
            std::size_t last = piece.find_last_not_of(" \n:;,()\"-.");
            piece = first == std::string::npos ? "" : piece.substr(first, last - first + 1);
            if (piece.size() >= 6 && english.find(piece) == std::string::npos && holdsWord(utf8Text, piece))
                found.push_back(piece);
            if (at == std::string::npos) break;
            from = at + 2;
        }
    }
    for (std::size_t at = utf8Text.find('%'); at != std::string_view::npos; at = utf8Text.find('%', at + 1))
        if (at + 1 < utf8Text.size() && utf8Text[at + 1] >= '1' && utf8Text[at + 1] <= '9')
            found.push_back(std::string(utf8Text.substr(at, 2)));
    return found;
}

// The numbers of a line, in the order they come: a translated line holds
// the same numbers as the Finnish one, in its own order.
inline std::vector<std::string> numbersIn(std::string_view line) {
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] < '0' || line[i] > '9') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
        numbers.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return numbers;
}

// The characters of a UTF-8 line (its columns on a terminal).
inline std::size_t columns(std::string_view utf8Line) {
    std::size_t count = 0;
    for (char c : utf8Line) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace english_output
