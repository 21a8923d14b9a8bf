// Internal to the console layer: the terminal backend.
#pragma once

#include "common/console.h"

enum class KeyEventKind : unsigned char { Character, Extended, Break, End };
struct KeyEvent {
    KeyEventKind kind;
    unsigned char code;  // Character: cp437 byte; Extended: PC scan code
};

void terminalStart();
KeyEvent terminalReadKey(const ScreenModel& model);
void terminalPresent(const ScreenModel& model);
void terminalBell();
bool terminalBreakPending();
void terminalStop(const ScreenModel& model);
