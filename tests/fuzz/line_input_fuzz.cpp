// The scripted console's line input: the line editor (Backspace, Esc,
// Ctrl-D, Ctrl-F, Enter, the limit of the read's capacity, at most 126) and readLine, readText, readChar,
// readInt and readKey in any order on any keys. On the screen console each
// answer is checked against a model of the editor and of the line buffer
// written out once more here; on the lines console (standard input) the
// answers keep their bounds.
//
// Input: byte 1 chooses the console (bit 0: lines) and the number of
// reads (bits 1-5); then one byte per read (bits 0-2 the read, the rest the
// capacity); the rest is the script of keys.
#include <string>

#include "common/console.h"
#include "common/key_decoder.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzing;

namespace {

enum class Read : unsigned char { Line, Text, Char, Int, Key };

constexpr std::size_t TypedLimit = 126;
constexpr std::size_t Capacities[] = {1, 2, 5, 16, 79, 80, 126, 255};

// How the real console stops: an exit code, or the scripted screen
// console's end of keys.
struct RefStop {
    int exitCode;  // -1: ScriptExhausted
};

// The model of the screen console's keys and line buffer.
struct Model {
    std::string_view script;
    std::size_t position = 0;
    std::string line;
    std::size_t linePosition = 0;
    bool present = false;
    std::string previous;
    bool scanPending = false;
    unsigned char pendingScan = 0;

    // The next key: kind and code as the scripted backend gives it.
    KeyEvent nextKey() {
        if (position >= script.size()) return {KeyEventKind::End, 0};
        auto b = static_cast<unsigned char>(script[position++]);
        if (b == 3) throw RefStop{255};
        if (b == 0) {
            if (position >= script.size()) return {KeyEventKind::End, 0};
            return {KeyEventKind::Extended, static_cast<unsigned char>(script[position++])};
        }
        return {KeyEventKind::Character, b};
    }

    // A typed line holds at most `limit` characters (at most TypedLimit).
    void typeLine(std::size_t limit) {
        if (limit > TypedLimit) limit = TypedLimit;
        line.clear();
        for (;;) {
            KeyEvent key = nextKey();
            if (key.kind == KeyEventKind::End) throw RefStop{-1};
            if (key.kind == KeyEventKind::Extended) continue;
            unsigned char c = key.code;
            if (c == 13) break;
            if (c == 8) {
                if (!line.empty()) line.pop_back();
            } else if (c == 27) {
                line.clear();
            } else if (c == 4 || c == 6) {
                do {
                    if (line.size() >= previous.size() || line.size() >= limit) break;
                    line.push_back(previous[line.size()]);
                } while (c == 6);
            } else if (c >= 32 && c != 127 && line.size() < limit) {
                line.push_back(static_cast<char>(c));
            }
        }
        previous = line;
    }

    void ensureLine(std::size_t limit = TypedLimit) {
        if (present) return;
        linePosition = 0;
        typeLine(limit);
        present = true;
    }

    std::string readText(std::size_t capacity) {
        ensureLine(capacity);
        std::string out = line.substr(linePosition, capacity);
        linePosition += out.size();
        return out;
    }

    unsigned char readChar() {
        ensureLine();
        if (linePosition < line.size()) return static_cast<unsigned char>(line[linePosition++]);
        present = false;
        return 13;
    }

    std::int16_t readInt() {
        for (;;) {
            ensureLine();
            while (linePosition < line.size() && static_cast<unsigned char>(line[linePosition]) <= 32) ++linePosition;
            if (linePosition < line.size()) break;
            present = false;
        }
        std::size_t start = linePosition;
        while (linePosition < line.size() && static_cast<unsigned char>(line[linePosition]) > 32) ++linePosition;
        present = false;
        auto value = referenceNumberWord(std::string_view(line).substr(start, linePosition - start));
        if (!value) throw RefStop{106};
        return *value;
    }

