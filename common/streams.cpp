// The standard-streams backend: a buffer for standard output, one for
// standard input, and the UTF-8 decoder for text typed on a terminal.
#include "common/streams.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

#include "common/cp437.h"

namespace {

constexpr std::size_t BufferSize = 4096;

struct StreamsState {
    bool convertOutput = false;  // stdout is a UTF-8 terminal
    bool convertInput = false;   // stdin is a UTF-8 terminal
    char output[BufferSize] = {};
    std::size_t outputLength = 0;
    unsigned char input[BufferSize] = {};
    std::size_t inputStart = 0;
    std::size_t inputEnd = 0;
};

StreamsState streams;

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

// What one read of a byte gave.
enum class ByteRead : unsigned char { Byte, End, Interrupted, Failed };

ByteRead nextByte(unsigned char& byte) {
    if (streams.inputStart == streams.inputEnd) {
        ssize_t n;
        for (;;) {
            n = ::read(STDIN_FILENO, streams.input, sizeof streams.input);
            if (n >= 0) break;
            if (errno != EINTR) return ByteRead::Failed;
            if (interrupted) return ByteRead::Interrupted;
        }
        if (n == 0) return ByteRead::End;
        streams.inputStart = 0;
        streams.inputEnd = static_cast<std::size_t>(n);
    }
    byte = streams.input[streams.inputStart++];
    return ByteRead::Byte;
}

bool put(char byte) {
    if (streams.outputLength == BufferSize && !streamsFlush()) return false;
    streams.output[streams.outputLength++] = byte;
    return true;
}

}  // namespace

void streamsStart() {
    streams.outputLength = 0;
    streams.inputStart = streams.inputEnd = 0;
    streams.convertOutput = false;
    streams.convertInput = false;
    interrupted = 0;
    if (isatty(STDOUT_FILENO) || isatty(STDIN_FILENO)) {
        std::setlocale(LC_CTYPE, "");
        const char* codeset = nl_langinfo(CODESET);
        bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
        std::setlocale(LC_CTYPE, "C");
        streams.convertOutput = utf8 && isatty(STDOUT_FILENO);
        streams.convertInput = utf8 && isatty(STDIN_FILENO);
    }
    // Ctrl-C: the terminal has shown "^C"; a blocked read wakes up.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

KeyEvent streamsReadKey() {
    // Typed on a UTF-8 terminal, the text is taken as code page 437, as it
    // is shown: malformed bytes and characters it lacks are dropped.
    Utf8Decoder decoder;
    for (;;) {
        unsigned char byte = 0;
        switch (nextByte(byte)) {
        case ByteRead::Byte: break;
        case ByteRead::End: return KeyEvent{KeyEventKind::End, 0};
        case ByteRead::Interrupted: return KeyEvent{KeyEventKind::Break, 0};
        case ByteRead::Failed: return KeyEvent{KeyEventKind::Failed, 0};
        }
        if (byte == 3) return KeyEvent{KeyEventKind::Break, 3};
        if (!streams.convertInput || (byte < 0x80 && decoder.left == 0))
            return KeyEvent{KeyEventKind::Character, byte};
        switch (utf8Step(decoder, byte)) {
        case Utf8Step::More:
        case Utf8Step::Invalid: continue;
        case Utf8Step::Cut: --streams.inputStart; continue;  // the byte is read again
        case Utf8Step::Done: break;
        }
        int code = unicodeToCp437(decoder.codePoint);
        if (code >= 0x80) return KeyEvent{KeyEventKind::Character, static_cast<unsigned char>(code)};
    }
}

bool streamsWrite(std::string_view bytes) {
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        // On a UTF-8 terminal every byte shows as its code page 437 glyph
        // (line ends stay line ends).
        if (streams.convertOutput && byte != 13 && byte != 10 && (byte >= 128 || byte < 32 || byte == 127)) {
            char glyph[3];
            std::size_t length = cp437GlyphUtf8(byte, glyph);
            for (std::size_t i = 0; i < length; ++i)
                if (!put(glyph[i])) return false;
        } else if (!put(c)) {
            return false;
        }
    }
    return true;
}

bool streamsFlush() {
    const char* bytes = streams.output;
    std::size_t count = streams.outputLength;
    streams.outputLength = 0;
    while (count > 0) {
        ssize_t n = ::write(STDOUT_FILENO, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool streamsBreakPending() { return interrupted != 0; }

void streamsStop() {
    streams.outputLength = 0;
    std::signal(SIGINT, SIG_DFL);
}
