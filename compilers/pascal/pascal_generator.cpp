#include "compilers/pascal/pascal_generator.h"

#include <algorithm>

#include "common/cp437.h"
#include "common/messages.h"
#include "common/text_file.h"
#include "compilers/frontend/front_end.h"
#include "game/game_rules.h"
#include "game/place_text.h"

namespace {

// The heading's identifier goes between "program " and ";" on a line of 255.
constexpr std::size_t ProgramNameLimit = NameCapacity - 9;

// A line of the program, cut to the 255 characters of a Pascal line.
void writeOut(TextFile& file, std::string_view text) { fileWriteLine(file, text.substr(0, NameCapacity)); }
void writeOut(TextFile& file, const NameText& line) { fileWriteLine(file, line.view()); }

void appendNumber(NameText& line, int value) { line.append(formatPlaceNumber(value).view()); }

int foreground(const GameSettings& settings, ColourRow row) { return settings.lineColours[row - 1].foreground; }
int background(const GameSettings& settings, ColourRow row) { return settings.lineColours[row - 1].background; }

// "textcolor(n);" or "textbackground(n);" on a line of its own.
void writeColourCall(TextFile& file, std::string_view call, int colour) {
    fileWrite(file, call);
    fileWrite(file, "(");
    fileWrite(file, formatPlaceNumber(colour).view());
    fileWriteLine(file, ");");
}

void writeTextColor(TextFile& file, int colour) { writeColourCall(file, "textcolor", colour); }
void writeTextBackground(TextFile& file, int colour) { writeColourCall(file, "textbackground", colour); }

// before + "(*" + text + "*)": a comment of the program, whatever
// the words of its language hold. A "*)" would end the comment early, a
// brace would end the Free Pascal block that Turbo Pascal skips, and a
// control character would break the line: they become blanks. A text too
// long for the line is cut ahead of the comment's end.
// `mark` stands inside both ends, as the "!" of "(*!Voit lisätä...!*)".
NameText pascalComment(std::string_view before, std::string_view text, std::string_view mark = {}) {
    NameText line;
    line.assign(before);
    line.append("(*");
    line.append(mark);
    const std::size_t start = line.length;
    const std::size_t room = NameText::capacity - start - mark.size() - 2;
    if (text.size() > room) text = text.substr(0, room);
    for (char c : text) {
        bool endsComment = c == ')' && line.length > start && line.chars[line.length - 1] == '*';
        line.push(static_cast<unsigned char>(c) < 32 || c == '{' || c == '}' || endsComment ? ' ' : c);
    }
    line.append(mark);
    line.append("*)");
    return line;
}

// Appends a text that is not plain: literals between the control strings.
void appendMixedPascalString(NameText& line, std::string_view text) {
    bool quoted = false;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32) {
            if (quoted) line.push('\'');
            quoted = false;
            line.push('#');
            appendNumber(line, byte);
            continue;
        }
        if (!quoted) line.push('\'');
        quoted = true;
        line.push(c);
        if (c == '\'') line.push('\'');
    }
    if (quoted) line.push('\'');
}

