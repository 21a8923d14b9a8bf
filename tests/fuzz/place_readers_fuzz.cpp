// The place-file readers, the maker's readPlace and the compilers'
// readPlaceText, on any bytes of a place file: both give the lines that the
// reading rules, written out once more here, take from the bytes; the
// one reader's form of the file (check-project's) is what a walk over the
// bytes by the same rules finds; and a file in UTF-8 reads as its code page
// 437 twin, which the maker writes back as the same UTF-8 file.
#include <array>
#include <vector>

#include "common/console.h"
#include "common/cp437.h"
#include "common/utf8.h"
#include "game/place_file.h"
#include "game/place_text.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzing;

namespace {

constexpr int FileLines = 35;

// The reading rules: a line ends at a CR or an LF, and an LF right after a
// CR belongs to the same line end; a Ctrl-Z or the end of the file ends the
// text, and every later line is empty; a line keeps its first `capacity`
// characters.
std::array<std::string, FileLines> referenceLines(std::string_view bytes, const std::array<std::size_t, FileLines>& capacity) {
    std::array<std::string, FileLines> lines;
    std::size_t position = 0;
    bool ended = false;
    for (int i = 0; i < FileLines && !ended; ++i) {
        std::string& line = lines[i];
        for (;;) {
            if (position >= bytes.size()) {
                ended = true;
                break;
            }
            char c = bytes[position++];
            if (c == 26) {
                ended = true;
                break;
            }
            if (c == 13) {
                if (position < bytes.size() && bytes[position] == 10) ++position;
                break;
            }
            if (c == 10) break;
            if (line.size() < capacity[i]) line.push_back(c);
        }
    }
    return lines;
}

struct Note {
    PlaceFormKind kind;
    int line;
    long value;
    bool operator==(const Note&) const = default;
};

// What the reading rules smooth over, byte by byte: the first LF without a
// CR before it, the first CR without an LF after it, a Ctrl-Z, a last line
// without a line end, lines over 80 characters (but one that a Ctrl-Z
// cuts), and a count of lines other than 35, in the order of the bytes.
std::vector<Note> referenceForm(std::string_view bytes) {
    std::vector<Note> notes;
    int line = 1;
    long length = 0;
    bool afterCr = false, loneLf = false, loneCr = false, ended = false;
    for (std::size_t i = 0; i < bytes.size() && !ended; ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        if (afterCr) {
            afterCr = false;
            if (byte == 10) continue;
            if (!loneCr) notes.push_back({PlaceFormKind::LoneCarriageReturn, line - 1, 0});
            loneCr = true;
        }
        if (byte == 26) {
            notes.push_back({PlaceFormKind::CtrlZ, line, 0});
            ended = true;
        } else if (byte == 13 || byte == 10) {
            if (byte == 10 && !loneLf) notes.push_back({PlaceFormKind::LoneLineFeed, line, 0});
            loneLf = loneLf || byte == 10;
            if (length > 80) notes.push_back({PlaceFormKind::LongLine, line, length});
            ++line;
            length = 0;
            afterCr = byte == 13;
        } else {
            ++length;
        }
    }
    if (afterCr && !loneCr) notes.push_back({PlaceFormKind::LoneCarriageReturn, line - 1, 0});
    int lines = line - 1;
    if (length > 0) {
        if (!ended) {
            if (length > 80) notes.push_back({PlaceFormKind::LongLine, line, length});
            notes.push_back({PlaceFormKind::NoLastLineEnd, line, 0});
        }
        lines = line;
    }
    if (lines > FileLines) notes.push_back({PlaceFormKind::TooManyLines, 0, lines});
    if (lines < FileLines) notes.push_back({PlaceFormKind::TooFewLines, 0, lines});
    return notes;
}

PlaceForm form;

// How the file is written, by the rule: its text (the bytes before the
// first Ctrl-Z) is UTF-8 when, after a byte-order mark if there is one, it
// is well-formed, every character is one that code page 437 has for the
// bytes 0-127 or 128-255, and a character of two bytes or more or the mark
// is there. `twin` gets the same text in code page 437 (what follows a
// Ctrl-Z as it is).
TextEncoding referenceEncoding(std::string_view bytes, std::string& twin) {
    std::string_view text = bytes.substr(0, bytes.find('\x1a'));
    const bool marked = text.starts_with("\xEF\xBB\xBF");
    if (marked) text.remove_prefix(3);
    bool multibyte = marked;
    twin.clear();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        char32_t cp = 0;
        if (!utf8Next(text, i, cp)) return TextEncoding::Cp437;
        const int byte = unicodeToCp437(cp);
        if (byte < 0 || (i - start > 1 && byte < 128)) return TextEncoding::Cp437;
        multibyte = multibyte || i - start > 1;
        twin.push_back(static_cast<char>(byte));
    }
    if (!multibyte) return TextEncoding::Cp437;
    twin.append(bytes.substr(std::min(bytes.size(), text.data() - bytes.data() + text.size())));
    return marked ? TextEncoding::Utf8WithMark : TextEncoding::Utf8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    std::string twin;
    const TextEncoding encoding = referenceEncoding(file, twin);
    // The reading rules below are those of code page 437 bytes.
    const std::string_view bytes = encoding == TextEncoding::Cp437 ? file : std::string_view(twin);
    emptyFuzzFolder();
    Project project = fuzzProject();
    constexpr PlaceNumber number = 12;
    writeWholeFile(std::string(placeFileName(project, number).view()), file);
    require(placeExists(placeFileName(project, number).view()), "a written place file is not there");

