// The runtime error codes and the text of the fatal message. Pure: the
// stop itself is the console's `fatalIoError` (console.h).
#pragma once

#include <cstdint>
#include <string_view>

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

// The cause of a runtime error in words, in code page 437 ("levy on
// täynnä" for 101), as the line below names it.
std::string_view faultInWords(int code, IoOperation where);
// The cause in words and, in parentheses, the system's own text of
// `errnoValue` (0: none), as the line below has them after the file.
NameText faultText(int code, IoOperation where, int errnoValue);

// The line after it, in code page 437, for standard error: the program, the
// file (for a file operation; "vakiosyöte" or "vakiotuloste" for the
// console's), the cause in words and, in parentheses, the system's own
// text of `errnoValue` (0: none), and CR LF. Control bytes of the names show
// as "?". For example "maker: PELI/LUOLA.0: ei voi kirjoittaa (Permission
// denied)".
NameText fatalExplanation(std::string_view program, std::string_view fileName, int code, IoOperation where,
                          int errnoValue);

