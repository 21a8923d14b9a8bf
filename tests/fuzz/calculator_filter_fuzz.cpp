// calculatorFilter on any text: the same length, every character kept,
// replaced or blanked as the character table says.
#include "compilers/calculator/calculator.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    NameText text;
    text.assign(bytes);
    NameText filtered = calculatorFilter(text);
    // Equal lengths come first, since the loop below reads both texts at the same index.
    require(filtered.length == text.length, "the filter changed the length", bytes);
    for (std::size_t i = 0; i < text.length; ++i) {
        unsigned char in = text.at(i);
        // The expected character starts as a blank, becomes the input character if that is
        // allowed, and last takes any replacement, so a replacement wins over the allowed set for
        // a character that is in both tables.
        unsigned char expected = ' ';
        if (AllowedCharacters.find(static_cast<char>(in)) != std::string_view::npos) expected = in;
        for (const LetterReplacement& letter : LetterReplacements)
            if (in == letter.in) expected = letter.out;
        require(filtered.at(i) == expected, "a character filtered otherwise than the table says", bytes);
    }
    return 0;
}
