/*
 * Reads the two notations that wrap the text of story files: JSON objects and HTML entities. The
 * JSON side is one cursor, JsonReader, that its helpers move forward. ObjectReader wraps it, so
 * that beginObject, then nextMember until it gives false, then objectDone walk an object, with the
 * caller consuming one value after each key. No tree is built, and a string is kept only when the
 * caller hands over a buffer. The entity decoder borrows just the hex digit helper from it, and
 * the case-blind search stands alone.
 */
#include "twee/text_codes.h"

#include <cstring>

#include "common/utf8.h"

namespace {

// ---- JSON --------------------------------------------------------------------------

struct JsonReader {
    std::string_view text;
    std::size_t at = 0;
};

void skipBlanks(JsonReader& json) {
    while (json.at < json.text.size()) {
        char c = json.text[json.at];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
        ++json.at;
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hex digits at `at`; -1 when they are not.
long fourHex(std::string_view text, std::size_t at) {
    if (at > text.size() || text.size() - at < 4) return -1;
    long value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        int digit = hexDigit(text[at + i]);
        if (digit < 0) return -1;
        // Each digit moves the earlier ones up by a factor of 16: 00E9 goes 0, 0, 14, then 14 * 16
        // + 9 = 233.
        value = value * 16 + digit;
    }
    return value;
}

// With no buffer the character is dropped, so that one readString serves both for reading and for
// skipping. A character that does not fit is left out whole, and the string is still read to its
// closing quote, which keeps the cursor right for what follows.
template <std::size_t N>
void pushCodePoint(BoundedText<N>* out, char32_t codePoint) {
    if (out == nullptr) return;
    char bytes[4];
    std::size_t length = utf8Encode(codePoint, bytes);
    if (out->length + length <= N) out->append(std::string_view(bytes, length));
}

// A string from its opening quote, decoded into `out` (when given).
template <std::size_t N>
bool readString(JsonReader& json, BoundedText<N>* out) {
    if (json.at >= json.text.size() || json.text[json.at] != '"') return false;
    ++json.at;
    while (json.at < json.text.size()) {
        char c = json.text[json.at++];
        if (c == '"') return true;
        if (c != '\\') {
            if (out != nullptr) {
                // A whole character or none, at the capacity.
                std::size_t start = json.at - 1;
                std::size_t length = 1;
                while (start + length < json.text.size() &&
                       (static_cast<unsigned char>(json.text[start + length]) & 0xC0) == 0x80)
                    ++length;
                if (out->length + length <= N) out->append(json.text.substr(start, length));
                json.at = start + length;
            }
            // Without a buffer the loop goes on byte by byte, which is enough: the later bytes of
            // a UTF-8 character have the top bit set and cannot be taken for a quote or a
            // backslash.
            continue;
        }
        if (json.at >= json.text.size()) return false;
        char escape = json.text[json.at++];
        switch (escape) {
        case '"': pushCodePoint(out, U'"'); break;
        case '\\': pushCodePoint(out, U'\\'); break;
        case '/': pushCodePoint(out, U'/'); break;
        case 'b': pushCodePoint(out, U'\b'); break;
        case 'f': pushCodePoint(out, U'\f'); break;
        case 'n': pushCodePoint(out, U'\n'); break;
        case 'r': pushCodePoint(out, U'\r'); break;
        case 't': pushCodePoint(out, U'\t'); break;
        case 'u': {
            long unit = fourHex(json.text, json.at);
            if (unit < 0) return false;
            json.at += 4;
            char32_t codePoint = static_cast<char32_t>(unit);
            if (unit >= 0xD800 && unit <= 0xDBFF && json.text.substr(json.at, 2) == "\\u") {
                long low = fourHex(json.text, json.at + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    codePoint = static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    json.at += 6;
                }
            }
            // A half without its partner has no valid UTF-8 form, so it becomes the replacement
            // character.
            if (codePoint >= 0xD800 && codePoint <= 0xDFFF) codePoint = 0xFFFD;
            pushCodePoint(out, codePoint);
            break;
        }
        default: return false;
        }
    }
    return false;
}

// Any value: a string, a number or word, or an object or array skipped
// whole (nested to any depth, without recursion).
bool skipValue(JsonReader& json) {
    skipBlanks(json);
    if (json.at >= json.text.size()) return false;
    char c = json.text[json.at];
    // The size has to be named because nullptr gives the compiler nothing to deduce it from;
    // nothing is stored.
    if (c == '"') return readString<1>(json, nullptr);
    if (c != '{' && c != '[') {
        std::size_t start = json.at;
        while (json.at < json.text.size()) {
            char d = json.text[json.at];
            if (!((d >= '0' && d <= '9') || (d >= 'a' && d <= 'z') || d == '-' || d == '+' || d == '.' ||
                  d == 'E'))
                break;
            ++json.at;
        }
        // No progress means that the character can begin no value, such as a comma right after the
        // colon.
        return json.at > start;
    }
    long depth = 0;
    while (json.at < json.text.size()) {
        char d = json.text[json.at];
        // Strings are passed over as a unit, so a bracket inside quotes does not change the depth.
        // {"a":[1]} counts 1, 2, 1, 0 and stops just after the last brace.
        if (d == '"') {
            if (!readString<1>(json, nullptr)) return false;
            continue;
        }
        ++json.at;
        if (d == '{' || d == '[') ++depth;
        else if (d == '}' || d == ']') {
            if (--depth == 0) return true;
        }
    }
    return false;
}

// An object read member by member: nextMember gives each key with the
// reader at its value, which the caller reads or skips.
struct ObjectReader {
    JsonReader json;
    bool first = true;
    bool ended = false;
    bool failed = false;
};

bool beginObject(ObjectReader& object) {
    skipBlanks(object.json);
    const JsonReader& json = object.json;
    if (json.at >= json.text.size() || json.text[json.at] != '{') return false;
    ++object.json.at;
    return true;
}

bool nextMember(ObjectReader& object, BoundedText<32>& key) {
    JsonReader& json = object.json;
    // Both states are final. Callers also set failed when they cannot read a value, and this line
    // turns that into the end of their loop.
    if (object.ended || object.failed) return false;
    skipBlanks(json);
    if (json.at >= json.text.size()) {
        object.failed = true;
        return false;
    }
    char c = json.text[json.at];
    if (c == '}') {
        ++json.at;
        object.ended = true;
        return false;
    }
    // A comma is taken only between members, and a key must follow it, so {} ends well while
    // {"a":1,} fails in readString.
    if (!object.first) {
        if (c != ',') {
            object.failed = true;
            return false;
        }
        ++json.at;
        skipBlanks(json);
    }
    object.first = false;
    // readString appends, so the previous key has to go first.
    key.clear();
    if (!readString(json, &key)) {
        object.failed = true;
        return false;
    }
    skipBlanks(json);
    if (json.at >= json.text.size() || json.text[json.at] != ':') {
        object.failed = true;
        return false;
    }
    ++json.at;
    skipBlanks(json);
    return true;
}

// Whether the object ended well and nothing but blanks follows it.
bool objectDone(ObjectReader& object) {
    if (!object.ended || object.failed) return false;
    skipBlanks(object.json);
    return object.json.at == object.json.text.size();
}

// ---- HTML entities ------------------------------------------------------------------

struct NamedEntity {
    std::string_view name;
    char32_t codePoint;
};
constexpr NamedEntity NamedEntities[] = {
    {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", 0xA0},
};

// The code point of the entity that begins at `at` (an "&") and its length;
// 0 when no entity begins there.
char32_t readEntity(std::string_view raw, std::size_t at, std::size_t& length) {
    std::size_t semicolon = raw.find(';', at);
    // The distance limit keeps a plain ampersand from pairing with a semicolon far on in the text;
    // the body has at most 11 characters.
    if (semicolon == std::string_view::npos || semicolon - at > 12) return 0;
    std::string_view body = raw.substr(at + 1, semicolon - at - 1);
    length = semicolon - at + 1;
    if (body.size() >= 2 && body[0] == '#') {
        // &#x27; leaves the digits 27 and so gives 2 * 16 + 7 = 39, the apostrophe.
        bool hex = body[1] == 'x' || body[1] == 'X';
        std::string_view digits = body.substr(hex ? 2 : 1);
        if (digits.empty()) return 0;
        unsigned long value = 0;
        for (char c : digits) {
            int digit = hex ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
            if (digit < 0) return 0;
            value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
            // Holding the value just past the Unicode range prevents an overflow: ten decimal
            // digits may not fit a 32-bit unsigned long.
            if (value > 0x10FFFF) value = 0x110000;
        }
        // Zero would tell the caller that no entity begins here, so a well-formed number that
        // names no character gives U+FFFD instead.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
        return static_cast<char32_t>(value);
    }
    for (const NamedEntity& entity : NamedEntities)
        if (entity.name == body) return entity.codePoint;
    return 0;
}

}  // namespace

bool isJsonObject(std::string_view text) {
    ObjectReader object{JsonReader{text}};
    if (!beginObject(object)) return false;
    BoundedText<32> key;
    while (nextMember(object, key))
        if (!skipValue(object.json)) object.failed = true;
    return objectDone(object);
}

bool readStoryData(std::string_view text, StoryDataFields& fields) {
    ObjectReader object{JsonReader{text}};
    if (!beginObject(object)) return false;
    BoundedText<32> key;
    while (nextMember(object, key)) {
        JsonReader& json = object.json;
        // A known key whose value is not a string is skipped like an unknown one and leaves its
        // field untouched. An empty "start" string still sets startGiven.
        bool isString = json.at < json.text.size() && json.text[json.at] == '"';
        bool read = false;
        if (!isString) read = skipValue(json);
        else if (key == "start") read = fields.startGiven = readString(json, &fields.start);
        else if (key == "ifid") read = readString(json, &fields.ifid);
        else if (key == "format") read = readString(json, &fields.format);
        else if (key == "format-version") read = readString(json, &fields.formatVersion);
        else read = readString<1>(json, nullptr);
        if (!read) object.failed = true;
    }
    return objectDone(object);
}

std::size_t decodeEntities(std::string_view raw, char* out, std::size_t capacity, bool& cut) {
    std::size_t length = 0;
    cut = false;
    std::size_t at = 0;
    while (at < raw.size()) {
        char piece[4];
        std::size_t pieceLength = 0;
        std::size_t used = 1;
        if (raw[at] == '&') {
            std::size_t entityLength = 0;
            if (char32_t codePoint = readEntity(raw, at, entityLength); codePoint != 0) {
                pieceLength = utf8Encode(codePoint, piece);
                // The position moves past the whole entity in the raw text, so its result is not
                // decoded again: &amp;lt; gives &lt; and not a less-than sign.
                used = entityLength;
            }
        }
        if (pieceLength == 0) {
            // One whole character of the text.
            while (at + used < raw.size() && used < 4 && (static_cast<unsigned char>(raw[at + used]) & 0xC0) == 0x80)
                ++used;
            pieceLength = used;
            for (std::size_t i = 0; i < used; ++i) piece[i] = raw[at + i];
        }
        if (capacity - length < pieceLength) {
            cut = true;
            break;
        }
        for (std::size_t i = 0; i < pieceLength; ++i) out[length++] = piece[i];
        at += used;
    }
    return length;
}

namespace {

// Bytes outside A-Z pass unchanged, those of UTF-8 characters included, whatever the locale.
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (at > text.size() || text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lowerAscii(text[at + i]) != word[i]) return false;
    return true;
}

// The word must not be empty, since its first character leads the search. memchr looks for that
// character in both cases, the nearer hit is compared in full, and a miss starts again one byte
// after it.
std::size_t findNoCase(std::string_view text, std::size_t from, std::string_view word) {
    while (from < text.size()) {
        const void* hit = std::memchr(text.data() + from, word[0], text.size() - from);
        const void* upper = word[0] >= 'a' && word[0] <= 'z'
                                ? std::memchr(text.data() + from, word[0] - 'a' + 'A', text.size() - from)
                                : nullptr;
        if (hit == nullptr || (upper != nullptr && upper < hit)) hit = upper;
        if (hit == nullptr) return std::string_view::npos;
        std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        if (startsWithNoCase(text, at, word)) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}