    unsigned char readKey() {
        if (scanPending) {
            scanPending = false;
            return pendingScan;
        }
        KeyEvent key = nextKey();
        if (key.kind == KeyEventKind::Extended) {
            scanPending = true;
            pendingScan = key.code;
            return 0;
        }
        if (key.kind != KeyEventKind::Character) throw RefStop{-1};
        return key.code;
    }
};

void checkScreen(const std::string_view script, std::string_view reads) {
    startScriptedConsole(script, ConsoleKind::Screen);
    Model model;
    model.script = script;
    for (char r : reads) {
        auto read = static_cast<Read>(static_cast<unsigned char>(r) % 5);
        std::size_t capacity = Capacities[(static_cast<unsigned char>(r) >> 3) % 8];
        // What the model expects, or how it expects the console to stop.
        std::string expectedText;
        long expectedValue = 0;
        int expectedStop = 0;
        bool stops = false;
        try {
            switch (read) {
            case Read::Line: expectedText = model.readText(capacity); model.present = false; break;
            case Read::Text: expectedText = model.readText(capacity); break;
            case Read::Char: expectedValue = model.readChar(); break;
            case Read::Int: expectedValue = model.readInt(); break;
            case Read::Key: expectedValue = model.readKey(); break;
            }
        } catch (const RefStop& stop) {
            stops = true;
            expectedStop = stop.exitCode;
        }

        char buffer[255];
        std::string gotText;
        long gotValue = 0;
        try {
            switch (read) {
            case Read::Line: gotText.assign(buffer, readLineChars(buffer, capacity)); break;
            case Read::Text: gotText.assign(buffer, readTextChars(buffer, capacity)); break;
            case Read::Char: gotValue = readChar(); break;
            case Read::Int: gotValue = readInt(); break;
            case Read::Key: gotValue = readKey(); break;
            }
        } catch (const ProgramEnd& end) {
            require(stops && expectedStop == end.exitCode, "the console ended where the model did not", script);
            return;
        } catch (const ScriptExhausted&) {
            require(stops && expectedStop == -1, "the keys ran out where the model had more", script);
            return;
        }
        require(!stops, "the console went on where the model stopped", script);
        require(gotText == expectedText && gotValue == expectedValue, "a read differs from the model", script);
        require(scriptedKeysLeft() == script.size() - model.position, "a read took other keys than the model", script);
        const ScreenModel& screen = screenModel();
        require(screen.cursorColumn >= 1 && screen.cursorColumn <= ScreenColumns && screen.cursorRow >= 1 &&
                    screen.cursorRow <= ScreenRows,
                "the cursor left the screen", script);
    }
}

// Standard input: lines up to LF, at most 255 characters; no line end
// inside a line.
void checkLines(const std::string_view script, std::string_view reads) {
    startScriptedConsole(script, ConsoleKind::Lines);
    for (char r : reads) {
        auto read = static_cast<Read>(static_cast<unsigned char>(r) % 5);
        std::size_t capacity = Capacities[(static_cast<unsigned char>(r) >> 3) % 8];
        char buffer[255];
        try {
            std::size_t length = 0;
            switch (read) {
            case Read::Line: length = readLineChars(buffer, capacity); break;
            case Read::Text: length = readTextChars(buffer, capacity); break;
            case Read::Char: {
                unsigned char c = readChar();
                require(c != 10, "readChar gave an LF", script);
                break;
            }
            case Read::Int: readInt(); break;
            case Read::Key: readKey(); break;
            }
            require(length <= capacity, "a read longer than its capacity", script);
            require(std::string_view(buffer, length).find('\n') == std::string_view::npos, "an LF inside a line", script);
        } catch (const ProgramEnd& end) {
            require(end.exitCode == 255 || end.exitCode == 106 || end.exitCode == InputEndedCode,
                    "the lines console ended with another code", script);
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input{data, size};
    std::uint8_t first = input.byte();
    std::string_view reads = input.bytes(((first >> 1) & 31) + 1);
    std::string_view script = input.rest();
    if (first & 1) checkLines(script, reads);
    else checkScreen(script, reads);
    stopConsole();
    return 0;
}
