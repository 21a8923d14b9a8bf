/*
 * Makes the real files that tests work on, reads them back, and searches program output for
 * untranslated text. Place files are put together as exact bytes or as the matching record, and
 * text goes between UTF-8 and code page 437 one character at a time. The translation part rests on
 * poString, which undoes the quoting of one .po line: catalogueEntries gathers such lines into
 * entries, finnishTextsIn looks for their Finnish in a screen, and catalogueFolder rewrites the
 * same .po file with other translations and has msgfmt compile it. The working directory and the
 * environment belong to the whole process, so helpers that change or read them affect each other.
 */
#include "tests/support/test_files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "common/cp437.h"
#include "tests/support/tmux_session.h"

namespace testing_support {

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable string.
    // It also creates the directory, so two test runs at the same time get different ones.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarinakone-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Removing entries needs write and search rights on the directory, which a test may have taken
    // away, so the owner's rights come back first. Errors go into `ignored` because an exception
    // leaving a destructor would end the test program.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

std::string TempDir::file(std::string_view name) const { return (path / std::string(name)).string(); }

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream all;
    // For an empty file this sets the fail bit of `all`, not of `in`; the result is still the
    // empty string, so an empty file is no error.
    all << in.rdbuf();
    return all.str();
}

void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The length is given, so zero bytes inside `bytes` are written like others.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string crlfLines(std::initializer_list<std::string_view> lines) {
    std::string all;
    for (std::string_view line : lines) {
        all += line;
        all += "\r\n";
    }
    return all;
}

std::string repeated(std::string_view piece, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += piece;
    return all;
}

// Empty lines are kept, and a CR LF at the very end starts no further line: "a\r\n\r\nb\r\n" gives
// "a", "" and "b", and an empty text gives no lines. A CR or LF standing alone stays inside its
// line.
std::vector<std::string> splitCrlfLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

namespace {

// Only too many lines are refused; the callers fill up missing ones. placeText indexes the record
// by line number, so this has to run before its loops.
void checkLineCounts(const PlaceLines& place) {
    if (place.description.size() > 15 || place.choices.size() > 10 || place.targets.size() > 10)
        throw std::invalid_argument("too many lines for a place file");
}

}  // namespace

// The result has 35 lines whatever is given, since the position of a line tells what it is.
// `missingTarget` stands in only for targets past the end of the list; one given as "" stays
// empty.
std::string placeFileBytes(const PlaceLines& place, std::string_view missingTarget) {
    checkLineCounts(place);
    std::string bytes;
    for (std::size_t i = 0; i < 15; ++i) bytes += (i < place.description.size() ? place.description[i] : "") + "\r\n";
    for (std::size_t i = 0; i < 10; ++i) bytes += (i < place.choices.size() ? place.choices[i] : "") + "\r\n";
    for (std::size_t i = 0; i < 10; ++i) {
        bytes += i < place.targets.size() ? place.targets[i] : std::string(missingTarget);
        bytes += "\r\n";
    }
    return bytes;
}

PlaceText placeText(const PlaceLines& place) {
    checkLineCounts(place);
    PlaceText text;
    for (std::size_t i = 0; i < place.description.size(); ++i) text.description[i].assign(place.description[i]);
    for (std::size_t i = 0; i < place.choices.size(); ++i) text.choices[i].assign(place.choices[i]);
    // All ten targets are assigned, unlike the loops above, because a missing target is "0" and
    // not an empty text.
    for (std::size_t i = 0; i < 10; ++i)
        text.targetTexts[i].assign(i < place.targets.size() ? place.targets[i] : "0");
    return text;
}

PlaceLines placeInCp437(const PlaceLines& utf8Place) {
    PlaceLines place = utf8Place;
    // The list holds pointers so that the lines of the copy are changed in place; `utf8Place`
    // stays as it was.
    for (auto* lines : {&place.description, &place.choices, &place.targets})
        for (std::string& line : *lines) line = cp437(line);
    return place;
}

int runCommand(const std::filesystem::path& directory, const std::string& command) {
    // Only the directory is quoted. The command reaches the shell as it stands, so it may hold
    // redirections, as the msgfmt call in catalogueFolder does.
    const std::string line = "cd " + shellQuote(directory) + " && " + command;
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> directoryEntries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so sorting is what lets a test compare the
    // names with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The old directory is stored before the change. If the change throws, the process is still where
// it was and no destructor runs. Objects that overlap must end in reverse order, or the last one
// to end goes back to the wrong place.
CurrentDirectory::CurrentDirectory(const std::filesystem::path& directory)
    : previous(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
}

CurrentDirectory::~CurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
}

