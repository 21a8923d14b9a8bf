// The HTML generator on a project of a few place files of any bytes, with
// any name and any settings that the questionnaire and the colour editor
// can give: the compile runs as compile-html runs it after its screens (the
// scan, the page opened, each present place loaded and written, the page
// closed, the report).
//
// The page is whole UTF-8; its game data (the script element of id
// "tarinakone-data") is one strict JSON value up to the element's end
// tag; and no text of the game can end an element early or open a comment:
// "<script", "</script", "</style", "</title" and "<!--" stand in the page
// exactly as often as in the page of a game whose texts are all empty, and
// none of them stands in the data.
//
// Input: a name length byte (0-32: 0 keeps the name "P") and that many bytes
// of the name ("/" and NUL taken as "_"), settingsFromInput, then the place
// files (writePlacesFromInput, numbers 0-999).
#include <array>
#include <filesystem>
#include <string>

#include "common/console.h"
#include "common/text_file.h"
#include "compilers/frontend/front_end.h"
#include "compilers/html/compile_html.h"
#include "compilers/html/html_generator.h"
#include "compilers/report/compile_report.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzing;

namespace {

constexpr std::string_view DataId = "id=\"tarinakone-data\"";
constexpr std::array<std::string_view, 5> Markers = {"<script", "</script", "</style", "</title", "<!--"};

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Where `lowerNeedle` starts in `text` from `from` on, letters in any case.
std::size_t findAnyCase(std::string_view text, std::string_view lowerNeedle, std::size_t from = 0) {
    for (std::size_t i = from; i + lowerNeedle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < lowerNeedle.size() && lowerAscii(text[i + k]) == lowerNeedle[k]) ++k;
        if (k == lowerNeedle.size()) return i;
    }
    return std::string_view::npos;
}

std::size_t countAnyCase(std::string_view text, std::string_view lowerNeedle) {
    std::size_t count = 0;
    for (std::size_t at = findAnyCase(text, lowerNeedle); at != std::string_view::npos;
         at = findAnyCase(text, lowerNeedle, at + 1))
        ++count;
    return count;
}

using MarkerCounts = std::array<std::size_t, Markers.size()>;

MarkerCounts countMarkers(std::string_view page) {
    MarkerCounts counts{};
    for (std::size_t i = 0; i < Markers.size(); ++i) counts[i] = countAnyCase(page, Markers[i]);
    return counts;
}

// The run's records, as the program keeps them: in static storage.
DesktopCompile compile;
HtmlPage htmlPage;

// The page of `project`'s places as compile-html writes it; empty when
// there is no place.
std::string compilePage(const Project& project, int highest) {
    compile.project = project;
    compile.highestNumber = static_cast<std::int16_t>(highest);
    startScriptedConsole({}, ConsoleKind::Screen);
    try {
        generateHtmlPage(compile, htmlPage);
        reportDesktopCompile(compile, HtmlExtension);
    } catch (const ProgramEnd& end) {
        // A project without any place file: no page.
        if (end.exitCode == NoPlaceCode && highest < 0) return {};
        finding("the compile ended the program", scriptedOutput());
    }
    stopConsole();
    return readWholeFile(std::string(systemFileName(outputFileName(compile.project, HtmlExtension).view()).view()));
}

// The markers in the page of one place whose lines are all empty, under
// the initial settings: the page's own tags.
MarkerCounts ownMarkers() {
    emptyFuzzFolder();
    startDesktopCompile(compile, TargetLanguage::Html);
    writeWholeFile(std::string(placeFileName(fuzzProject(), 0).view()), "");
    MarkerCounts counts = countMarkers(compilePage(fuzzProject(), 0));
    require(counts[1] > 0, "the page of an empty place has no script element");
    return counts;
}

MarkerCounts pageMarkers;

