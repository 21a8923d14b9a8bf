/*
 * Reads a calculator program line by line and collects a text for each problem instead of stopping
 * at the first. checkProgramText cuts the text at CR LF and hands each line to one Checker, which
 * picks the handler by how the line begins. Labels defined and labels named by menus gather in two
 * maps, compared only after the last line because a menu may name a label further down. The line
 * number must be set before a line is checked, since problem() puts it in front of the text.
 */
#include "tests/compilers/calculator/program_text_checker.h"

#include <algorithm>
#include <map>
#include <set>

namespace calculator_testing {

bool isFilterOutput(unsigned char c) {
    if (AllowedCharacters.find(static_cast<char>(c)) != std::string_view::npos) return true;
    for (const LetterReplacement& letter : LetterReplacements)
        if (c == letter.out) return true;
    return false;
}

namespace {

// One to eight characters, a capital first, then capitals or digits: P999 passes, "P 7" fails on
// its blank.
bool isLabelName(std::string_view name) {
    if (name.empty() || name.size() > 8) return false;
    if (!(name[0] >= 'A' && name[0] <= 'Z')) return false;
    for (char c : name.substr(1))
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

bool isDecimal(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

struct Checker {
    CalculatorModel model;
    CheckScope scope;
    std::vector<std::string> problems;
    std::map<std::string, int> defined;
    std::map<std::string, int> named;  // label -> first line naming it
    int lineNumber = 0;

    void problem(const std::string& what) {
        problems.push_back("line " + std::to_string(lineNumber) + ": " + what);
    }

    // Length and bytes are checked apart, so one text can give a length problem and another for
    // each bad byte.
    void quotedText(std::string_view text, std::size_t limit, std::string_view what) {
        if (text.size() > limit)
            problem(std::string(what) + " of " + std::to_string(text.size()) + " characters");
        for (char c : text)
            if (!isFilterOutput(static_cast<unsigned char>(c)))
                problem(std::string(what) + " holds byte " + std::to_string(static_cast<unsigned char>(c)));
    }

    // `text` is what follows ":Menu(".
    void menu(std::string_view text) {
        std::string_view items = text;
        if (items.ends_with(") ")) items.remove_suffix(2);
        else if (items.ends_with(")")) items.remove_suffix(1);
        else return problem("menu without its closing parenthesis");
        int count = 0;
        std::set<std::string> slots;
        while (true) {
            std::size_t comma = items.find(',');
            std::string_view slot = items.substr(0, comma);
            // A break in the item's structure ends the whole menu, while a bad title, label name
            // or repeated slot is noted and reading goes on. From 1,"1",P0 come slot 1, title 1
            // and label P0.
            if (comma == std::string_view::npos || !isDecimal(slot)) return problem("menu item without a slot");
            items.remove_prefix(comma + 1);
            if (!items.starts_with('"')) return problem("menu title without quotes");
            std::size_t close = items.find('"', 1);
            if (close == std::string_view::npos) return problem("menu title not closed");
            std::string_view title = items.substr(1, close - 1);
            if (!isDecimal(title) && title != ">>>" && title != "<<<")
                problem("menu title \"" + std::string(title) + "\"");
            items.remove_prefix(close + 1);
            if (!items.starts_with(',')) return problem("menu item without a label");
            items.remove_prefix(1);
            std::size_t next = items.find(',');
            std::string_view label = items.substr(0, next);
            if (!isLabelName(label)) problem("menu names \"" + std::string(label) + "\", no label name");
            // Keeps the first line that names the label. A malformed name goes in as well, so it
            // is reported again as never defined.
            named.emplace(std::string(label), lineNumber);
            if (!slots.insert(std::string(slot)).second) problem("menu slot " + std::string(slot) + " twice");
            ++count;
            if (next == std::string_view::npos) break;
            items.remove_prefix(next + 1);
        }
        if (model == CalculatorModel::Ti85 && count > 5)
            problem("TI-85 menu page of " + std::to_string(count) + " items");
        if (count > 10) problem("menu of " + std::to_string(count) + " items");
    }

    void label(std::string_view name) {
        if (!isLabelName(name)) return problem("label \"" + std::string(name) + "\"");
        // Reported at the second definition only; a third adds nothing.
        if (++defined[std::string(name)] == 2) problem("label " + std::string(name) + " defined again");
    }

    void line(std::string_view text) {
        if (text == " ") return;
        // An empty line ends up here too, as only exactly one blank may stand without a command.
        if (!text.starts_with(':')) return problem("no command and not one blank");
        if (text == ":ClLCD" || text == ":Pause") return;
        if (text.starts_with(":Lbl ")) return label(text.substr(5));
        // Counts as defining P999, so a menu may name it and a second end line is a duplicate.
        if (text == EndLine) return label("P999");
        if (text.starts_with(":Menu(")) return menu(text.substr(6));
        bool heading = text.starts_with(":disp \"");
        if (text.starts_with(":Disp \"") || heading) {
            // Both prefixes are seven characters long. A lone opening quote leaves nothing here
            // and counts as not closed.
            std::string_view quoted = text.substr(7);
            if (!quoted.ends_with('"')) return problem("Disp text not closed");
            quoted.remove_suffix(1);
            // The choice headings of choice 10 fill the whole width of 21.
            return quotedText(quoted, heading ? 21 : PieceWidth, heading ? "heading" : "Disp text");
        }
        problem("unknown command \"" + std::string(text) + "\"");
    }
};

}  // namespace

std::vector<std::string> checkProgramText(std::string_view text, CalculatorModel model, CheckScope scope) {
    Checker checker{model, scope, {}, {}, {}};
    std::string_view rest = text;
    std::string_view last;
    while (!rest.empty()) {
        ++checker.lineNumber;
        std::size_t end = rest.find("\r\n");
        if (end == std::string_view::npos) {
            checker.problem("last line without CR LF");
            end = rest.size();
        }
        std::string_view line = rest.substr(0, end);
        // Only the pair CR LF ends a line, so a lone LF stays inside the text that line() then
        // checks.
        if (line.find_first_of("\r\n") != std::string_view::npos) checker.problem("a lone CR or LF");
        checker.line(line);
        last = line;
        // Without a CR LF, end + 2 lies past the rest, and remove_prefix must not go beyond the
        // size.
        rest.remove_prefix(std::min(rest.size(), end + 2));
    }
    checker.lineNumber = 0;
    // The map gives names in text order, not line order: P10 comes before P2.
    for (const auto& [name, line] : checker.named) {
        if (checker.defined.count(name)) continue;
        // A malformed name may be empty; name[0] is then the null character, so it is still
        // reported.
        if (scope == CheckScope::OneBlock && name[0] == 'P') continue;
        checker.problems.push_back("line " + std::to_string(line) + ": label " + name + " named, never defined");
    }
    // An empty text has no last line and is reported here too.
    if (scope == CheckScope::WholeProgram && last != EndLine)
        checker.problems.push_back("the text does not end with the end label");
    return checker.problems;
}

}  // namespace calculator_testing
