// Real files for tests: a fresh temporary directory per test, and whole
// files as byte strings.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// A new empty directory under the system's temporary directory, removed
// with its content when the object goes away.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path;
    // path / name as a string (for a Project or file name of the code)
    std::string file(std::string_view name) const;
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

// Joins lines, each followed by CR LF.
std::string crlfLines(std::initializer_list<std::string_view> lines);

// UTF-8 test text to code page 437 bytes, and back (for readable
// expectations); a character outside code page 437 throws.
std::string cp437(std::string_view utf8);
std::string utf8(std::string_view cp437Bytes);

// Environment set by CTest: the built programs and the source tree.
std::filesystem::path binaryDir();   // build/bin
std::filesystem::path sourceDir();
std::filesystem::path testBinaryDir();  // build/tests

}  // namespace testing_support
