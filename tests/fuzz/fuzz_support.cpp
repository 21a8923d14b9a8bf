/*
 * Gives the fuzz targets their scratch folder, an abort-with-message exit, decoders from raw input
 * to place files and settings, and checkers written independently of the program. The folder's
 * path is one process-wide string filled on first use; the project prefix and the clean-up both
 * derive from it. Decoding runs through an InputReader whose position moves forward, so the order
 * of the reads is itself the input format, and reordering them changes what a stored input means.
 * The JSON check is a recursive descent over one shared cursor, and where that cursor stops
 * becomes the reported offset.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzzing {

namespace {

// Empty means not made yet; it is set only once mkdtemp has succeeded.
std::string folder;

// Runs as an exit handler, so it takes the error_code overload rather than throw there. std::abort
// runs no exit handlers, so after a finding the folder and its files stay on disk.
void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

const std::string& fuzzFolder() {
    if (folder.empty()) {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/tarinakone-fuzz-XXXXXX";
        // mkdtemp overwrites the six X in place, so the buffer must be writable, and it holds the
        // real path afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        folder = pattern;
        // Reached once, as the folder is no longer empty. Exit handlers run in reverse order, so
        // one registered after the string's construction runs before its destruction.
        std::atexit(removeFolder);
    }
    return folder;
}

// Deletes the entries but keeps the folder itself, so the path from fuzzFolder stays valid between
// runs.
void emptyFuzzFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(fuzzFolder())) std::filesystem::remove_all(entry.path());
}

Project fuzzProject() {
    Project project;
    project.assign(fuzzFolder());
    project.append("/P");
    return project;
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One test after the write also catches a failed open, because the stream keeps its error
    // state.
    if (!out) finding("cannot write the fuzz input's file", path);
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) finding("cannot read the output file", path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void finding(std::string_view what, std::string_view text) {
    std::fprintf(stderr, "\n==== FUZZ FINDING: %.*s\n", static_cast<int>(what.size()), what.data());
    if (!text.empty()) {
        std::string shown;
        // Only the first 600 bytes are shown, while the count printed below is that of the whole
        // text.
        for (char c : text.substr(0, 600)) {
            auto byte = static_cast<unsigned char>(c);
            // The backslash is escaped too, so a typed "\x41" appears as "\x5Cx41" and cannot be
            // mistaken for an escaped byte.
            if (byte >= 32 && byte < 127 && byte != '\\') {
                shown.push_back(c);
            } else {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                shown += escaped;
            }
        }
        std::fprintf(stderr, "==== in (%zu bytes): %s\n", text.size(), shown.c_str());
    }
    std::fflush(stderr);
    std::abort();
}

// The view points into the input buffer without a copy. Clamping keeps position at or below size;
// otherwise the subtraction here would wrap on the next call.
std::string_view InputReader::bytes(std::size_t count) {
    std::size_t available = size - position;
    if (count > available) count = available;
    std::string_view result(reinterpret_cast<const char*>(data) + position, count);
    position += count;
    return result;
}

// With a limit of 1000, the input 00 05 00 02 41 42 writes "AB" as place 5 and returns 5. A number
// that comes twice overwrites the earlier file. numberLimit must be above zero.
int writePlacesFromInput(InputReader& input, int maxPlaces, int numberLimit) {
    int highest = -1;
    for (int i = 0; i < maxPlaces && !input.done(); ++i) {
        int number = input.word() % numberLimit;
        std::size_t length = input.word();
        // The last place has its length word read as well, then ignored.
        std::string_view bytes = i + 1 == maxPlaces ? input.rest() : input.bytes(length);
        NameText name = placeFileName(fuzzProject(), static_cast<PlaceNumber>(number));
        writeWholeFile(std::string(name.view()), bytes);
        if (number > highest) highest = number;
    }
    return highest;
}

// Examples: "65535" gives -1, "$8000" gives -32768, and "$-1" gives nothing because the sign must
// come before the "$".
std::optional<std::int16_t> referenceNumberWord(std::string_view word) {
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
    bool hex = i < word.size() && word[i] == '$';
    if (hex) ++i;
    std::string_view digits = word.substr(i);
    if (digits.empty()) return std::nullopt;
    // The value grows digit by digit; past 2^33 it is out of range either way.
    unsigned long long value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
        // Stopping here also keeps the next multiplication far from overflow, however many digits
        // follow.
        if (value > (1ULL << 33)) return std::nullopt;
    }
    long long signedValue;
    if (hex) {
        if (value > 0xFFFFFFFFULL) return std::nullopt;
        signedValue = static_cast<long long>(value);
    } else {
        signedValue = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
        if (signedValue < -2147483648LL || signedValue > 2147483647LL) return std::nullopt;
    }
    // The hex sign is applied after the range test, so "-$FFFFFFFF" is accepted and gives 1.
    if (hex && negative) signedValue = -signedValue;
    // Conversion to unsigned works modulo 2^64, so the mask yields two's complement low bits for
    // negative values too: -65535 becomes 1.
    auto low = static_cast<std::uint16_t>(static_cast<unsigned long long>(signedValue) & 0xFFFFu);
    return static_cast<std::int16_t>(low);
}

// Exhausted input reads as zeros, so an empty input gives no scrolling, no colours, frame 13,
// command keys 0 and an empty separator.
void settingsFromInput(InputReader& input, TargetLanguage language, GameSettings& settings) {
    settings = initialGameSettings();
    std::uint8_t flags = input.byte();
    settings.scrolling = (flags & 1) != 0;
    settings.useColours = (flags & 2) != 0;

    // readChar of a typed line: its first character, or 13 for Enter alone.
    std::uint8_t frame = input.byte();
    settings.frameChar = static_cast<char>(frame < 32 || frame == 127 ? 13 : frame);

    // readWholeKey: any key; Ctrl-C ends the program instead.
    for (char& key : settings.commandKeys) {
        std::uint8_t k = input.byte();
        key = static_cast<char>(k == 3 ? 0 : k);
    }

    // readLine of a typed line: characters from 32 up, not 127, at most 126.
    std::size_t length = input.byte() % 127;
    settings.separator.clear();
    for (char c : input.bytes(length)) {
        auto byte = static_cast<unsigned char>(c);
        // Control bytes are moved into the printable range instead of dropped, so the separator
        // keeps its length: 1 becomes "A" (65).
        if (byte < 32) byte = static_cast<unsigned char>(byte + 64);
        if (byte == 127) byte = '\'';
        settings.separator.push(static_cast<char>(byte));
    }

    if (settings.useColours) {
        // The editor starts from 7 on 0 and keeps each number within 0-31;
        // it changes backgrounds only on rows 1-17.
        for (int row = 1; row <= ColourRows; ++row) {
            LineColour& colour = settings.lineColours[row - 1];
            colour.foreground = static_cast<std::uint8_t>(input.byte() % 32);
            // Rows from 18 on consume no background byte, so they take one input byte each instead
            // of two.
            colour.background = row < 18 ? static_cast<std::uint8_t>(input.byte() % 32) : 0;
        }
        // Copies the foregrounds at indexes 16-25 to 26-35, after the loop because it needs their
        // final values.
        if (frontEndVariant(language).choiceTextsFollowKeys)
            for (int i = 1; i <= 10; ++i)
                settings.lineColours[26 + i - 1].foreground = settings.lineColours[16 + i - 1].foreground;
    }
}

bool isDecimalText(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

namespace {

// Bounds the recursion, and so the stack use, on hostile nesting. The outermost value has depth 0;
// depth 64 is still read and 65 refused.
constexpr int JsonDepthLimit = 64;

struct JsonReader {
    std::string_view text;
    std::size_t at = 0;
    bool broken = false;

    // The end gives -1, which matches no character, so callers need no separate end test. The
    // unsigned cast keeps byte 0xFF distinct from it.
    int peek() const { return at < text.size() ? static_cast<unsigned char>(text[at]) : -1; }
    bool fail() {
        broken = true;
        return false;
    }
    // Moves only on a match, so a failed take can be followed by another try at the same place.
    bool take(char c) {
        if (peek() != static_cast<unsigned char>(c)) return false;
        ++at;
        return true;
    }
    void skipBlanks() {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r') ++at;
    }
};

bool isJsonDigit(int c) { return c >= '0' && c <= '9'; }

int hexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readHex4(JsonReader& r, unsigned& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        int digit = hexValue(r.peek());
        if (digit < 0) return r.fail();
        value = value * 16 + static_cast<unsigned>(digit);
        ++r.at;
    }
    return true;
}

// One UTF-8 character from its lead byte on: no overlong form, no
// surrogate, nothing above U+10FFFF.
bool readUtf8(JsonReader& r) {
    const int lead = r.peek();
    int count = 0;
    unsigned value = 0;
    unsigned lowest = 0;
    // ASCII needs no decoding; the cursor stays put for the caller to step over.
    if (lead < 0x80) return true;
    // lowest is the smallest value that needs this many bytes; anything below it is an overlong
    // form.
    if (lead >= 0xC2 && lead <= 0xDF) count = 1, value = lead & 0x1F, lowest = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) count = 2, value = lead & 0x0F, lowest = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) count = 3, value = lead & 0x07, lowest = 0x10000;
    else return r.fail();
    ++r.at;
    for (int i = 0; i < count; ++i) {
        int next = r.peek();
        if (next < 0x80 || next > 0xBF) return r.fail();
        value = value << 6 | static_cast<unsigned>(next & 0x3F);
        ++r.at;
    }
    // For example, ED A0 80 decodes to 0xD800 and is refused as a surrogate.
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return r.fail();
    --r.at;  // the caller steps past the last byte
    return true;
}

bool readJsonString(JsonReader& r) {
    if (!r.take('"')) return r.fail();
    for (;;) {
        int c = r.peek();
        if (c < 0 || c < 0x20) return r.fail();
        if (c == '"') {
            ++r.at;
            return true;
        }
        if (c == '\\') {
            ++r.at;
            int e = r.peek();
            if (e == 'u') {
                ++r.at;
                unsigned unit = 0;
                if (!readHex4(r, unit)) return false;
                if (unit >= 0xDC00 && unit <= 0xDFFF) return r.fail();
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    unsigned low = 0;
                    if (!r.take('\\') || !r.take('u') || !readHex4(r, low)) return r.fail();
                    if (low < 0xDC00 || low > 0xDFFF) return r.fail();
                }
                // readHex4 has already passed the digits, so the step at the end of the loop must
                // be skipped.
                continue;
            }
            if (e < 0 || std::string_view("\"\\/bfnrt").find(static_cast<char>(e)) == std::string_view::npos)
                return r.fail();
            ++r.at;
            continue;
        }
        if (!readUtf8(r)) return false;
        ++r.at;
    }
}

// Also receives whatever starts no other kind of value, including the end of the text, and refuses
// it at the first digit test. It does not look at what follows the number; the callers do.
bool readJsonNumber(JsonReader& r) {
    r.take('-');
    if (r.take('0')) {
        if (isJsonDigit(r.peek())) return r.fail();
    } else {
        if (!isJsonDigit(r.peek())) return r.fail();
        while (isJsonDigit(r.peek())) ++r.at;
    }
    if (r.take('.')) {
        if (!isJsonDigit(r.peek())) return r.fail();
        while (isJsonDigit(r.peek())) ++r.at;
    }
    if (r.take('e') || r.take('E')) {
        if (!r.take('+')) r.take('-');
        if (!isJsonDigit(r.peek())) return r.fail();
        while (isJsonDigit(r.peek())) ++r.at;
    }
    return true;
}

bool readJsonWord(JsonReader& r, std::string_view word) {
    // substr shortens near the end, so "tru" merely compares unequal. The cursor then stays at the
    // word's start.
    if (r.text.substr(r.at, word.size()) != word) return r.fail();
    r.at += word.size();
    return true;
}

bool readJsonValue(JsonReader& r, int depth) {
    if (depth > JsonDepthLimit) return r.fail();
    r.skipBlanks();
    switch (r.peek()) {
    case '{':
        ++r.at;
        r.skipBlanks();
        // Empty objects are settled before the loop, so after a comma another key is required;
        // arrays work alike, and "[1,]" fails at the bracket.
        if (r.take('}')) return true;
        for (;;) {
            r.skipBlanks();
            if (!readJsonString(r)) return false;
            r.skipBlanks();
            if (!r.take(':')) return r.fail();
            if (!readJsonValue(r, depth + 1)) return false;
            r.skipBlanks();
            if (r.take('}')) return true;
            if (!r.take(',')) return r.fail();
        }
    case '[':
        ++r.at;
        r.skipBlanks();
        if (r.take(']')) return true;
        for (;;) {
            if (!readJsonValue(r, depth + 1)) return false;
            r.skipBlanks();
            if (r.take(']')) return true;
            if (!r.take(',')) return r.fail();
        }
    case '"': return readJsonString(r);
    case 't': return readJsonWord(r, "true");
    case 'f': return readJsonWord(r, "false");
    case 'n': return readJsonWord(r, "null");
    default: return readJsonNumber(r);
    }
}

}  // namespace

std::optional<std::size_t> jsonFault(std::string_view text) {
    JsonReader r{text};
    if (readJsonValue(r, 0)) {
        r.skipBlanks();
        // A good value is not enough: "[1] 2" parses its array, skips the blank and gives offset
        // 4.
        if (r.at == text.size()) return std::nullopt;
    }
    return r.at;
}

}  // namespace fuzzing
