// The fatal stop of every program: "Runtime error NNN at XXXX:XXXX." and
// the code as exit code.
#pragma once

#include <cstdint>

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

// Writes the message to standard output (the screen on a screen console)
// and ends the program with `code` as exit code.
[[noreturn]] void fatalIoError(int code, IoOperation where);
