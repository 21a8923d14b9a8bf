/*
 * Turns a marked Finnish text into the reader's language by looking it up in a GNU .mo catalogue
 * held in memory. The first lookup picks a language from the environment, finds and parses its
 * file, and publishes the result through an atomic pointer that later lookups read without
 * locking. Catalogue text becomes code page 437 while it is parsed, so a lookup only builds a key
 * and searches a map. Where no catalogue or entry serves, the literal's own Finnish bytes are the
 * answer.
 */
#include "common/messages.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "common/utf8.h"

#ifndef TARINAKONE_LOCALEDIR
#define TARINAKONE_LOCALEDIR "/usr/local/share/locale"
#endif

namespace {

constexpr const char* Domain = "tarinakone";

// One loaded catalogue: each text by its key ("context\4msgid" or
// "msgid"), already in code page 437.
struct Catalogue {
    // The defaults, "fi" with an empty map, are themselves the Finnish state: `translate` takes an
    // empty map as the sign to give the literal's own bytes.
    std::string language = "fi";
    std::unordered_map<std::string, std::string> texts;
};

std::string cp437FromUtf8(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        std::size_t before = i;
        if (!utf8Next(utf8, i, cp)) {
            out.push_back('?');
            // Restarting one byte after the failed position, wherever `utf8Next` left `i`,
            // guarantees progress and lets a valid character inside a broken sequence still be
            // read.
            i = before + 1;
            continue;
        }
        // A control character of the catalogue's text (a line end aside)
        // would reach a terminal or a generated program as itself.
        bool control = (cp < 0x20 && cp != '\n') || cp == 0x7F;
        int byte = control ? -1 : unicodeToCp437(cp);
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return out;
}

// A 32-bit field of a .mo file: little-endian, or big-endian when swapped.
std::uint32_t word(std::string_view bytes, std::size_t at, bool swapped) {
    // A field beyond the end reads as 0, so callers need no check of their own before reading a
    // table entry.
    if (at + 4 > bytes.size()) return 0;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The most significant byte is taken first: the bytes DE 12 04 95 give 0x950412DE
        // unswapped, read from index 3 down to 0.
        auto b = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(swapped ? i : 3 - i)]);
        value = value << 8 | b;
    }
    return value;
}

// A string of a GNU .mo table: its length and offset at `entry`.
bool moString(std::string_view bytes, std::size_t entry, bool swapped, std::string_view& out) {
    std::uint32_t length = word(bytes, entry, swapped);
    std::uint32_t offset = word(bytes, entry + 4, swapped);
    // The offset is tested first so that the subtraction cannot wrap; adding offset and length
    // instead could overflow 32 bits and let a bad entry pass.
    if (offset > bytes.size() || length > bytes.size() - offset) return false;
    out = bytes.substr(offset, length);
    return true;
}

bool loadMo(const std::string& path, Catalogue& catalogue) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return readCatalogue(bytes, catalogue.texts);
}

std::string ownLocaleFolder() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    // `readlink` writes no terminating NUL, so the string is built from the returned length.
    std::string exe(path, static_cast<std::size_t>(length));
    std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return {};
    // For /opt/kit/bin/maker this gives /opt/kit/bin/../share/locale.
    return exe.substr(0, slash) + "/../share/locale";
}

std::string cataloguePath(const std::string& folder, const std::string& language) {
    return folder + "/" + language + "/LC_MESSAGES/" + Domain + ".mo";
}

bool fileExists(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

// The folder whose catalogue of `language` exists, or empty.
std::string folderWithCatalogue(const std::string& language, const std::string& preferred) {
    // A preferred folder replaces only the program's own one; the configured folder is still tried
    // after it.
    std::string folders[] = {preferred.empty() ? ownLocaleFolder() : preferred, TARINAKONE_LOCALEDIR};
    for (const std::string& folder : folders)
        if (!folder.empty() && fileExists(cataloguePath(folder, language))) return folder;
    return {};
}

bool hasInstalledCatalogue(const std::string& language) { return !folderWithCatalogue(language, {}).empty(); }

const char* environmentVariable(const char* name) { return std::getenv(name); }

bool isCLocale(std::string_view locale) {
    // "C.UTF-8" is cut to "C"; without a dot or at sign the whole name is compared.
    std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    return name == "C" || name == "POSIX";
}

// The catalogue in use. Every catalogue loaded stays loaded to the end of
// the run, so that a text once given stays valid when a test changes the
// language.
std::mutex languageLock;
// Held by pointer so that growth of the vector never moves a catalogue that `activeCatalogue` or a
// returned view refers to.
std::vector<std::unique_ptr<Catalogue>> loadedCatalogues;
std::atomic<const Catalogue*> activeCatalogue{nullptr};

// Call with `languageLock` held, since the vector has no protection of its own.
const Catalogue* keep(Catalogue&& catalogue) {
    loadedCatalogues.push_back(std::make_unique<Catalogue>(std::move(catalogue)));
    return loadedCatalogues.back().get();
}

Catalogue loadCatalogue(const std::string& language, const std::string& preferredFolder) {
    Catalogue catalogue;
    if (language == "fi") return catalogue;
    std::string folder = folderWithCatalogue(language, preferredFolder);
    if (folder.empty()) return catalogue;
    Catalogue loaded;
    loaded.language = language.substr(0, language.find('_'));
    // A file that fails to parse may have filled part of `loaded`; returning the untouched
    // `catalogue` drops that part and leaves Finnish.
    if (!loadMo(cataloguePath(folder, language), loaded)) return catalogue;
    // A text that another language's catalogue lacks is shown in English
    // (emplace keeps the language's own texts).
    if (loaded.language != "en") {
        std::string english = folderWithCatalogue("en", preferredFolder);
        if (!english.empty()) loadMo(cataloguePath(english, "en"), loaded);
    }
    return loaded;
}

const Catalogue& catalogue() {
    // The acquire pairs with the release stores, so a thread that sees the pointer also sees the
    // filled map. The pointer is tested again under the lock because another thread may have
    // loaded a catalogue meanwhile.
    if (const Catalogue* active = activeCatalogue.load(std::memory_order_acquire)) return *active;
    std::lock_guard<std::mutex> guard(languageLock);
    if (activeCatalogue.load(std::memory_order_relaxed) == nullptr)
        activeCatalogue.store(keep(loadCatalogue(chooseLanguage(environmentVariable, hasInstalledCatalogue), {})),
                              std::memory_order_release);
    return *activeCatalogue.load(std::memory_order_relaxed);
}

}  // namespace

