// A desktop generator (Pascal or BASIC, by DESKTOP_LANGUAGE) on a project
// of a few place files of any bytes, with any settings that the
// questionnaire and the colour editor can give: the compile's record is
// filled from the input, and the compile runs as the program runs it after
// its screens (the scan, the output file, each present place loaded and
// written, the end, the report).
//
// Every line of the program is at most 255 characters and a statement;
// every literal is closed and holds no raw control byte and no quote that
// ends it early; every jump leads to a place 0-999 or the end. In Pascal,
// every jump leads to a procedure, the end, or a place that the main
// program ends at with the words of a place not in the game, and only
// those places have such an ending.
//
// Input: settingsFromInput, then the place files (writePlacesFromInput,
// numbers 0-999).
#include <string>

#include "common/console.h"
#include "compilers/basic/basic_generator.h"
#include "compilers/frontend/front_end.h"
#include "compilers/pascal/compile_pascal.h"
#include "compilers/pascal/pascal_generator.h"
#include "compilers/report/compile_report.h"
#include "tests/fuzz/fuzz_support.h"

using namespace fuzzing;

namespace {

constexpr std::size_t LineLimit = 255;

// The decimal number between `prefix` at the start and `end` at the end
// of `line`, or -1.
long numberAfter(std::string_view line, std::string_view prefix, std::string_view end) {
    if (!line.starts_with(prefix)) return -1;
    std::string_view rest = line.substr(prefix.size());
    if (!rest.ends_with(end)) return -1;
    rest.remove_suffix(end.size());
    if (!isDecimalText(rest) || rest.size() > 6) return -1;
    return std::stol(std::string(rest));
}

// The places of a Pascal program: its procedures, the targets of its
// jumps, and those that the main program ends at as not in the game.
struct PascalPlaces {
    bool procedure[PresentPlaceCount] = {};
    bool target[PresentPlaceCount] = {};
    bool ended[PresentPlaceCount] = {};
    long tested = -1;  // the place of an "if paikka=" line just before
};

PascalPlaces pascalPlaces;

// The ending line of a place not in the game, in code page 437.
std::string endingLine(long place) {
    return "begin writeln('');writeln('Peli ei p\x84\x84se jatkumaan: paikkaa " + std::to_string(place) +
           " ei ole peliss\x84.');goto 2 end;";
}

// `directiveDepth`: the compiler directives {$IFDEF ...} open around the
// line. The Free Pascal block between them is the generator's own fixed
// text, laid out over lines as a program is; everything else is one
// statement per line.
void checkPascalLine(std::string_view line, int& directiveDepth, PascalPlaces& places) {
    require(line.size() <= LineLimit, "a Pascal line over 255 characters", line);
    // Literals: an apostrophe opens one, a doubled apostrophe inside stands
    // for one, a single one closes it.
    bool inside = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        auto c = static_cast<unsigned char>(line[i]);
        if (!inside) {
            if (c == '\'') inside = true;
            continue;
        }
        if (c == '\'') {
            if (i + 1 < line.size() && line[i + 1] == '\'') ++i;
            else inside = false;
            continue;
        }
        require(c >= 32, "a raw control byte inside a Pascal literal", line);
    }
    require(!inside, "a Pascal literal left open", line);

    if (line.starts_with("{$IFDEF ")) ++directiveDepth;
    if (line == "{$ENDIF}") {
        require(directiveDepth > 0, "a Pascal {$ENDIF} without its {$IFDEF}", line);
        --directiveDepth;
        return;
    }
    if (directiveDepth > 0) return;
    std::string_view statement = line;
    while (statement.ends_with(' ')) statement.remove_suffix(1);
    require(statement.ends_with(';') || statement.ends_with(" then") || statement.ends_with("*)") ||
                statement == "var" || statement == " begin" || statement == "1:" || statement == "2:" ||
                statement == "end.",
            "a Pascal line that is no whole statement", line);

    const long tested = places.tested;
    places.tested = -1;
    if (line.starts_with("procedure P")) {
        long place = numberAfter(line, "procedure P", ";");
        require(place >= 0 && place <= EndPlace, "a Pascal procedure outside places 0-999", line);
        places.procedure[place] = true;
    }
    if (line.starts_with(" paikka:=")) {
        long target = numberAfter(line, " paikka:=", ";");
        require(target >= 0 && target <= EndPlace, "a Pascal jump outside places 0-999", line);
        places.target[target] = true;
    }
    if (line.starts_with("if paikka=")) {
        long place = numberAfter(line, "if paikka=", " then");
        require(place >= 0 && place <= EndPlace, "a Pascal place test outside places 0-999", line);
        places.tested = place;
    }
    if (line.starts_with("begin writeln('');")) {
        require(tested >= 0 && line == endingLine(tested), "a Pascal ending that is not of the place tested", line);
        places.ended[tested] = true;
    }
}