std::string cp437(std::string_view text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        // utf8Next moves `i` past the character it reads, so the loop goes by characters and not
        // bytes: "ä" is two bytes here and one in the result.
        if (!utf8Next(text, i, cp)) throw std::runtime_error("not UTF-8");
        int byte = unicodeToCp437(cp);
        if (byte < 0) throw std::runtime_error("not in code page 437");
        out += static_cast<char>(byte);
    }
    return out;
}

std::string utf8(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        // A plain char may be signed, and then the byte 0x84 would be negative and pass for ASCII
        // in the next test.
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) { out += c; continue; }
        char glyph[3];
        out.append(glyph, cp437GlyphUtf8(b, glyph));
    }
    return out;
}

// The build's own folders; an environment variable of the same name
// (TARINAKONE_BIN, ...) points a test run elsewhere.
static std::filesystem::path folder(const char* name, const char* built) {
    // A variable that is set but empty counts as set.
    const char* value = std::getenv(name);
    return value != nullptr ? value : built;
}

std::filesystem::path binaryDir() { return folder("TARINAKONE_BIN", TARINAKONE_BIN_DIR); }
std::filesystem::path sourceDir() { return folder("TARINAKONE_SOURCE", TARINAKONE_SOURCE_DIR); }
std::filesystem::path testBinaryDir() { return folder("TARINAKONE_TESTS", TARINAKONE_TESTS_DIR); }

std::string englishEnvironment() {
    // LC_ALL and LC_MESSAGES come before LANG, and LANGUAGE before them all for messages. Emptying
    // the three keeps values inherited from the tester's shell from deciding the language.
    return "LOCPATH=" + shellQuote(TARINAKONE_TEST_LOCALES) + " LC_ALL= LC_MESSAGES= LANGUAGE= LANG=en_US.UTF-8";
}

std::string poString(std::string_view line) {
    // Taking the first and the last quote skips the keyword in front and leaves escaped quotes
    // inside the text. With fewer than two quotes the result is empty.
    std::size_t open = line.find('"');
    std::size_t close = line.rfind('"');
    std::string text;
    if (open == std::string_view::npos || close <= open) return text;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] == '\\' && i + 1 < close) {
            char e = line[++i];
            // Beyond \n and \t an escaped character stands for itself, which covers \" and \\.
            text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            text += line[i];
        }
    }
    return text;
}

std::vector<CatalogueEntry> catalogueEntries() {
    std::ifstream in(sourceDir() / "po/en.po");
    std::vector<CatalogueEntry> entries;
    CatalogueEntry entry;
    // `filling` is the field that a continuation line is added to; a line of another kind clears
    // it, so a stray quoted line adds nothing.
    std::string line, *filling = nullptr;
    auto finish = [&] {
        // The header has an empty msgid and is dropped here. So is the empty entry left when
        // finish runs twice in a row, as after a blank line at the end of the file.
        if (!entry.finnish.empty()) entries.push_back(entry);
        entry = CatalogueEntry{};
    };
    while (std::getline(in, line)) {
        if (line.starts_with("\"") && filling != nullptr) {
            *filling += poString(line);
            continue;
        }
        filling = nullptr;
        if (line.starts_with("#: ")) {
            // A reference after a text begins the next entry even without a blank line between
            // them, while several reference lines in a row belong to one entry.
            if (!entry.english.empty() || !entry.finnish.empty()) finish();
            std::istringstream names(line.substr(3));
            for (std::string name; names >> name;) entry.files.push_back(name);
        } else if (line.starts_with("msgctxt ")) {
            entry.context = poString(line);
            filling = &entry.context;
        } else if (line.starts_with("msgid ")) {
            entry.finnish = poString(line);
            filling = &entry.finnish;
        } else if (line.starts_with("msgstr ")) {
            entry.english = poString(line);
            filling = &entry.english;
        } else if (line.empty()) {
            finish();
        }
    }
    finish();
    return entries;
}

namespace {

// Whether `text` holds `piece` with no letter just before or after it (the
// piece "Tarina" is not in "Tarinakone").
bool holdsWord(std::string_view text, std::string_view piece) {
    auto letter = [](char c) {
        // Bytes from 0x80 up are parts of UTF-8 characters such as "ä" and count as letters, so a
        // piece that ends just before one is not taken for a whole word.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
    };
    // A rejected hit does not end the search: in "Tarinakone Tarina" the hit at 0 is followed by
    // "k", and the one at 11 is accepted.
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) {
        std::size_t end = at + piece.size();
        if ((at == 0 || !letter(text[at - 1])) && (end == text.size() || !letter(text[end]))) return true;
    }
    return false;
}

