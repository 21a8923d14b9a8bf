#include "tests/compilers/pascal/pascal_fixtures.h"

#include <cstdlib>

#include "compilers/pascal/pascal_generator.h"
#include "tests/support/tmux_session.h"

namespace pascal_fixtures {

using namespace testing_support;

PlaceText makePlace(std::initializer_list<std::string_view> description,
                    std::initializer_list<ChoiceSpec> choices) {
    PlaceText place;
    int i = 0;
    for (std::string_view line : description) place.description[i++].assign(cp437(line));
    i = 0;
    for (const ChoiceSpec& choice : choices) {
        place.choices[i].assign(cp437(choice.text));
        place.targetTexts[i].assign(choice.target);
        ++i;
    }
    for (; i < ChoiceSlots; ++i) place.targetTexts[i].assign("0");
    return place;
}

std::string placeFileBytes(std::initializer_list<std::string_view> description,
                           std::initializer_list<ChoiceSpec> choices) {
    std::vector<std::string> lines;
    for (std::string_view line : description) lines.push_back(cp437(line));
    lines.resize(DescriptionLines);
    std::vector<std::string> targets;
    for (const ChoiceSpec& choice : choices) {
        lines.push_back(cp437(choice.text));
        targets.emplace_back(choice.target);
    }
    lines.resize(DescriptionLines + ChoiceSlots);
    targets.resize(ChoiceSlots, "0");
    lines.insert(lines.end(), targets.begin(), targets.end());
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

GameSettings luolaSettings() {
    GameSettings settings = initialGameSettings();
    settings.separator.assign(")");
    settings.scrolling = false;
    for (int i = 0; i < 10; ++i) settings.commandKeys[i] = static_cast<char>('A' + i);
    settings.useColours = false;
    return settings;
}

GameSettings luolaColourSettings() {
    GameSettings settings = luolaSettings();
    settings.scrolling = true;
    settings.frameChar = '=';
    settings.useColours = true;
    for (LineColour& row : settings.lineColours) row = LineColour{7, 0};
    settings.lineColours[1 - 1] = LineColour{14, 1};
    settings.lineColours[16 - 1] = LineColour{15, 1};
    settings.lineColours[17 - 1] = LineColour{12, 1};
    settings.lineColours[27 - 1].foreground = 11;
    return settings;
}

std::vector<NumberedPlace> luolaPlaces() {
    return {
        {0, makePlace({"Olet luolan suulla.", " ", "Sisältä kuuluu ääniä."},
                      {{"Mene sisään.", "1"}, {"Lähde kotiin.", "999"}})},
        {1, makePlace({"Luolassa on pimeää."}, {{"Palaa ulos.", "0"}})},
    };
}

void writeLuolaFiles(const std::filesystem::path& dir) {
    writeBytes(dir / "LUOLA.0", placeFileBytes({"Olet luolan suulla.", " ", "Sisältä kuuluu ääniä."},
                                               {{"Mene sisään.", "1"}, {"Lähde kotiin.", "999"}}));
    writeBytes(dir / "LUOLA.1", placeFileBytes({"Luolassa on pimeää."}, {{"Palaa ulos.", "0"}}));
}

std::string generate(const TempDir& dir, std::string_view project, const std::vector<NumberedPlace>& places) {
    CurrentDirectory inside(dir.path);
    for (bool& present : presentPlaces) present = false;
    for (const NumberedPlace& p : places) presentPlaces[p.number] = true;
    openPascalProgram(makeText<NameCapacity>(project));
    for (const NumberedPlace& p : places) writePascalPlace(p.number, p.place);
    closePascalProgram();
    return readBytes(dir.path / (std::string(project) + ".pas"));
}

std::vector<std::string> crlfSplit(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) return {};
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string golden(std::string_view name) {
    return readBytes(std::filesystem::path(PASCAL_GOLDEN_DIR) / std::string(name));
}

FpcResult compileWithFpc(const std::filesystem::path& source) {
    std::filesystem::path dir = source.parent_path();
    std::filesystem::path program = source;
    program.replace_extension();
    std::filesystem::path log = dir / "fpc.log";
    const std::string command = "cd " + shellQuote(dir) + " && fpc -Mtp " + shellQuote(std::string_view("-o" + program.string())) + " " +
                          shellQuote(source.filename()) + " >" + shellQuote(log) + " 2>&1";
    int status = std::system(command.c_str());
    std::string text = std::filesystem::exists(log) ? readBytes(log) : std::string();
    return FpcResult{status == 0 && std::filesystem::exists(program), text, program};
}

}  // namespace pascal_fixtures
