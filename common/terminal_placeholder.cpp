// Stands in for the terminal backend until terminal.cpp is in the tree.
#include "common/terminal.h"

void terminalStart() {}
KeyEvent terminalReadKey(const ScreenModel&) { return KeyEvent{KeyEventKind::End, 0}; }
void terminalPresent(const ScreenModel&) {}
void terminalBell() {}
bool terminalBreakPending() { return false; }
void terminalStop(const ScreenModel&) {}