// call + "(" + text as a Pascal string + ");". A text whose string would
// not fit in the line of 255 characters is cut ahead of the first character
// that would not fit whole (an apostrophe doubled, a control string), so
// that its string closes and the line stays a statement; false then.
bool writeStringCall(TextFile& file, std::string_view call, std::string_view text) {
    const bool plain = isPlainPascalText(text);
    const std::size_t fitting = pascalStringKept(call, text, plain);
    if (plain) {
        // The usual case, one literal: straight to the file.
        fileWrite(file, call);
        fileWrite(file, "('");
        fileWrite(file, text.substr(0, fitting));
        fileWriteLine(file, "');");
        return fitting == text.size();
    }
    NameText line;
    line.assign(call);
    line.push('(');
    appendPascalString(line, text.substr(0, fitting));
    line.append(");");
    writeOut(file, line);
    return fitting == text.size();
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Reserved words of Turbo Pascal and of Free Pascal's TP mode.
constexpr std::string_view ReservedWords[] = {
    "and", "array", "asm", "begin", "bitpacked", "case", "const", "constructor",
    "destructor", "div", "do", "downto", "else", "end", "exports", "file", "for",
    "function", "goto", "if", "implementation", "in", "inherited", "inline",
    "interface", "label", "library", "mod", "nil", "not", "object", "of", "or",
    "otherwise", "packed", "procedure", "program", "record", "repeat",
    "resourcestring", "set", "shl", "shr", "string", "then", "threadvar", "to",
    "type", "unit", "until", "uses", "var", "while", "with", "xor",
};

// Names that the generated program declares or uses: the program's name
// would hide them.
constexpr std::string_view ProgramWords[] = {
    "nappi", "paikka", "crt", "system", "char", "integer", "readkey", "upcase",
    "write", "writeln", "textcolor", "textbackground", "clrscr",
    // and the Free Pascal block
    "fpcmerkki", "fpcsarake", "word", "length", "ord", "chr", "stdout", "flush",
    "inc", "dec", "halt", "longint",
};

// "p" and the decimal number of a place 0-999, as in "procedure P12;".
bool isProcedureName(std::string_view lower) {
    if (lower.size() < 2 || lower.size() > 4 || lower[0] != 'p') return false;
    if (lower[1] == '0' && lower.size() > 2) return false;
    for (char c : lower.substr(1))
        if (!isDigit(c)) return false;
    return true;
}

bool clashes(const NameText& name) {
    NameText lower;
    for (char c : name.view()) lower.push(lowerCase(c));
    for (std::string_view word : ReservedWords)
        if (lower.view() == word) return true;
    for (std::string_view word : ProgramWords)
        if (lower.view() == word) return true;
    return isProcedureName(lower.view());
}

// Letters of code page 437 128-165 without their accents; '_' where there
// is no plain letter.
constexpr std::string_view PlainLetters = "CueaaaaceeeiiiAAE__ooouuyOU_____aiounN";

char identifierChar(char c) {
    if (isLetter(c) || isDigit(c)) return c;
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 128 && byte - 128u < PlainLetters.size()) return PlainLetters[byte - 128u];
    return '_';
}

// Free Pascal on Unix writes the texts through its own write, writeln and
// clrscr: code page 437 goes to the terminal as UTF-8, control characters
// other than BEL, BS, LF and CR show as the PC's glyphs, and the cursor
// wraps after column 80 as on the PC, whatever the terminal's width. Its
// readkey takes a key typed as UTF-8 as its code page 437 character ("?"
// when there is none). Crt leaves the terminal raw, so Ctrl-C reaches
// readkey as #3: the game ends with exit code 255 and Crt restores the
// terminal on the way out. Turbo Pascal skips the block; no brace stands
// inside it.
constexpr std::string_view FreePascalHead[] = {
    "{$IFDEF FPC}",
    "{$IFDEF UNIX}",
};
constexpr std::string_view FreePascalTable = "const fpcMerkki:array[0..255] of word=(";

constexpr std::string_view FreePascalTail[] = {
    "var fpcSarake:integer;",
    "procedure write(s:string);",
    "var i:integer;m:word;",
    "begin",
    "for i:=1 to length(s) do",
    "begin",
    "m:=fpcMerkki[ord(s[i])];",
    "case s[i] of",
    "#7,#10:system.write(stdout,s[i]);",
    "#8:if fpcSarake>0 then",
    "begin system.write(stdout,#8);dec(fpcSarake) end;",
    "#13:begin system.write(stdout,#13);fpcSarake:=0 end;",
    "else",
    "begin",
    "if m<128 then system.write(stdout,chr(m))",
    "else if m<2048 then",
    "system.write(stdout,chr(192+m shr 6),chr(128+m and 63))",
    "else system.write(stdout,chr(224+m shr 12),chr(128+m shr 6 and 63),",
    "chr(128+m and 63));",
    "inc(fpcSarake);",
    "if fpcSarake=80 then",
    "begin system.write(stdout,#13#10);fpcSarake:=0 end",
    "end",
    "end",
    "end;",
    "flush(stdout)",
    "end;",
    "procedure writeln(s:string);",
    "begin write(s);write(#13#10) end;",
    "procedure clrscr;",
    "begin crt.clrscr;fpcSarake:=0 end;",
    "function readkey:char;",
    "var c:char;i,n:integer;m:longint;",
    "begin",
    "c:=crt.readkey;",
    "if c=#3 then halt(255);",
    "if c>=#192 then",
    "begin",
    "n:=1;if c>=#224 then inc(n);if c>=#240 then inc(n);",
    "m:=ord(c) and (63 shr n);",
    "for i:=1 to n do m:=m*64+ord(crt.readkey) and 63;",
    "c:='?';",
    "for i:=127 to 255 do if fpcMerkki[i]=m then c:=chr(i)",
    "end;",
    "readkey:=c",
    "end;",
    "{$ENDIF}",
    "{$ENDIF}",
};

