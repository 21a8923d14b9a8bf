// The standard-streams backend: a buffer for standard output with the
// table of what each byte becomes there, and a buffer for standard input.
#include "common/streams.h"

#include <cerrno>
#include <clocale>
#include <climits>
#include <cwchar>
#include <csignal>
#include <cstring>
#include <langinfo.h>
#include <unistd.h>

#include "common/cp437.h"

namespace {

constexpr std::size_t BufferSize = 4096;

// How one code page 437 byte goes out on standard output.
struct ShownByte {
    char bytes[7];
    unsigned char length;
};

struct ShownBytes {
    bool built = false;         // not yet: bytes pass as they are
    ShownByte bytes[256] = {};  // by byte (see buildShownBytes)
};

struct StreamsState {
    ShownBytes shown;        // standard output
    ShownBytes errorShown;   // standard error (built at its first line)
    char output[BufferSize] = {};
    std::size_t outputLength = 0;
    unsigned char input[BufferSize] = {};
    std::size_t inputStart = 0;
    std::size_t inputEnd = 0;
};

StreamsState streams;

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }


// The glyph of a code page 437 byte in the locale's own character set, or
// "?" when the locale cannot show it (or would show it with a control
// byte).
ShownByte localGlyph(unsigned char byte) {
    ShownByte glyph{{'?'}, 1};
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(Cp437ToUnicode[byte]), &state);
    if (length == static_cast<std::size_t>(-1) || length == 0 || length > sizeof glyph.bytes) return glyph;
    for (std::size_t i = 0; i < length; ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x20 || (b >= 0x7F && b < 0xA0)) return glyph;
    }
    std::memcpy(glyph.bytes, bytes, length);
    glyph.length = static_cast<unsigned char>(length);
    return glyph;
}

// What each byte becomes on standard output. CR, LF and printable ASCII
// pass as they are. On a terminal, in any locale, every other byte shows
// as its code page 437 glyph (UTF-8 in a UTF-8 locale, the locale's own
// character where it has one), never as a raw control byte: "?" where the
// locale lacks the glyph. Redirected, the screen texts are UTF-8 in a
// UTF-8 locale and code page 437 bytes otherwise.
void buildShownBytes(ShownBytes& table, int fd) {
    bool terminal = isatty(fd) != 0;
    std::setlocale(LC_CTYPE, "");
    bool utf8 = isUtf8Locale();
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<unsigned char>(b);
        ShownByte& shown = table.bytes[b];
        if (byte == 13 || byte == 10 || (byte >= 32 && byte < 127) || (!terminal && !utf8)) {
            shown = ShownByte{{static_cast<char>(byte)}, 1};
        } else if (utf8) {
            shown.length = static_cast<unsigned char>(cp437GlyphUtf8(byte, shown.bytes));
        } else {
            shown = localGlyph(byte);
        }
    }
    std::setlocale(LC_CTYPE, "C");
    table.built = true;
}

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

// Puts `bytes` through `table` to `put`; false when `put` failed.
template <typename Put>
bool showBytes(const ShownBytes& table, std::string_view bytes, Put put) {
    for (char c : bytes) {
        if (!table.built) {
            if (!put(c)) return false;
            continue;
        }
        const ShownByte& shown = table.bytes[static_cast<unsigned char>(c)];
        for (unsigned char i = 0; i < shown.length; ++i)
            if (!put(shown.bytes[i])) return false;
    }
    return true;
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
    interrupted = 0;
    buildShownBytes(streams.shown, STDOUT_FILENO);
    // Ctrl-C: the terminal has shown "^C"; a blocked read wakes up.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

KeyEvent streamsReadKey() {
    unsigned char byte = 0;
    switch (nextByte(byte)) {
    case ByteRead::Byte: break;
    case ByteRead::End: return KeyEvent{KeyEventKind::End, 0};
    case ByteRead::Interrupted: return KeyEvent{KeyEventKind::Break, 0};
    case ByteRead::Failed: return KeyEvent{KeyEventKind::Failed, 0};
    }
    if (byte == 3) return KeyEvent{KeyEventKind::Break, 3};
    return KeyEvent{KeyEventKind::Character, byte};
}

bool streamsWrite(std::string_view bytes) { return showBytes(streams.shown, bytes, put); }

void streamsWriteError(std::string_view bytes) {
    if (!streams.errorShown.built) buildShownBytes(streams.errorShown, STDERR_FILENO);
    char line[4 * 255];
    std::size_t length = 0;
    showBytes(streams.errorShown, bytes, [&](char c) {
        if (length < sizeof line) line[length++] = c;
        return true;
    });
    writeWhole(STDERR_FILENO, std::string_view(line, length));
}

bool streamsFlush() {
    std::size_t count = streams.outputLength;
    streams.outputLength = 0;
    return writeWhole(STDOUT_FILENO, std::string_view(streams.output, count));
}

bool writeWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool streamsBreakPending() { return interrupted != 0; }

void streamsStop() {
    streams.outputLength = 0;
    std::signal(SIGINT, SIG_DFL);
}

std::size_t localGlyphBytes(unsigned char byte, char* out) {
    ShownByte glyph = localGlyph(byte);
    std::memcpy(out, glyph.bytes, glyph.length);
    return glyph.length;
}

bool isUtf8Locale() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}
