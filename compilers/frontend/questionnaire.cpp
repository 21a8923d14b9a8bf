// The settings questionnaire and the line colour editor of the desktop
// compilers.
#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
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

// Column 2 is the first one inside the left border.
void ask(int row, std::string_view question) {
    gotoXY(2, row);
    writeText(question);
}

}  // namespace

void runQuestionnaire(TargetLanguage language, GameSettings& settings) {
    const FrontEndVariant& variant = frontEndVariant(language);
    // Question 3 is asked only when scrolling is on, so this default is what a game without
    // scrolling keeps.
    settings.frameChar = '*';

    clearScreen();
    textColor(0);
    textBackground(15);
    drawQuestionnaireFrame();

    textColor(0);
    textBackground(15);
    gotoXY(10, 2);
    // No later line here sets the background back, so the questions after the heading are written
    // on colour 2 as well.
    textBackground(2);
    writeText(translate(variant.heading));

    ask(4, TR("1  Minkälaisen erotin merkin sä haluut käskyjen kanssa esim A# tai A) "));
    readLine(settings.separator);

    // TRANSLATORS: K/E are the keys of yes and no (msgctxt "kääntäjän kysymys: ...").
    ask(6, TR("2  Haluatko tekstin rullaavan pelissä  K/E ? "));
    settings.scrolling = readYesNo();

    if (settings.scrolling) {
        ask(8, TR("3  Minkälaisen reunakuvion sää haluut "));
        settings.frameChar = static_cast<char>(readChar());
    }

    ask(10, TR("4  Luettele ne komenntomerkit mitä aiot käyttää pelissä esim ABCDEFGHIJ"));
    // Reads ten keys one at a time, with no Enter and no way to stop early, so a game with three
    // choices still takes ten presses. The short tone confirms each press.
    for (char& key : settings.commandKeys) {
        key = static_cast<char>(readKey());
        sound(300);
        delay(50);
        noSound();
    }

    ask(12, TR("5  Haluatko pelissä olevan värejä huom!! yhteensopivus ongelmia (ehkä)  K/E"));
    if (!variant.colourNote.source.empty()) ask(13, translate(variant.colourNote));
    settings.useColours = readYesNo();

    if (settings.useColours) editLineColours(language, settings);
}

namespace {

// Rows are numbered from 1 as in front_end.h, while the array starts at 0: row 16, the frame line,
// is element 15. Callers must keep r within 1-36, as there is no check.
LineColour& colourRow(GameSettings& settings, ColourRow r) { return settings.lineColours[r - 1]; }
const LineColour& colourRow(const GameSettings& settings, ColourRow r) { return settings.lineColours[r - 1]; }

void drawFrameLine(const GameSettings& settings) {
    BoundedText<7> line;
    // A view of one character, repeated seven times, fills the seven-character buffer exactly.
    appendRepeated(line, std::string_view(&settings.frameChar, 1), 7);
    textBackground(colourRow(settings, 16).background);
    textColor(colourRow(settings, 16).foreground);
    writeLine(line.view());
}

void drawColourPreview(const GameSettings& settings, ColourRow cursor) {
    // Set before the clear so that the whole preview takes the place background of row 17, on
    // which the choices are drawn too.
    textBackground(colourRow(settings, 17).background);
    clearScreen();
    drawFrameLine(settings);
    for (ColourRow r = 1; r <= 15; ++r) {
        textColor(colourRow(settings, r).foreground);
        textBackground(colourRow(settings, r).background);
        // TRANSLATORS: the sample description lines "RIVI 1" ... "RIVI 15".
        writeText(TRC("värieditorin esimerkki", "RIVI "));
        writeInt(r);
        writeLine();
    }
    drawFrameLine(settings);
    for (int i = 1; i <= 10; ++i) {
        // Choice i takes its key label from row 16 + i and its text from row 26 + i: choice 1 uses
        // rows 17 and 27, choice 10 rows 26 and 36. Only the foregrounds are used, because all
        // choices share the background of row 17.
        textColor(colourRow(settings, 16 + i).foreground);
        textBackground(colourRow(settings, 17).background);
        writeInt(i);
        writeText(")");
        textColor(colourRow(settings, 26 + i).foreground);
        // TRANSLATORS: the sample text of a choice; ten of them fill two rows
        // and break as they do in Finnish when the text has 10 characters.
        writeText(TRC("värieditorin esimerkki", "mene sinne"));
        writeText("  ");
    }
    // The help texts set no colours of their own. They appear in the foreground of row 36 on the
    // background of row 17, left over from the last choice.
    gotoXY(40, 2);
    writeText(TR("Q = lopetus"));
    gotoXY(40, 3);
    const std::string_view cursorText = TR("Kursori on nyt rivilla");
    writeText(cursorText);
    // One blank after the words (column 63 after the Finnish ones).
    gotoXY(40 + static_cast<int>(cursorText.size()) + 1, 3);
    writeInt(cursor);
    gotoXY(30, 5);
    writeText(TR("Ohje:(laita Num Lock päälle)"));
    gotoXY(30, 6);
    writeText(TR("Nappulat= 7 ja 9 muuttavat variä, 1 ja 3 pohjaväriä"));
    gotoXY(30, 7);
    writeLine(TR("8 ja 2 liikkuvat riviltä toiselle"));
}

}  // namespace

// Edits the settings directly and redraws the full preview before each key, so there is no way to
// leave without keeping the changes.
void editLineColours(TargetLanguage language, GameSettings& settings) {
    const FrontEndVariant& variant = frontEndVariant(language);
    textBackground(0);
    // Opening the editor also replaces the frame line's initial 4 on 2, so every row starts as 7
    // on 0.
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
                // Tested before the decrement because the field is unsigned, and 0 would wrap
                // round to 255. Foreground and background both stay within 0-31.
                if (current.foreground > 0) --current.foreground;
                break;
            case '9':
                if (current.foreground < 31) ++current.foreground;
                break;
            case '1':
                // Rows from 18 on have no background of their own in the preview, so these keys do
                // nothing there.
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
        // Runs after the switch on every pass, the leaving one included, so the choice texts match
        // their key labels both in the next preview and in the final settings. Raising row 17 from
        // 7 to 8 sets row 27 to 8; backgrounds are not copied.
        if (variant.choiceTextsFollowKeys) {
            for (int i = 1; i <= 10; ++i)
                colourRow(settings, 26 + i).foreground = colourRow(settings, 16 + i).foreground;
        }
        if (leave) return;
    }
}
