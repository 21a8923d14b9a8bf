#include "tests/check/check_test_support.h"

#include <algorithm>

#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

namespace check_testing {

using namespace testing_support;

std::string place(const std::vector<std::string>& description, const std::vector<Choice>& choices) {
    PlaceLines lines;
    for (const std::string& line : description) lines.description.push_back(cp437(line));
    for (const Choice& choice : choices) {
        lines.choices.push_back(cp437(choice.text));
        lines.targets.push_back(choice.target);
    }
    return placeFileBytes(lines);
}

void writeProject(const std::filesystem::path& dir, std::string_view prefix, const ProjectFiles& files) {
    for (const auto& [number, bytes] : files)
        writeBytes(dir / (std::string(prefix) + "." + std::to_string(number)), bytes);
}

CheckRun runCheck(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                  std::string_view environment) {
    // The report as a UTF-8 locale shows it, piped too.
    std::string command = "LC_ALL=C.UTF-8 ";
    if (!environment.empty()) command += std::string(environment) + " ";
    command += shellQuote(binaryDir() / "check-project");
    for (const std::string& argument : arguments) command += " " + shellQuote(argument);
    TempDir streams;  // the output goes beside, so that `dir` holds only what the check writes
    command += " > " + shellQuote(streams.path / "out") + " 2> " + shellQuote(streams.path / "err");
    CheckRun run;
    run.exitCode = runCommand(dir, command);
    run.output = readBytes(streams.path / "out");
    run.errors = readBytes(streams.path / "err");
    run.lines = splitCrlfLines(run.output);
    if (!run.lines.empty() && run.lines.back().empty()) run.lines.pop_back();
    return run;
}

bool hasLine(const CheckRun& run, std::string_view utf8Line) {
    return std::find(run.lines.begin(), run.lines.end(), utf8Line) != run.lines.end();
}

}  // namespace check_testing
