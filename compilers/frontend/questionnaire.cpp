// The settings questionnaire and the line colour editor of the desktop
// compilers.
#include "common/console.h"
#include "common/cp437.h"
#include "compilers/frontend/front_end.h"

namespace {

void drawQuestionnaireFrame() {
    NameText row;
    row.assign("╔"_cp);
    appendRepeated(row, "═"_cp, 77);
    row.append("╗"_cp);
    writeLine(row.view());
    row.assign("║"_cp);
    appendRepeated(row, " ", 77);
    row.append("║"_cp);
    for (int line = 2; line <= 23; ++line) writeLine(row.view());
    row.assign("╚"_cp);
    appendRepeated(row, "═"_cp, 77);
    row.append("╝"_cp);
    writeText(row.view());
}

void ask(int row, std::string_view question) {
    gotoXY(2, row);
    writeText(question);
}

}  // namespace

void runQuestionnaire(TargetLanguage language, GameSettings& settings) {
    const FrontEndVariant& variant = frontEndVariant(language);
    settings.frameChar = '*';

    clearScreen();
    textColor(0);
    textBackground(15);
    drawQuestionnaireFrame();

    textColor(0);
    textBackground(15);
    gotoXY(10, 2);
    textBackground(2);
    writeText(variant.heading);

    ask(4, "1  Minkälaisen erotin merkin sä haluut käskyjen kanssa esim A# tai A) "_cp);
    readLine(settings.separator);

    ask(6, "2  Haluatko tekstin rullaavan pelissä  K/E ? "_cp);
    settings.scrolling = readYesNo();

    if (settings.scrolling) {
        ask(8, "3  Minkälaisen reunakuvion sää haluut "_cp);
        settings.frameChar = static_cast<char>(readChar());
    }

    ask(10, "4  Luettele ne komenntomerkit mitä aiot käyttää pelissä esim ABCDEFGHIJ"_cp);
    for (char& key : settings.commandKeys) {
        key = static_cast<char>(readKey());
        sound(300);
        delay(50);
        noSound();
    }

    ask(12, "5  Haluatko pelissä olevan värejä huom!! yhteensopivus ongelmia (ehkä)  K/E"_cp);
    if (!variant.colourNote.empty()) ask(13, variant.colourNote);
    settings.useColours = readYesNo();

    if (settings.useColours) editLineColours(language, settings);
}

namespace {

LineColour& colourRow(GameSettings& settings, ColourRow r) { return settings.lineColours[r - 1]; }
const LineColour& colourRow(const GameSettings& settings, ColourRow r) { return settings.lineColours[r - 1]; }

void drawFrameLine(const GameSettings& settings) {
    BoundedText<7> line;
    appendRepeated(line, std::string_view(&settings.frameChar, 1), 7);
    textBackground(colourRow(settings, 16).background);
    textColor(colourRow(settings, 16).foreground);
    writeLine(line.view());
}

void drawColourPreview(const GameSettings& settings, ColourRow cursor) {
    textBackground(colourRow(settings, 17).background);
    clearScreen();
    drawFrameLine(settings);
    for (ColourRow r = 1; r <= 15; ++r) {
        textColor(colourRow(settings, r).foreground);
        textBackground(colourRow(settings, r).background);
        writeText("RIVI ");
        writeInt(r);
        writeLine();
    }
    drawFrameLine(settings);
    for (int i = 1; i <= 10; ++i) {
        textColor(colourRow(settings, 16 + i).foreground);
        textBackground(colourRow(settings, 17).background);
        writeInt(i);
        writeText(")");
        textColor(colourRow(settings, 26 + i).foreground);
        writeText("mene sinne");
        writeText("  ");
    }
    gotoXY(40, 2);
    writeText("Q = lopetus");
    gotoXY(40, 3);
    writeText("Kursori on nyt rivilla");
    gotoXY(63, 3);
    writeInt(cursor);
    gotoXY(30, 5);
    writeText("Ohje:(laita Num Lock päälle)"_cp);
    gotoXY(30, 6);
    writeText("Nappulat= 7 ja 9 muuttavat variä, 1 ja 3 pohjaväriä"_cp);
    gotoXY(30, 7);
    writeLine("8 ja 2 liikkuvat riviltä toiselle"_cp);
}

}  // namespace

void editLineColours(TargetLanguage language, GameSettings& settings) {
    const FrontEndVariant& variant = frontEndVariant(language);
    textBackground(0);
    for (LineColour& colour : settings.lineColours) colour = LineColour{7, 0};
    ColourRow cursor = 1;

    for (;;) {
        drawColourPreview(settings, cursor);
        // An extended key is no command (PgDn's scan code would read as "Q").
        KeyPress key = readKeyPress();
        LineColour& current = colourRow(settings, cursor);
        bool leave = false;
        switch (key.extended ? 0 : key.code) {
            case '7':
                if (current.foreground > 0) --current.foreground;
                break;
            case '9':
                if (current.foreground < 31) ++current.foreground;
                break;
            case '1':
                if (current.background > 0 && cursor < 18) --current.background;
                break;
            case '3':
                if (current.background < 31 && cursor < 18) ++current.background;
                break;
            case '8':
                if (cursor > 1) --cursor;
                break;
            case '2':
                if (cursor < variant.lastCursorRow) ++cursor;
                break;
            case 'Q':
            case 'q':
                leave = true;
                break;
            default:
                break;
        }
        if (variant.choiceTextsFollowKeys) {
            for (int i = 1; i <= 10; ++i)
                colourRow(settings, 26 + i).foreground = colourRow(settings, 16 + i).foreground;
        }
        if (leave) return;
    }
}
