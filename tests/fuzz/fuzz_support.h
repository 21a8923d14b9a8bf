// What the fuzz targets share: a temporary folder of the process, whole
// files, the way a finding is reported, a reader of the structured inputs,
// the number syntax written out once more as the reference, and the desktop
// compilers' settings as the questionnaire can give them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compilers/frontend/front_end.h"

namespace fuzzing {

// A folder of this process (on /dev/shm when there is one), made at the
// first call and removed with its content when the process ends.
const std::string& fuzzFolder();
// Removes every file in the folder: each run starts from an empty folder.
void emptyFuzzFolder();
// The project prefix "<folder>/P".
Project fuzzProject();

void writeWholeFile(const std::string& path, std::string_view bytes);
std::string readWholeFile(const std::string& path);

// Reports a broken invariant with the text concerned (printed with its
// bytes escaped) and aborts, which libFuzzer counts as a crash.
[[noreturn]] void finding(std::string_view what, std::string_view text = {});
inline void require(bool holds, std::string_view what, std::string_view text = {}) {
    if (!holds) finding(what, text);
}

// The fuzz input read from the front; past its end every byte reads as 0
// and every text as empty.
struct InputReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;

    std::uint8_t byte() { return position < size ? data[position++] : 0; }
    std::uint16_t word() {
        std::uint8_t high = byte();
        return static_cast<std::uint16_t>(high << 8 | byte());
    }
    std::string_view bytes(std::size_t count);
    std::string_view rest() { return bytes(size - position); }
    bool done() const { return position >= size; }
};

// Place files from the input, written into the folder: up to `maxPlaces`
// times a place number (two bytes, modulo `numberLimit`), a length (two
// bytes) and that many bytes of the file (the last one takes what is left).
// Gives the highest place number written, -1 for none.
int writePlacesFromInput(InputReader& input, int maxPlaces, int numberLimit);

// The number syntax of target lines and typed numbers, as its rules say:
// optional sign, decimal digits or "$" and hex digits, nothing after them;
// a decimal value outside the signed 32-bit range or a hex value above 32
// bits is no number; the low 16 bits, signed.
std::optional<std::int16_t> referenceNumberWord(std::string_view word);

// The settings of `language` from the input as the questionnaire and the
// colour editor can leave them: a separator of printable typed characters
// (at most the line editor's 126), any key but Ctrl-C for the command keys,
// a typed character or Enter (13) for the frame, colours 0-31 where the
// editor changes them and the initial table without colours.
void settingsFromInput(InputReader& input, TargetLanguage language, GameSettings& settings);

// Splits at CR LF; a line holding a lone CR or LF is a finding, as is text
// after the last CR LF.
template <typename Each>
void forEachCrlfLine(std::string_view text, Each each) {
    while (!text.empty()) {
        std::size_t end = text.find("\r\n");
        require(end != std::string_view::npos, "text after the last line end", text);
        std::string_view line = text.substr(0, end);
        require(line.find_first_of("\r\n") == std::string_view::npos, "a lone CR or LF inside a line", line);
        each(line);
        text.remove_prefix(end + 2);
    }
}

bool isDecimalText(std::string_view text);

// A strict JSON check (RFC 8259): `text` is one value with optional blanks
// around it; strings hold no raw control character, only the escapes
// \" \\ \/ \b \f \n \r \t \uXXXX (a surrogate only in a high-low pair)
// and well-formed UTF-8; numbers have no leading zero, "+", lone "." or
// exponent without digits; nesting deeper than 64 counts as broken. Gives
// the offset of the first fault, or nullopt when the text parses.
std::optional<std::size_t> jsonFault(std::string_view text);

}  // namespace fuzzing