// The JSON checker on texts whose verdict is known, so that a checker that
// takes everything cannot pass the data.
void checkJsonChecker() {
    for (std::string_view good : {"{}", " [1, -0.5e+3, \"a\\u00e4\\ud83d\\ude00\", true, false, null] ",
                                  "{\"a\":{\"b\":[]}}", "\"\xc3\xa4\xe2\x94\x80\""})
        require(!jsonFault(good), "the JSON checker refuses a good text", good);
    for (std::string_view bad : {"", "{", "[1,]", "{\"a\" 1}", "01", "1.", "+1", "\"a", "\"\x01\"", "\"\\x\"",
                                 "\"\\ud83d\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "[1] 2", "tru", "'a'"})
        require(jsonFault(bad).has_value(), "the JSON checker takes a broken text", bad);
}

// Any byte but "/" and NUL: the name stays one file name in the folder.
Project projectFromInput(InputReader& input) {
    std::size_t length = input.byte() % 33;
    if (length == 0) return fuzzProject();
    Project project;
    project.assign(fuzzFolder());
    project.push('/');
    for (char c : input.bytes(length)) project.push(c == '/' || c == '\0' ? '_' : c);
    return project;
}

void checkUtf8(std::string_view page) {
    for (std::size_t i = 0; i < page.size();) {
        auto lead = static_cast<unsigned char>(page[i]);
        std::size_t count = 9;
        if (lead < 0x80) count = 0;
        else if (lead >= 0xC2 && lead <= 0xDF) count = 1;
        else if (lead >= 0xE0 && lead <= 0xEF) count = 2;
        else if (lead >= 0xF0 && lead <= 0xF4) count = 3;
        require(count < 9, "a byte of the page that starts no UTF-8 character", page.substr(i, 8));
        for (std::size_t k = 1; k <= count; ++k) {
            require(i + k < page.size(), "a UTF-8 character cut at the end of the page", page.substr(i));
            auto next = static_cast<unsigned char>(page[i + k]);
            require(next >= 0x80 && next <= 0xBF, "a UTF-8 character of the page cut short", page.substr(i, 8));
        }
        i += count + 1;
    }
}

// The place files "P.n" under the name: name + ".n", as the kit names
// them for the file system (code page 437 as UTF-8).
void renamePlaces(const Project& project) {
    std::string suffixes[4];
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fuzzFolder())) {
        std::string file = entry.path().filename().string();
        if (file.starts_with("P.") && count < 4) suffixes[count++] = file.substr(1);
    }
    for (int i = 0; i < count; ++i)
        std::filesystem::rename(fuzzFolder() + "/P" + suffixes[i],
                                std::string(systemFileName(std::string(project.view()) + suffixes[i]).view()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    checkJsonChecker();
    pageMarkers = ownMarkers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input{data, size};
    startDesktopCompile(compile, TargetLanguage::Html);
    Project project = projectFromInput(input);
    settingsFromInput(input, TargetLanguage::Html, compile.settings);
    emptyFuzzFolder();
    int highest = writePlacesFromInput(input, 4, PresentPlaceCount);
    if (project.view() != fuzzProject().view()) renamePlaces(project);

    std::string html = compilePage(project, highest);
    if (html.empty() && highest < 0) return 0;
    require(!html.empty(), "an empty page");
    checkUtf8(html);

    std::size_t id = html.find(DataId);
    require(id != std::string::npos, "no game data in the page", html.substr(0, 2000));
    require(html.find(DataId, id + 1) == std::string::npos, "the game data twice in the page");
    std::size_t tagEnd = html.find('>', id);
    require(tagEnd != std::string::npos, "the data's script tag left open");
    std::size_t dataEnd = findAnyCase(html, "</script", tagEnd);
    require(dataEnd != std::string::npos, "the data's script element never ends");
    std::string_view json = std::string_view(html).substr(tagEnd + 1, dataEnd - tagEnd - 1);
    if (std::optional<std::size_t> fault = jsonFault(json))
        finding("the game data is no JSON", json.substr(*fault > 60 ? *fault - 60 : 0, 120));
    for (std::string_view marker : Markers)
        require(findAnyCase(json, marker) == std::string_view::npos, "a tag or comment in the game data", json);

    MarkerCounts counts = countMarkers(html);
    for (std::size_t i = 0; i < Markers.size(); ++i)
        require(counts[i] == pageMarkers[i], "a text of the game ends an element or opens a comment", Markers[i]);
    return 0;
}
