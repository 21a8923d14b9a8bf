// The reader of a .mo catalogue on any bytes: no fault, and every text it
// gives is one that a screen or a generated program can take: no control
// byte, and a line end only where the text's key has one.
#include <string>
#include <unordered_map>

#include "common/messages.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::unordered_map<std::string, std::string> texts;
    readCatalogue(input, texts);
    for (const auto& [key, text] : texts) {
        require(!key.empty(), "an empty key was kept", input);
        const bool lineEnds = key.find('\n') != std::string::npos;
        for (char c : text) {
            auto byte = static_cast<unsigned char>(c);
            require(byte >= 32 || (c == '\n' && lineEnds), "a control byte in a text", input);
            require(byte != 127, "a DEL in a text", input);
        }
    }
    return 0;
}