void writeFreePascalBlock(TextFile& file) {
    for (std::string_view line : FreePascalHead) writeOut(file, line);
    // TRANSLATORS: a comment of the generated Pascal program.
    writeOut(file, pascalComment("", TR("Free Pascal: tekstit UTF-8:na, Ctrl-C lopettaa pelin")));
    writeOut(file, FreePascalTable);
    // The Unicode code point of every code page 437 byte, a line at a time.
    NameText line;
    for (int byte = 0; byte < 256; ++byte) {
        NumberText number = formatPlaceNumber(static_cast<int>(Cp437ToUnicode[byte]));
        if (line.length + number.length + 2 > 78) {
            writeOut(file, line);
            line.clear();
        }
        line.append(number.view());
        line.append(byte < 255 ? "," : ");");
    }
    writeOut(file, line);
    for (std::string_view text : FreePascalTail) writeOut(file, text);
}

}  // namespace

void appendPascalString(NameText& line, std::string_view text) {
    if (!isPlainPascalText(text)) {
        appendMixedPascalString(line, text);
        return;
    }
    // One literal, the usual case.
    line.push('\'');
    line.append(text);
    line.push('\'');
}

NameText pascalProgramName(const Project& project) {
    std::string_view name = project.view();
    std::size_t start = name.find_last_of("/\\:");
    std::string_view last = start == std::string_view::npos ? name : name.substr(start + 1);

    NameText identifier;
    if (last.empty()) identifier.assign("peli");
    else if (isDigit(last[0])) identifier.push('_');
    for (char c : last) identifier.push(identifierChar(c));
    identifier.cut(ProgramNameLimit);
    if (clashes(identifier)) identifier.push('_');
    return identifier;
}

void openPascalProgram(PascalProgram& program, const Project& project) {
    TextFile& file = program.file;
    for (bool& followed : program.followedTargets) followed = false;
    openReplace(file, outputFileName(project, PascalExtension).view());

    NameText heading;
    heading.assign("program ");
    heading.append(pascalProgramName(project).view());
    heading.push(';');
    writeOut(file, heading);
    writeOut(file, "uses crt;");
    writeOut(file, "var");
    writeOut(file, "nappi:char;");
    writeOut(file, "paikka:integer;");
    writeOut(file, "label 1,2;");
    writeFreePascalBlock(file);
}

void writePascalPlace(PascalProgram& program, const GameSettings& settings, CompileReport& report,
                      PlaceNumber number, const PlaceText& place) {
    TextFile& file = program.file;

    NameText line;
    line.assign("procedure P");
    appendNumber(line, number);
    line.push(';');
    writeOut(file, line);
    writeOut(file, " begin");
    if (settings.useColours) writeTextBackground(file, background(settings, 17));
    if (!settings.scrolling) writeOut(file, "ClrScr;");
    // TRANSLATORS: a comment of the generated Pascal program, where its
    // author may add a picture or music to a place.
    writeOut(file, pascalComment("", TR("Voit lisätä tähän Kuvan ja/tai musiikkikappaleen"), "!"));

    for (int i = 1; i <= DescriptionLines; ++i) {
        const LineText& text = place.description[i - 1];
        if (text.empty()) continue;
        if (settings.useColours) {
            fileWrite(file, "textcolor(");
            fileWrite(file, formatPlaceNumber(foreground(settings, i)).view());
            fileWrite(file, ");textbackground(");
            fileWrite(file, formatPlaceNumber(background(settings, i)).view());
            fileWriteLine(file, ");");
        }
        if (!writeStringCall(file, "writeln", text.view())) noteShortenedText(report, PlaceLine::Description, i);
    }
    writeOut(file, "writeln(' ');");

    for (int i = 1; i <= ChoiceSlots; ++i) {
        const LineText& choice = place.choices[i - 1];
        if (choice.empty()) continue;
        writeOut(file, "WRITELN(' '); ");
        if (settings.useColours) writeTextColor(file, foreground(settings, 16 + i));
        NameText label;
        label.push(settings.commandKeys[i - 1]);
        label.append(settings.separator.view());
        bool whole = writeStringCall(file, "write", label.view());
        if (settings.useColours) writeTextColor(file, foreground(settings, 26 + i));
        NameText shown;
        shown.assign("  ");
        shown.append(choice.view());
        whole = writeStringCall(file, "write", shown.view()) && whole;
        if (!whole) noteShortenedText(report, PlaceLine::Choice, i);
    }

    writeOut(file, "nappi:=readkey;");
    writeOut(file, "nappi:=upcase(nappi);");
    for (int i = 1; i <= ChoiceSlots && !place.choices[i - 1].empty(); ++i) {
        char key = static_cast<char>(upperCaseLetter(static_cast<unsigned char>(settings.commandKeys[i - 1])));
        line.assign("if nappi=");
        appendPascalString(line, std::string_view(&key, 1));
        line.append(" then");
        writeOut(file, line);
        // The target as a number: a hand-made line such as "0;halt" is no
        // code, no number reads as 0, and one outside 0-999 leads to the end.
        const PlaceNumber target = choiceTarget(place.targetTexts[i - 1].view());
        program.followedTargets[target] = true;
        line.assign(" paikka:=");
        appendNumber(line, target);
        line.push(';');
        writeOut(file, line);
    }

    if (settings.scrolling) {
        writeOut(file, "writeln('');");
        writeTextColor(file, foreground(settings, 16));
        writeTextBackground(file, background(settings, 16));
        BoundedText<80> frame;
        appendRepeated(frame, std::string_view(&settings.frameChar, 1), 80);
        writeStringCall(file, "writeln", frame.view());
        writeOut(file, "writeln('');");
    }
    // TRANSLATORS: the comment after the end of a place's procedure in the
    // generated Pascal program ("end of the procedure").
    writeOut(file, pascalComment("end;", TRC("Pascal-ohjelman kommentti", "proseduurin")));
}

