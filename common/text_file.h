// Text files of the console layer: opened by name, read line by line with
// the DOS text rules, written with CR LF line ends. Every failure ends the
// program through `fatalIoError`.
//
// Names are code page 437 text as typed; only their first 79 characters are
// used, converted to UTF-8 for the file system.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/bounded_text.h"

constexpr std::size_t FileNameLimit = 79;
constexpr std::size_t FileBufferSize = 4096;

struct TextFile {
    int descriptor = -1;
    bool writing = false;
    bool ended = false;          // reading: Ctrl-Z or the end of the file seen
    bool replacing = false;      // writing through a temporary file (openReplace)
    BoundedText<FileNameLimit * 3> systemName;     // UTF-8 name handed to the system
    BoundedText<FileNameLimit * 3 + 32> tempName;  // the temporary file while replacing
    unsigned char buffer[FileBufferSize] = {};
    std::size_t bufferStart = 0;
    std::size_t bufferEnd = 0;
};

// The UTF-8 name for the file system of a code page 437 name (first 79
// characters).
BoundedText<FileNameLimit * 3> systemFileName(std::string_view name);

void openRead(TextFile& file, std::string_view name);
void openWrite(TextFile& file, std::string_view name);  // creates or empties
// Safe replacement: writes go to a temporary file in the same directory;
// `closeFile` flushes it to disk and renames it over `name`. On any failure
// the temporary file is removed, the old file stays whole, and the program
// ends through `fatalIoError`.
void openReplace(TextFile& file, std::string_view name);

// Reads to CR, skips an LF right after it, keeps up to `capacity`
// characters and skips the rest of the line. Ctrl-Z or the end of the file
// ends the text: later reads give empty lines, no error.
std::size_t fileReadLineChars(TextFile& file, char* out, std::size_t capacity);
template <std::size_t N>
void fileReadLine(TextFile& file, BoundedText<N>& out) {
    out.length = fileReadLineChars(file, out.chars, N);
}

void fileWrite(TextFile& file, std::string_view text);
void fileWriteLine(TextFile& file, std::string_view text = {});  // text, CR LF
void closeFile(TextFile& file);  // completes the file