// The fixed pieces between the "%1" ... "%9" of a text, trimmed of blanks
// and punctuation.
std::vector<std::string> piecesBetweenMarks(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    // "paikan %1 valinta %2 vie paikkaan %3" gives "paikan", "valinta", "vie paikkaan" and "". The
    // last is the empty rest after %3, which is why `from` may equal the size.
    while (from <= text.size()) {
        std::size_t at = text.find('%', from);
        // A percent sign without a digit from 1 to 9 after it is ordinary text and stays in the
        // piece.
        while (at != std::string::npos && !(at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9'))
            at = text.find('%', at + 1);
        std::string piece = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        std::size_t first = piece.find_first_not_of(" \n:;,()\"-.");
        std::size_t last = piece.find_last_not_of(" \n:;,()\"-.");
        pieces.push_back(first == std::string::npos ? "" : piece.substr(first, last - first + 1));
        if (at == std::string::npos) break;
        from = at + 2;
    }
    return pieces;
}

}  // namespace

std::vector<std::string> finnishTextsIn(std::string_view utf8Text) {
    std::vector<std::string> found;
    for (const CatalogueEntry& entry : catalogueEntries()) {
        // A text that is the same in both languages says nothing about the language of the screen.
        if (entry.finnish == entry.english) continue;
        if (entry.finnish.find('%') == std::string::npos) {
            std::string trimmed = entry.finnish.substr(0, entry.finnish.find_last_not_of(" \n") + 1);
            // For a text of blanks alone find_first_not_of gives npos, and substr would throw on
            // it; the minimum turns it into the end of the text.
            trimmed = trimmed.substr(std::min(trimmed.size(), trimmed.find_first_not_of(" \n")));
            if (trimmed.size() >= 6 && utf8Text.find(trimmed) != std::string_view::npos) found.push_back(trimmed);
            continue;
        }
        // A piece of one word ("paikka", "Tarina") is as likely a word of
        // a place or a name of the program's code: only pieces of words.
        for (const std::string& piece : piecesBetweenMarks(entry.finnish))
            if (piece.size() >= 10 && piece.find(' ') != std::string::npos &&
                entry.english.find(piece) == std::string::npos && holdsWord(utf8Text, piece))
                found.push_back(piece);
    }
    return found;
}

namespace {

// A text between the quotes of a .po line.
std::string poQuoted(std::string_view text) {
    // The reverse of poString. A text of several lines comes out as one quoted string with \n
    // inside, which .po files allow.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out + "\"";
}

}  // namespace

std::filesystem::path catalogueFolder(const std::filesystem::path& dir,
                                      std::string (*hostile)(std::string_view english)) {
    std::ifstream in(sourceDir() / "po/en.po");
    std::string po, line, english;
    bool inMsgstr = false, header = false;
    // msgfmt wants a text and its translation to begin and end alike with
    // a line end: the hostile one keeps the English one's.
    auto hostileAlike = [&](const std::string& text) {
        std::string out = hostile(text);
        if (text.starts_with('\n') && !out.starts_with('\n')) out.insert(0, "\n");
        if (text.ends_with('\n') && !out.ends_with('\n')) out += '\n';
        return out;
    };
    auto flush = [&] {
        // The header's text carries the character set that msgfmt reads, so it is written back
        // without going through `hostile`.
        if (inMsgstr) po += "msgstr " + (header ? poQuoted(english) : poQuoted(hostileAlike(english))) + "\n";
        inMsgstr = false;
    };
    while (std::getline(in, line)) {
        // A translation is gathered whole before it is turned; continuation lines of a msgid fall
        // through and are copied.
        if (inMsgstr && line.rfind("\"", 0) == 0) {
            english += poString(line);
            continue;
        }
        // The first line after a translation puts the new text where the old one stood. Between
        // translations this does nothing.
        flush();
        if (line.rfind("msgid ", 0) == 0) header = line == "msgid \"\"";
        if (line.rfind("msgstr ", 0) == 0) {
            inMsgstr = true;
            english = poString(line);
            continue;
        }
        po += line + "\n";
    }
    // The file may end inside a translation, with no further line to write it out.
    flush();
    writeBytes(dir / "hostile.po", po);
    const std::filesystem::path folder = dir / "locale";
    // gettext looks for language/LC_MESSAGES/domain.mo under the folder it is given, and msgfmt
    // does not create directories. When msgfmt fails the result is an empty path, and its messages
    // are in msgfmt.log.
    std::filesystem::create_directories(folder / "en/LC_MESSAGES");
    if (runCommand(dir, "msgfmt -o locale/en/LC_MESSAGES/tarinakone.mo hostile.po > msgfmt.log 2>&1") != 0)
        return {};
    return folder;
}

std::string languageEnEnvironment() {
    // LANGUAGE wins over LANG for messages, but gettext ignores it in the C locale, so LANG has to
    // name a real one.
    return "LOCPATH=" + shellQuote(TARINAKONE_TEST_LOCALES) + " LC_ALL= LC_MESSAGES= LANG=fi_FI.UTF-8 LANGUAGE=en";
}

}  // namespace testing_support