// Every jump leads somewhere: no main loop that calls no procedure for ever.
void checkPascalPlaces(const PascalPlaces& places) {
    for (int n = 0; n < PresentPlaceCount; ++n) {
        const std::string place = std::to_string(n);
        if (places.target[n] && n != EndPlace && !places.procedure[n])
            require(places.ended[n], "a Pascal jump to a place with neither procedure nor ending", place);
        if (places.ended[n])
            require(places.target[n] && !places.procedure[n], "a Pascal ending of a place that needs none", place);
    }
}

void checkBasicLine(std::string_view line, long& lastNumber) {
    require(line.size() <= LineLimit, "a BASIC line over 255 characters", line);
    std::size_t blank = line.find(' ');
    require(blank != std::string_view::npos && isDecimalText(line.substr(0, blank)), "a BASIC line without its number", line);
    long number = std::stol(std::string(line.substr(0, blank)));
    if (line == "999 end:rem Loppu") {
        lastNumber = 1000000;  // the end line stands last
    } else {
        require(number > lastNumber, "BASIC line numbers out of order", line);
        lastNumber = number;
    }

    // Literals: a double quote opens one and the next closes it.
    bool inside = false;
    for (char ch : line) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '"') inside = !inside;
        else if (inside) require(c >= 32 && c != 127, "a raw control byte inside a BASIC literal", line);
    }
    require(!inside, "a BASIC literal left open", line);

    std::string_view statement = line.substr(blank);
    if (statement.starts_with(" if ")) {
        std::size_t at = statement.rfind(" then goto ");
        long jump = at == std::string_view::npos ? -1 : numberAfter(statement.substr(at), " then goto ", "");
        bool toPlace = jump == 0 || jump == EndPlace || (jump > 0 && jump % 100 == 0 && jump / 100 <= HighestPlace);
        require(toPlace, "a BASIC jump outside places 0-999", line);
    }
    if (statement.starts_with(" Goto ")) {
        long back = numberAfter(statement, " Goto ", "");
        require(back >= 0 && back % 100 == 0 && back / 100 <= EndPlace && back == number / 100 * 100,
                "a BASIC block that does not go back to its own first line", line);
    }
}

// The run's records, as the programs keep them: in static storage.
DesktopCompile compile;
PascalProgram pascalProgram;
BasicProgram basicProgram;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader input{data, size};
    startDesktopCompile(compile, DESKTOP_LANGUAGE);
    settingsFromInput(input, DESKTOP_LANGUAGE, compile.settings);
    emptyFuzzFolder();
    int highest = writePlacesFromInput(input, 4, PresentPlaceCount);

    compile.project = fuzzProject();
    compile.highestNumber = static_cast<std::int16_t>(highest);
    startScriptedConsole({}, ConsoleKind::Screen);
    constexpr std::string_view extension = DESKTOP_LANGUAGE == TargetLanguage::Pascal ? PascalExtension : BasicExtension;
    try {
        if constexpr (DESKTOP_LANGUAGE == TargetLanguage::Pascal) generatePascal(compile, pascalProgram);
        else generateBasic(compile, basicProgram);
        reportDesktopCompile(compile, extension);
    } catch (const ProgramEnd& end) {
        // A project without any place file: no output file.
        if (end.exitCode == NoPlaceCode && highest < 0) return 0;
        finding("the compile ended the program", scriptedOutput());
    }
    stopConsole();

    std::string program = readWholeFile(std::string(outputFileName(compile.project, extension).view()));
    long lastNumber = -1;
    int directiveDepth = 0;
    pascalPlaces = PascalPlaces{};
    forEachCrlfLine(program, [&](std::string_view line) {
        if (DESKTOP_LANGUAGE == TargetLanguage::Pascal) checkPascalLine(line, directiveDepth, pascalPlaces);
        else checkBasicLine(line, lastNumber);
    });
    require(directiveDepth == 0, "a Pascal {$IFDEF} left open", program);
    if (DESKTOP_LANGUAGE == TargetLanguage::Pascal) checkPascalPlaces(pascalPlaces);
    return 0;
}