namespace {

// The line of the main program that ends the game at place `n`, which is
// not in it: "begin writeln('');writeln('...');goto 2 end;" with the words
// of the language, cut where the line would pass 255 characters.
void writeMissingPlaceEnd(TextFile& file, PlaceNumber n) {
    constexpr std::string_view Start = "begin writeln('');";
    constexpr std::string_view End = ";goto 2 end;";
    // TRANSLATORS: shown when a choice leads to place %1, which the game
    // does not have, and the game ends (the Pascal game and the web page).
    NameText text = filledIn(TR("Peli ei pääse jatkumaan: paikkaa %1 ei ole pelissä."), {formatPlaceNumber(n).view()});
    // pascalStringKept measures "call(" + string + ");": the start and the
    // rest of the end stand on the line as a longer call would.
    BoundedText<Start.size() + End.size() + 8> around;
    around.append(Start);
    around.append("writeln");
    appendRepeated(around, " ", static_cast<int>(End.size() - 1));
    text.cut(pascalStringKept(around.view(), text.view()));
    NameText line;
    line.assign(Start);
    line.append("writeln(");
    appendPascalString(line, text.view());
    line.push(')');
    line.append(End);
    writeOut(file, line);
}

}  // namespace

void closePascalProgram(PascalProgram& program, const PresentPlaceFlags& present) {
    TextFile& file = program.file;
    // TRANSLATORS: comments of the generated Pascal program.
    writeOut(file, pascalComment("begin ", TRC("Pascal-ohjelman kommentti", "Pääohjelma")));
    writeOut(file, pascalComment(" ", TR("Voit lisätä tähän alkuvalikon"), "!"));
    writeOut(file, "1:");
    NameText line;
    for (int n = 0; n < PresentPlaceCount; ++n) {
        if (!present[n]) continue;
        line.assign("if paikka=");
        appendNumber(line, n);
        line.append(" then");
        writeOut(file, line);
        line.assign(" P");
        appendNumber(line, n);
        line.push(';');
        writeOut(file, line);
    }
    // A place that is not in the game has no procedure: rather than call
    // none for ever, the game says so on a line of its own and ends.
    for (int n = 0; n < PresentPlaceCount; ++n) {
        if (!program.followedTargets[n] || !leadsNowhere(static_cast<PlaceNumber>(n), present)) continue;
        line.assign("if paikka=");
        appendNumber(line, n);
        line.append(" then");
        writeOut(file, line);
        writeMissingPlaceEnd(file, static_cast<PlaceNumber>(n));
    }
    writeOut(file, "if paikka=999 then");
    writeOut(file, "goto 2;");
    writeOut(file, "goto 1;");
    writeOut(file, "2:");
    writeOut(file, "end. ");
    closeFile(file);
}
