// parsePlaceNumber and the number word of readInt against the rules written
// out once more; every value read back from formatPlaceNumber.
#include "common/number_word.h"
#include "game/place_file.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzing;

// Runs the input through parseNumberWord and parsePlaceNumber, compares both with
// referenceNumberWord, then formats the parsed number and requires it to parse back to itself and
// to be plain decimal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    std::optional<std::int16_t> word = parseNumberWord(text);
    require(word == referenceNumberWord(text), "parseNumberWord differs from the number rules", text);

    // Only blanks are skipped, so a tab stays in the word. Blanks alone give an empty view, since
    // substr would throw at npos.
    std::size_t start = text.find_first_not_of(' ');
    std::string_view afterBlanks = start == std::string_view::npos ? std::string_view() : text.substr(start);
    PlaceNumber number = parsePlaceNumber(text);
    require(number == referenceNumberWord(afterBlanks).value_or(0), "parsePlaceNumber differs from the number rules", text);

    NumberText formatted = formatPlaceNumber(number);
    require(parsePlaceNumber(formatted.view()) == number, "formatPlaceNumber does not read back", formatted.view());
    require(formatted.view() == decimalText(number).view(), "formatPlaceNumber is not plain decimal", formatted.view());
    return 0;
}
