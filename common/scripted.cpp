/*
 * Plays keys from a script and collects the output, all in one shared state. scriptedStart resets
 * all of it, so it comes before each run.
 */
#include "common/scripted.h"

#include <string>

namespace {

struct ScriptedState {
    std::string script;
    std::size_t position = 0;
    bool extendedKeys = true;
    std::string written;
    std::string errorWritten;
};

ScriptedState scripted;

}  // namespace

void scriptedStart(std::string_view script, bool extendedKeys) {
    scripted.script.assign(script);
    scripted.position = 0;
    scripted.extendedKeys = extendedKeys;
    scripted.written.clear();
    scripted.errorWritten.clear();
}

KeyEvent scriptedReadKey() {
    if (scripted.position >= scripted.script.size()) return KeyEvent{KeyEventKind::End, 0};
    auto byte = static_cast<unsigned char>(scripted.script[scripted.position++]);
    // Only a 3 in key position breaks; behind a 0 with extended keys it is a scan code.
    if (byte == 3) return KeyEvent{KeyEventKind::Break, 3};
    if (byte == 0 && scripted.extendedKeys) {
        // The lone 0 is already used up, so scriptedUnread gives 0 afterwards.
        if (scripted.position >= scripted.script.size()) return KeyEvent{KeyEventKind::End, 0};
        return KeyEvent{KeyEventKind::Extended, static_cast<unsigned char>(scripted.script[scripted.position++])};
    }
    return KeyEvent{KeyEventKind::Character, byte};
}

void scriptedWrite(std::string_view bytes) { scripted.written.append(bytes); }

// The view points into the kept string, so a later write or start can invalidate it.
std::string_view scriptedWritten() { return scripted.written; }

void scriptedWriteError(std::string_view bytes) { scripted.errorWritten.append(bytes); }

std::string_view scriptedErrorWritten() { return scripted.errorWritten; }

std::size_t scriptedUnread() { return scripted.script.size() - scripted.position; }
