// The answers of an interactive compile, kept beside the project in
// NAME.vastaukset so that `--again` compiles with them without a screen.
// One file per project, shared by compile-pascal, compile-basic and
// compile-html: they ask the same questions. The file is the same in every
// language of the screens: a run in English writes and reads these very
// Finnish keys and K/E values. Lines of code page 437 text, CR LF, in this
// order:
//
//   suurin=20               the highest place number typed
//   erotin=)                the separator line as typed (all after "=")
//   rullaus=E               scrolling: K or E
//   reunamerkki=*           the frame character
//   komentonapit=ABCDEFGHIJ the ten command keys
//   värit=K                 colours: K or E
//   rivi 1 = 7 0            with värit=K, one line per colour row 1-36:
//   ...                     foreground and background
//   rivi 36 = 7 0
#include "compilers/frontend/front_end.h"

#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "common/number_word.h"
#include "common/text_file.h"
#include "game/place_text.h"

namespace {

using AnswerLine = BoundedText<NameCapacity + 32>;

void writeKey(TextFile& file, std::string_view key, std::string_view value) {
    AnswerLine line;
    line.append(key);
    line.push('=');
    line.append(value);
    fileWriteLine(file, line.view());
}

// The value after "key=" of `line`; false when the line has another key.
bool takeValue(const AnswerLine& line, std::string_view key, std::string_view& value) {
    std::string_view text = line.view();
    if (text.size() <= key.size() || text.substr(0, key.size()) != key || text[key.size()] != '=') return false;
    value = text.substr(key.size() + 1);
    return true;
}

bool takeYesNo(std::string_view value, bool& answer) {
    if (value != "K" && value != "E") return false;
    answer = value == "K";
    return true;
}

// "rivi R = F B" for row `row`, F and B 0-31.
bool takeColourRow(std::string_view text, ColourRow row, LineColour& colour) {
    AnswerLine head;
    head.append("rivi ");
    head.append(decimalText(row).view());
    head.append(" = ");
    if (text.substr(0, head.length) != head.view()) return false;
    text.remove_prefix(head.length);
    std::size_t blank = text.find(' ');
    long foreground = 0;
    long background = 0;
    if (blank == std::string_view::npos || !plainDecimal(text.substr(0, blank), foreground) ||
        !plainDecimal(text.substr(blank + 1), background) || foreground < 0 || foreground > 31 || background < 0 ||
        background > 31)
        return false;
    colour = LineColour{static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background)};
    return true;
}

bool readAnswers(TextFile& file, DesktopCompile& compile) {
    GameSettings& settings = compile.settings;
    AnswerLine line;
    std::string_view value;
    long number = 0;
    fileReadLine(file, line);
    if (!takeValue(line, "suurin", value) || !plainDecimal(value, number)) return false;
    compile.highestNumber = typedPlaceLimit(number);
    fileReadLine(file, line);
    if (!takeValue(line, "erotin", value) || value.size() > settings.separator.capacity) return false;
    settings.separator.assign(value);
    fileReadLine(file, line);
    if (!takeValue(line, "rullaus", value) || !takeYesNo(value, settings.scrolling)) return false;
    fileReadLine(file, line);
    if (!takeValue(line, "reunamerkki", value) || value.size() != 1) return false;
    settings.frameChar = value[0];
    fileReadLine(file, line);
    if (!takeValue(line, "komentonapit", value) || value.size() != sizeof settings.commandKeys) return false;
    for (std::size_t i = 0; i < value.size(); ++i) settings.commandKeys[i] = value[i];
    fileReadLine(file, line);
    if (!takeValue(line, "värit"_cp, value) || !takeYesNo(value, settings.useColours)) return false;
    if (!settings.useColours) return true;
    for (ColourRow row = 1; row <= ColourRows; ++row) {
        fileReadLine(file, line);
        if (!takeColourRow(line.view(), row, settings.lineColours[row - 1])) return false;
    }
    return true;
}

// NAME.vastaukset beside the project's places.
NameText savedAnswersName(const Project& project) { return outputFileName(project, SavedAnswersExtension); }

}  // namespace

void saveAnswers(const DesktopCompile& compile) {
    const GameSettings& settings = compile.settings;
    static TextFile file;
    file = TextFile{};
    openReplaceReporting(file, savedAnswersName(compile.project).view());
    AnswerLine number;
    number.append(decimalText(compile.highestNumber).view());
    writeKey(file, "suurin", number.view());
    writeKey(file, "erotin", settings.separator.view());
    writeKey(file, "rullaus", settings.scrolling ? "K" : "E");
    writeKey(file, "reunamerkki", std::string_view(&settings.frameChar, 1));
    writeKey(file, "komentonapit", std::string_view(settings.commandKeys, sizeof settings.commandKeys));
    writeKey(file, "värit"_cp, settings.useColours ? "K" : "E");
    if (settings.useColours) {
        for (ColourRow row = 1; row <= ColourRows; ++row) {
            AnswerLine line;
            line.append("rivi ");
            line.append(decimalText(row).view());
            line.append(" = ");
            line.append(decimalText(settings.lineColours[row - 1].foreground).view());
            line.push(' ');
            line.append(decimalText(settings.lineColours[row - 1].background).view());
            fileWriteLine(file, line.view());
        }
    }
    // A compile goes on without them: the next one asks again.
    closeFile(file);
}

void takeSavedAnswers(DesktopCompile& compile, const Project& project) {
    compile.project = project;
    takeProjectName(compile.project);
    const NameText name = savedAnswersName(compile.project);
    static TextFile file;
    file = TextFile{};
    if (!openReadIfPresent(file, name.view())) {
        // TRANSLATORS: %1 is the file of the saved answers (NAME.vastaukset).
        writeFilledLine(TR("Ei tallennettuja vastauksia: %1 puuttuu; käännä kerran kysymysten kautta."),
                        {name.view()});
        endProgram(2);
    }
    bool read = readAnswers(file, compile);
    closeFile(file);
    if (!read) {
        // TRANSLATORS: %1 is the file of the saved answers (NAME.vastaukset).
        writeFilledLine(TR("Tallennettuja vastauksia ei voi lukea: %1 on rikki; käännä kerran kysymysten kautta."),
                        {name.view()});
        endProgram(2);
    }
}
