// The real check-project run on projects in temporary folders.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace check_testing {

// A place file by its number: the bytes as given.
using ProjectFiles = std::map<int, std::string>;

// A maker-shaped place file: description lines, then choices with their
// targets (UTF-8 texts turned into code page 437).
struct Choice {
    std::string text;
    std::string target;
};
std::string place(const std::vector<std::string>& description, const std::vector<Choice>& choices);

void writeProject(const std::filesystem::path& dir, std::string_view prefix, const ProjectFiles& files);

struct CheckRun {
    int exitCode = -1;
    std::string output;              // standard output, as the bytes came
    std::vector<std::string> lines;  // standard output, line by line
    std::string errors;              // standard error (UTF-8)
};

// Runs build/bin/check-project with `arguments` (each quoted for the shell)
// in `dir` in a UTF-8 locale, with `environment` (NAME=value words) in
// front. Its output is caught outside `dir`.
CheckRun runCheck(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                  std::string_view environment = {});

bool hasLine(const CheckRun& run, std::string_view utf8Line);

}  // namespace check_testing
