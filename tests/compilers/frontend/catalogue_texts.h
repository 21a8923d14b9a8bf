// The English texts of the catalogue that some of the kit's sources give,
// for tests that look for each of them whole on the screens in English.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace catalogue_texts {

// The translations (trimmed of blanks) of po/en.po's entries whose source
// is one of `files`: those of at least 6 characters with no value to fill
// in ("%1"), which a screen shows as they are.
inline std::vector<std::string> englishTextsOf(const std::set<std::string>& files) {
    std::vector<std::string> texts;
    for (const testing_support::CatalogueEntry& entry : testing_support::catalogueEntries()) {
        if (std::none_of(entry.files.begin(), entry.files.end(),
                         [&](const std::string& file) { return files.contains(file); }))
            continue;
        std::string text = entry.english;
        text = text.substr(0, text.find_last_not_of(' ') + 1);
        text = text.substr(std::min(text.size(), text.find_first_not_of(' ')));
        if (text.size() >= 6 && text.find('%') == std::string::npos) texts.push_back(text);
    }
    return texts;
}

}  // namespace catalogue_texts
