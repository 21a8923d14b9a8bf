#include "compilers/basic/basic_generator.h"

#include "common/messages.h"
#include "common/text_file.h"
#include "compilers/frontend/front_end.h"
#include "game/place_text.h"

namespace {

constexpr char DoubleQuote = '"';
constexpr int FrameLength = 80;
constexpr int NoEmptyChoice = 100;

// Adds one to a decimal number of digits alone, carrying from the last.
void stepDecimal(NumberText& number) {
    std::size_t i = number.length;
    while (i > 0 && number.chars[i - 1] == '9') number.chars[--i] = '0';
    if (i > 0) {
        ++number.chars[i - 1];
        return;
    }
    // All nines, now all zeros: one digit more.
    number.chars[0] = '1';
    number.push('0');
}

// A character that cannot stand between the double quotes of a literal:
// the quote itself ends it, and control characters (a line end above all)
// break the line or the statement.
bool needsCharCode(unsigned char c) { return c < 32 || c == 127 || c == DoubleQuote; }

// The end of the run of characters from `from` that can stand in a
// literal: the first that needs a code, or the end of the text.
std::size_t literalEnd(std::string_view text, std::size_t from) { return findControlOr(text, from, DoubleQuote, 127); }

void writeProgramLine(BasicProgram& program, const NameText& line) { fileWriteLine(program.file, line.view()); }

NameText startLine(BasicProgram& program) {
    NameText line;
    line.assign(lineNumber(program).view());
    return line;
}

// L + statement, for statements that hold no outside text.
void writeStatement(BasicProgram& program, std::string_view statement) {
    NameText line = startLine(program);
    line.append(statement);
    writeProgramLine(program, line);
}

// False when the text was cut to keep the line within 255 characters.
bool writePrint(BasicProgram& program, std::string_view text) {
    const NumberText number = lineNumber(program);
    constexpr std::string_view Print = " Print \"";
    if (number.length + Print.size() + text.size() + 1 <= NameText::capacity && literalEnd(text, 0) == text.size()) {
        // One literal that fits, the usual case: straight to the file.
        fileWrite(program.file, number.view());
        fileWrite(program.file, Print);
        fileWrite(program.file, text);
        fileWriteLine(program.file, "\"");
        return true;
    }
    NameText line;
    line.assign(number.view());
    line.append(" Print ");
    bool whole = appendBasicString(line, text);
    writeProgramLine(program, line);
    return whole;
}

// The classic interpreters refuse backgrounds above 15; the screen shows a
// background as its number modulo 8, and so does the colour editor.
long shownBackground(std::uint8_t background) { return background % 8; }

void writeColor(BasicProgram& program, long foreground, long background) {
    TextFile& file = program.file;
    fileWrite(file, lineNumber(program).view());
    fileWrite(file, " Color ");
    fileWrite(file, decimalText(foreground).view());
    fileWrite(file, ",");
    fileWriteLine(file, decimalText(background).view());
}

const LineColour& colourRow(const GameSettings& settings, ColourRow row) { return settings.lineColours[row - 1]; }

// The first line of the block of the target place: place 0 and the end
// line 999 are their own numbers.
long jumpTarget(const LineText& targetText) {
    long target = choiceTarget(targetText.view());
    if (target == BasicEndLine || target == 0) return target;
    return target * 100;
}

}  // namespace

NumberText lineNumber(BasicProgram& program) {
    if (++program.lineCounter > 0) stepDecimal(program.lineText);
    return program.lineText;
}

bool appendBasicString(NameText& line, std::string_view text) {
    if (text.empty()) {
        line.append("\"\"");
        return true;
    }
    std::size_t i = 0;
    bool first = true;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t end = i + 1;
        // Room left in the line for this piece, "+" included.
        const std::size_t room = NameText::capacity - line.length;
        if (needsCharCode(c)) {
            while (end < text.size() && static_cast<unsigned char>(text[end]) == c) ++end;
            BoundedText<32> piece;
            if (!first) piece.push('+');
            if (end - i == 1) {
                piece.append("CHR$(");
            } else {
                piece.append("STRING$(");
                piece.append(decimalText(static_cast<long>(end - i)).view());
                piece.push(',');
            }
            piece.append(decimalText(c).view());
            piece.push(')');
            if (piece.length > room) return false;
            line.append(piece.view());
        } else {
            end = literalEnd(text, end);
            // A literal keeps the characters that fit with its quotes (and
            // the "+" in front of it); with no room for one, it is left out.
            const std::size_t frame = (first ? 0 : 1) + 2;
            if (room < frame + 1) return false;
            std::size_t fitting = end - i < room - frame ? end - i : room - frame;
            if (!first) line.push('+');
            line.push(DoubleQuote);
            line.append(text.substr(i, fitting));
            line.push(DoubleQuote);
            if (fitting < end - i) return false;
        }
        first = false;
        i = end;
    }
    return true;
}

