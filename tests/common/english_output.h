// Pieces of the tests of the command-line programs in English: what their
// output must not show, the numbers of a line and its columns.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/test_files.h"

namespace english_output {

// What an English run of a command-line program must not show: the kit's
// Finnish texts (testing_support::finnishTextsIn) and a "%1" ... "%9" left
// unfilled.
inline std::vector<std::string> finnishLeftIn(std::string_view utf8Text) {
    std::vector<std::string> found = testing_support::finnishTextsIn(utf8Text);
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