    std::array<std::size_t, FileLines> makerCapacity;
    std::array<std::size_t, FileLines> textCapacity;
    for (int i = 0; i < FileLines; ++i) {
        makerCapacity[i] = i < 25 ? LineCapacity : NameCapacity;
        textCapacity[i] = LineCapacity;
    }
    auto makerLines = referenceLines(bytes, makerCapacity);
    auto textLines = referenceLines(bytes, textCapacity);

    try {
        Place place = readPlace(project, number);
        PlaceText text = readPlaceText(project, number);
        for (int i = 0; i < DescriptionLines; ++i) {
            require(place.description[i].view() == makerLines[i], "readPlace: a description line", bytes);
            require(text.description[i].view() == textLines[i], "readPlaceText: a description line", bytes);
        }
        for (int i = 0; i < ChoiceSlots; ++i) {
            require(place.choices[i].view() == makerLines[15 + i], "readPlace: a choice line", bytes);
            require(text.choices[i].view() == textLines[15 + i], "readPlaceText: a choice line", bytes);
            require(place.targets[i] == parsePlaceNumber(makerLines[25 + i]), "readPlace: a target", bytes);
            require(text.targetTexts[i].view() == textLines[25 + i], "readPlaceText: a target line", bytes);
        }
        PlaceText measured;
        PlaceTargets targets;
        require(readPlaceFile(project, number, PlaceOpen::IfPresent, measured, &targets, &form),
                "readPlaceFile: a place file that is there is no place", bytes);
        for (int i = 0; i < ChoiceSlots; ++i) {
            require(measured.choices[i].view() == textLines[15 + i], "readPlaceFile: a choice line", bytes);
            require(measured.targetTexts[i].view() == textLines[25 + i], "readPlaceFile: a target line", bytes);
            require(targets[i] == place.targets[i], "readPlaceFile: a target", bytes);
        }
        for (int i = 0; i < DescriptionLines; ++i)
            require(measured.description[i].view() == textLines[i], "readPlaceFile: a description line", bytes);
        std::vector<Note> notes;
        for (std::size_t i = 0; i < form.count; ++i)
            notes.push_back({form.notes[i].kind, form.notes[i].line, form.notes[i].value});
        std::vector<Note> expected = referenceForm(bytes);
        if (expected.size() > PlaceFormCapacity) expected.resize(PlaceFormCapacity);
        require(notes == expected, "readPlaceFile: the form of the file", file);
        require(place.encoding == encoding && measured.encoding == encoding, "how the file is written", file);

        // The maker writes the place back in the form of its file: read
        // again, it is the same place (but for code page 437 text that is
        // UTF-8 too, which reads as UTF-8 then), and a file as the maker
        // writes it (35 lines of up to 80 characters with CR LF, plain
        // targets) is written byte for byte as it was.
        const std::string name(placeFileName(project, number).view());
        writePlace(project, number, place);
        const std::string written = readWholeFile(name);
        std::string writtenTwin;
        const TextEncoding writtenEncoding = referenceEncoding(written, writtenTwin);
        if (encoding != TextEncoding::Cp437 || writtenEncoding == TextEncoding::Cp437) {
            const Place again = readPlace(project, number);
            for (int i = 0; i < DescriptionLines; ++i)
                require(again.description[i] == place.description[i], "writePlace: a description line changed", file);
            for (int i = 0; i < ChoiceSlots; ++i) {
                require(again.choices[i] == place.choices[i], "writePlace: a choice line changed", file);
                require(again.targets[i] == place.targets[i], "writePlace: a target changed", file);
            }
        }
        bool plainTargets = true;
        for (int i = 0; i < ChoiceSlots; ++i)
            plainTargets = plainTargets && formatPlaceNumber(place.targets[i]).view() == textLines[25 + i];
        if (expected.empty() && plainTargets) require(written == file, "writePlace: a file as the maker writes it changed", file);
    } catch (const ProgramEnd&) {
        finding("a place file that is there could not be read", bytes);
    }
    return 0;
}
