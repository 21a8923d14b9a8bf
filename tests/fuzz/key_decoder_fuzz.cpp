// The key decoder on any bytes from a terminal: only the events it may
// give, a sequence with more parameter bytes than it keeps dropped whole,
// and no open sequence after the wait for a further byte.
#include "common/key_decoder.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzing;

namespace {

constexpr std::size_t KeptParameters = sizeof KeyDecoder{}.parameters;

bool isScanCode(unsigned char code) {
    return (code >= 59 && code <= 68) || (code >= 71 && code <= 73) || code == 75 || code == 77 ||
           (code >= 79 && code <= 83);
}

void checkEvents(const KeyEvent* events, std::size_t count, std::string_view input) {
    require(count <= MaxDecodedKeys, "more events than the decoder may give at once", input);
    for (std::size_t i = 0; i < count; ++i) {
        const KeyEvent& e = events[i];
        switch (e.kind) {
        case KeyEventKind::Character:
            require(e.code != 0 && e.code != 3 && e.code != 10 && e.code != 127, "a character the decoder never gives", input);
            break;
        case KeyEventKind::Extended: require(isScanCode(e.code), "an extended key with no PC scan code", input); break;
        case KeyEventKind::Break: require(e.code == 3, "a break that was not typed", input); break;
        default: finding("the decoder gave an event of a backend", input);
        }
    }
}

// Feeds the input; with `waitBeforeEsc` the wait for a further byte runs
// out before every Esc that comes while a sequence is open, as when keys
// come slowly.
void decode(std::string_view input, bool waitBeforeEsc) {
    KeyDecoder decoder{};
    KeyEvent events[MaxDecodedKeys];
    bool inSequence = false;  // a CSI or SS3 sequence, from its first parameter byte
    std::size_t parameterBytes = 0;
    for (char c : input) {
        auto byte = static_cast<unsigned char>(c);
        if (waitBeforeEsc && byte == 27 && keyDecoderAwaitsMore(decoder)) {
            checkEvents(events, decodeKeyTimeout(decoder, events), input);
            require(!keyDecoderAwaitsMore(decoder), "a sequence still open after the wait", input);
            inSequence = false;
        }
        bool startsSequence = decoder.state == DecoderState::Escape && (byte == '[' || byte == 'O');
        bool open = inSequence && (decoder.state == DecoderState::Csi || decoder.state == DecoderState::Ss3);
        bool finalByte = open && byte >= 0x40 && byte <= 0x7E;
        if (open && byte >= 0x20 && byte <= 0x3F) ++parameterBytes;
        else inSequence = false;

        std::size_t count = decodeKeyByte(decoder, byte, events);
        checkEvents(events, count, input);
        if (finalByte && parameterBytes > KeptParameters)
            require(count == 0, "a sequence with more parameter bytes than kept gave a key", input);
        if (startsSequence) {
            inSequence = true;
            parameterBytes = 0;
        }
    }
    checkEvents(events, decodeKeyTimeout(decoder, events), input);
    require(!keyDecoderAwaitsMore(decoder), "a sequence still open after the wait", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    decode(input, false);
    decode(input, true);
    return 0;
}