void openBasicProgram(BasicProgram& program, const Project& project) {
    openReplace(program.file, outputFileName(project, BasicExtension).view());
}

void writeBasicPlace(BasicProgram& program, const GameSettings& settings, CompileReport& report,
                     PlaceNumber number, const PlaceText& place) {
    const long blockStart = static_cast<long>(number) * 100;
    program.lineCounter = -1;
    program.lineText = decimalText(blockStart);

    if (settings.useColours && (!settings.scrolling || number == 0))
        writeColor(program, 0, shownBackground(colourRow(settings, 17).background));
    if (!settings.scrolling || (settings.useColours && number == 0)) writeStatement(program, " Cls");

    for (int i = 1; i <= DescriptionLines; ++i) {
        const LineText& text = place.description[i - 1];
        if (text.empty()) continue;
        if (settings.useColours)
            writeColor(program, colourRow(settings, i).foreground, shownBackground(colourRow(settings, i).background));
        if (!writePrint(program, text.view())) noteShortenedText(report, PlaceLine::Description, i);
    }
    writePrint(program, {});

    int firstEmptyChoice = NoEmptyChoice;
    for (int i = 1; i <= ChoiceSlots; ++i) {
        const LineText& choice = place.choices[i - 1];
        if (choice.empty()) {
            if (firstEmptyChoice == NoEmptyChoice) firstEmptyChoice = i;
            continue;
        }
        if (settings.useColours) writeColor(program, colourRow(settings, 16 + i).foreground, 0);
        NameText label;
        label.push(settings.commandKeys[i - 1]);
        label.append(settings.separator.view());
        label.push(' ');
        label.append(choice.view());
        if (!writePrint(program, label.view())) noteShortenedText(report, PlaceLine::Choice, i);
    }

    if (settings.scrolling) {
        writePrint(program, {});
        if (settings.useColours)
            writeColor(program, colourRow(settings, 16).foreground, shownBackground(colourRow(settings, 16).background));
        NameText frame;
        appendRepeated(frame, std::string_view(&settings.frameChar, 1), FrameLength);
        writePrint(program, frame.view());
        writePrint(program, {});
    }

    writeStatement(program, " Input A$");
    writePrint(program, {});
    writePrint(program, {});

    for (int i = 1; i < firstEmptyChoice && i <= ChoiceSlots; ++i) {
        NameText line = startLine(program);
        line.append(" if A$=");
        appendBasicString(line, std::string_view(&settings.commandKeys[i - 1], 1));
        line.append(" then goto ");
        line.append(decimalText(jumpTarget(place.targetTexts[i - 1])).view());
        writeProgramLine(program, line);
    }

    NameText back = startLine(program);
    back.append(" Goto ");
    back.append(decimalText(blockStart).view());
    writeProgramLine(program, back);

    long lastLine = blockStart + program.lineCounter;
    if (basicLineTooHigh(lastLine)) noteBasicLineOverflow(report, number, lastLine);
}

void closeBasicProgram(BasicProgram& program) {
    // Line 999 sorts before the blocks of places 10 and up, so it must stop
    // the program itself; a bare rem would run on into the next block.
    // The remark is the author's reading of the line, in the language of
    // the compile; a control character in it would break the line.
    NameText line;
    line.assign("999 end:rem ");
    // TRANSLATORS: the remark on the last line of the generated BASIC
    // program, where every choice that ends the game leads.
    for (char c : TRC("BASIC-ohjelman kommentti", "Loppu")) line.push(static_cast<unsigned char>(c) < 32 ? ' ' : c);
    writeProgramLine(program, line);
    closeFile(program.file);
}

void generateBasic(DesktopCompile& compile, BasicProgram& program) {
    // No place, no output file: an earlier one stays as it was.
    PlaceNumber number;
    PlaceText place;
    loadFirstPresentPlace(compile, BasicExtension, number, place);
    openBasicProgram(program, compile.project);
    do writeBasicPlace(program, compile.settings, compile.report, number, place);
    while (loadNextPresentPlace(compile, number, place));
    closeBasicProgram(program);
}
