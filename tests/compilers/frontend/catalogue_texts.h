// The English texts of the catalogue that some of the kit's sources give,
// for tests that look for each of them whole on the screens in English.
#pragma once

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace catalogue_texts {

// The translations (trimmed of blanks) of po/en.po's entries whose source
// is one of `files`: those of at least 6 characters with no value to fill
// in ("%1"), which a screen shows as they are.
inline std::vector<std::string> englishTextsOf(const std::set<std::string>& files) {
    std::ifstream in(testing_support::sourceDir() / "po/en.po");
    std::vector<std::string> texts;
    std::string line;
    bool wanted = false;
    auto unquote = [](const std::string& quoted) {
        std::string text;
        for (std::size_t i = quoted.find('"') + 1; i + 1 < quoted.size(); ++i) {
            if (quoted[i] == '\\') ++i;
            text += quoted[i];
        }
        return text;
    };
    while (std::getline(in, line)) {
        if (line.rfind("#: ", 0) == 0) {
            wanted = files.contains(line.substr(3));
        } else if (line.rfind("msgstr ", 0) == 0 && wanted) {
            std::string text = unquote(line.substr(7));
            text = text.substr(0, text.find_last_not_of(' ') + 1);
            text = text.substr(std::min(text.size(), text.find_first_not_of(' ')));
            if (text.size() >= 6 && text.find('%') == std::string::npos) texts.push_back(text);
            wanted = false;
        }
    }
    return texts;
}

}  // namespace catalogue_texts
