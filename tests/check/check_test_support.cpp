#include "tests/check/check_test_support.h"

#include <algorithm>

#include <sys/stat.h>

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
    TempDir streams;  // the output goes beside, so that `dir` holds only what the check writes
    std::filesystem::path program = binaryDir() / "check-project";
    if (!environment.empty()) {
        // The words in front may run the program as another user, who may
        // not reach the build: it runs as a copy in a folder anybody enters.
        chmod(streams.path.c_str(), 0755);
        std::filesystem::copy_file(program, streams.path / "check-project");
        program = streams.path / "check-project";
    }
    command += shellQuote(program);
    for (const std::string& argument : arguments) command += " " + shellQuote(argument);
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