bool readCatalogue(std::string_view bytes, std::unordered_map<std::string, std::string>& texts) {
    if (bytes.size() < 28) return false;
    bool swapped;
    if (word(bytes, 0, false) == 0x950412deu) swapped = false;
    else if (word(bytes, 0, true) == 0x950412deu) swapped = true;
    else return false;
    std::uint32_t count = word(bytes, 8, swapped);
    std::uint32_t originals = word(bytes, 12, swapped);
    std::uint32_t translations = word(bytes, 16, swapped);
    // Each text needs an 8-byte entry in both tables, 16 bytes together, so a 1600-byte file can
    // hold at most 100; this bounds the loop before a false count is followed.
    if (count > bytes.size() / 16) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view key, text;
        if (!moString(bytes, originals + 8u * i, swapped, key) || !moString(bytes, translations + 8u * i, swapped, text))
            return false;
        // A plural entry holds its forms after NULs; its key is the singular.
        key = key.substr(0, key.find('\0'));
        text = text.substr(0, text.find('\0'));
        if (key.empty()) continue;  // the header
        std::string shown = cp437FromUtf8(text);
        // A line end only where the source's text has one: elsewhere it
        // would move a screen's cursor.
        if (key.find('\n') == std::string_view::npos) std::replace(shown.begin(), shown.end(), '\n', '?');
        // The first text stored under a key stays, which is what lets `loadCatalogue` add English
        // to a filled map.
        texts.emplace(std::string(key), std::move(shown));
    }
    return true;
}

std::string chooseLanguage(const char* (*getVariable)(const char*), bool (*hasCatalogue)(const std::string&)) {
    std::string_view locale = "C";
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getVariable(name);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    if (isCLocale(locale)) return "fi";
    std::string_view list = locale;
    if (const char* language = getVariable("LANGUAGE"); language != nullptr && *language != '\0') list = language;
    // With "sv:en_GB" and only an "en" catalogue, "sv" finds nothing, "en_GB" fails in full, and
    // its base gives "en".
    while (!list.empty()) {
        std::size_t colon = list.find(':');
        std::string_view entry = list.substr(0, colon);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        // ll_CC.codeset@modifier: the codeset and modifier name no language.
        std::string full(entry.substr(0, entry.find_first_of(".@")));
        if (full.empty() || isCLocale(full)) continue;
        std::string base = full.substr(0, full.find('_'));
        if (base == "fi") return "fi";
        if (hasCatalogue(full)) return full;
        if (base != full && hasCatalogue(base)) return base;
    }
    // Given without asking `hasCatalogue`; if English is absent too, `loadCatalogue` falls back to
    // Finnish.
    return "en";
}

bool useLanguage(std::string_view language, const std::string& localeFolder) {
    Catalogue chosen = loadCatalogue(std::string(language), localeFolder);
    // Must be worked out before `chosen` is moved from.
    bool found = language == "fi" || !chosen.texts.empty();
    std::lock_guard<std::mutex> guard(languageLock);
    activeCatalogue.store(keep(std::move(chosen)), std::memory_order_release);
    return found;
}

std::string_view translate(const Message& message) {
    const Catalogue& active = catalogue();
    if (active.texts.empty()) return message.finnish;
    std::string key;
    if (!message.context.empty()) {
        key.append(message.context);
        key.push_back('\4');
    }
    key.append(message.source);
    auto found = active.texts.find(key);
    // An empty translation counts as untranslated.
    if (found == active.texts.end() || found->second.empty()) return message.finnish;
    return found->second;
}

char translatedKey(const Message& message) {
    std::string_view text = translate(message);
    if (text.empty()) return '\0';
    char key = text[0];
    // Only ASCII letters are raised; other code page 437 bytes pass unchanged.
    return key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
}

std::string_view languageCode() { return catalogue().language; }
