// The runtime error codes and the text of the fatal message. Pure: the
// stop itself is the console's `fatalIoError` (console.h).
#pragma once

#include <cstdint>

#include "common/bounded_text.h"

// Where a fatal error came from; shown as the second half of the location.
enum class IoOperation : std::uint16_t {
    OpenRead = 1,
    OpenWrite = 2,
    ReadFile = 3,
    WriteFile = 4,
    CloseFile = 5,
    ConsoleInput = 6,
    ConsoleOutput = 7,
    NumberInput = 8,
};

constexpr int BadNumberCode = 106;     // readInt: not a number
constexpr int InputEndedCode = 100;    // screen console: keyboard input ended

// Maps an errno value onto the runtime error codes (see fatal_error.cpp).
int ioErrorCode(int errnoValue, IoOperation where = IoOperation::WriteFile);

// "Runtime error NNN at 0000:XXXX." and CR LF: the code in three digits,
// the operation as the second half of the location.
BoundedText<40> fatalMessage(int code, IoOperation where);
