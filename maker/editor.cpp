// Revising a place: the full-screen editor of F2, the removal of a place
// (its file kept beside the project as NAME.n.poistettu), bringing a
// removed place back on arrival, and F3's question for a place number.
//
// The editor works on its own copy of the place; nothing reaches the file
// before F2, and F2 writes the whole place through writePlaceReporting. The screen:
//
//   row 1       the heading bar
//   rows 2-22   the place, scrolled to keep the cursor in view: a heading
//               row, the description lines, a heading row, then for each
//               choice a row with its number and target and a row with its
//               text, and one free choice slot after the last choice
//   row 23      what the cursor is on, or a notice
//   rows 24-25  the keys
#include <cerrno>
#include <cstddef>
#include <initializer_list>

#include "common/console.h"
#include "common/cp437.h"
#include "common/fatal_error.h"
#include "common/messages.h"
#include "common/scan_codes.h"
#include "common/text_file.h"
#include "game/place_file.h"
#include "maker/drawing.h"
#include "maker/maker.h"

namespace {

constexpr int FirstViewRow = 2;
constexpr int ViewRows = 21;
constexpr int StatusRow = 23;
constexpr int KeysRow = 24;
constexpr std::size_t TargetDigits = 3;  // 0-999
constexpr std::string_view RemovedSuffix = ".poistettu";


constexpr unsigned char Backspace = 8;
constexpr unsigned char Enter = 13;
constexpr unsigned char Escape = 27;

void bell() {
    sound(440);
    noSound();
}

// A text from a file or an answer on the screen: a control byte shows as
// "?", so that none acts on the screen.
void writeShown(std::string_view text) {
    LineText piece;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        piece.push(byte < 32 ? '?' : c);
        if (piece.size() == piece.capacity) {
            writeText(piece.view());
            piece.clear();
        }
    }
    writeText(piece.view());
}

// Row `row` from column 1: `text`, then blanks to column 80 (to 79 on the
// last row, which would scroll), in the colours set.
void writeBar(int row, std::string_view text) {
    const int width = row == ScreenRows ? ScreenColumns - 1 : ScreenColumns;
    gotoXY(1, row);
    NameText bar;
    bar.assign(text.substr(0, static_cast<std::size_t>(width)));
    appendRepeated(bar, " ", width - static_cast<int>(bar.size()));
    writeShown(bar.view());
}

void writeHeadingBar(std::string_view text) {
    textColor(14);
    textBackground(3);
    writeBar(1, text);
    textColor(7);
    textBackground(0);
}

// A notice on the row of the status, shown until a key is pressed.
void showNoticeAndWait(int row, std::string_view text) {
    textColor(12);
    writeBar(row, text);
    textColor(7);
    gotoXY(1, row);
    readKeyPress();
}

// The key of "yes" in the questions below (K in Finnish, Y in English); any
// other key is "no".
bool isYes(KeyPress key) {
    // TRANSLATORS: the key of "yes" that the questions of removing, leaving
    // and bringing back name ("K = kyllä"); one letter.
    return !key.extended && upperCaseLetter(key.code) == translatedKey(NC_("paikan muokkaus, näppäin: kyllä", "K"));
}

// A translated text with its "%1" as a place number (filledIn of
// common/messages.h fills names and more than one value).
using ::filledIn;
NameText filledIn(std::string_view text, int number) { return filledIn(text, {formatPlaceNumber(number).view()}); }

// ---- One field of text ------------------------------------------------------------

enum class FieldResult {
    Done,     // the key acted on the field
    Refused,  // a character that the field does not take: the bell
    Edge,     // a key that the field has nothing to do with where the cursor is
};

// One key on a field of at most `limit` characters, the cursor at `column`
// (0 to the length): characters go in at the cursor (only digits when
// `digitsOnly`), Backspace and Delete take one out, the arrows, Home and
// End move. A key that would move or delete past either end, and every
// other key, is left to the caller.
FieldResult editField(LineText& text, std::size_t& column, std::size_t limit, KeyPress key, bool digitsOnly) {
    if (key.extended) {
        switch (key.code) {
        case ScanLeft:
            if (column == 0) return FieldResult::Edge;
            --column;
            return FieldResult::Done;
        case ScanRight:
            if (column >= text.size()) return FieldResult::Edge;
            ++column;
            return FieldResult::Done;
        case ScanHome: column = 0; return FieldResult::Done;
        case ScanEnd: column = text.size(); return FieldResult::Done;
        case ScanDelete:
            if (column >= text.size()) return FieldResult::Edge;
            for (std::size_t i = column; i + 1 < text.size(); ++i) text.chars[i] = text.chars[i + 1];
            --text.length;
            return FieldResult::Done;
        default: return FieldResult::Edge;
        }
    }
    unsigned char c = key.code;
    if (c == Backspace) {
        if (column == 0) return FieldResult::Edge;
        --column;
        for (std::size_t i = column; i + 1 < text.size(); ++i) text.chars[i] = text.chars[i + 1];
        --text.length;
        return FieldResult::Done;
    }
    if (c < 32 || c == 127) return FieldResult::Edge;
    if (digitsOnly && (c < '0' || c > '9')) return FieldResult::Refused;
    if (text.size() >= limit) return FieldResult::Refused;
    for (std::size_t i = text.size(); i > column; --i) text.chars[i] = text.chars[i - 1];
    text.chars[column++] = static_cast<char>(c);
    ++text.length;
    return FieldResult::Done;
}

// ---- The place being edited ---------------------------------------------------------

enum class Field { Description, Target, Choice };

struct EditCursor {
    Field field = Field::Description;
    int index = 0;           // the description line or the choice slot (0-based)
    std::size_t column = 0;  // 0 to the length of the field
};

struct PlaceEdit {
    Place original;                      // the place file as the editor read it
    Place unchanged;                     // what F2 would write before any key
    Place place;                         // the lines being edited (an empty line: "")
    LineText targets[ChoiceSlots];       // the targets as typed
    int descriptionLines = 1;            // 1 to 15 lines on view
    int suggestedSlot = -1;              // the last free slot given a suggested target
    EditCursor cursor;
    int top = 0;                         // the first row of the place on view
    NameText notice;                     // shown on the status row until the next key
};

// The number of choice slots up to the last one with a text.
int choiceCount(const Place& place) {
    for (int slot = ChoiceSlots; slot > 0; --slot)
        if (!place.choices[slot - 1].empty()) return slot;
    return 0;
}

// The choice slots on view: each up to the last choice, the one the cursor
// is on, and one free slot after them (ten at most).
int slotsOnView(const PlaceEdit& edit) {
    int slots = choiceCount(edit.place) + 1;
    if (edit.cursor.field != Field::Description && edit.cursor.index + 1 > slots) slots = edit.cursor.index + 1;
    return slots < ChoiceSlots ? slots : ChoiceSlots;
}

// The fields in their order on the screen: the description lines, then
// each slot's target and text.
int fieldCount(const PlaceEdit& edit) { return edit.descriptionLines + 2 * slotsOnView(edit); }

int positionOf(const PlaceEdit& edit, const EditCursor& cursor) {
    switch (cursor.field) {
    case Field::Description: return cursor.index;
    case Field::Target: return edit.descriptionLines + 2 * cursor.index;
    case Field::Choice: return edit.descriptionLines + 2 * cursor.index + 1;
    }
    return 0;
}

EditCursor fieldAt(const PlaceEdit& edit, int position) {
    if (position < edit.descriptionLines) return EditCursor{Field::Description, position, 0};
    int rest = position - edit.descriptionLines;
    return EditCursor{rest % 2 == 0 ? Field::Target : Field::Choice, rest / 2, 0};
}

// The row of the place (0-based, before scrolling) that a field stands on:
// a heading row before the description and one before the choices.
int placeRowOf(const PlaceEdit& edit, int position) {
    return position < edit.descriptionLines ? position + 1 : position + 2;
}

LineText& fieldText(PlaceEdit& edit, const EditCursor& cursor) {
    switch (cursor.field) {
    case Field::Description: return edit.place.description[cursor.index];
    case Field::Target: return edit.targets[cursor.index];
    case Field::Choice: break;
    }
    return edit.place.choices[cursor.index];
}

// The lowest number from 1 to 998 that has no place file, is not the place
// itself and is no target of the choices being edited; 0 when there is none.
PlaceNumber suggestTarget(const MakerState& state, const PlaceEdit& edit) {
    const int count = choiceCount(edit.place);
    for (PlaceNumber n = 1; n <= HighestPlace; ++n) {
        if (n == state.currentPlace) continue;
        bool taken = false;
        for (int slot = 0; slot < count && !taken; ++slot)
            taken = parsePlaceNumber(edit.targets[slot].view()) == n;
        if (!taken && !placeFileExists(state.projectName, n)) return n;
    }
    return 0;
}

// A free slot that has come into view gets the suggested target, as a new
// choice does when it is authored.
void suggestForFreeSlot(const MakerState& state, PlaceEdit& edit) {
    const int free = choiceCount(edit.place);
    if (free >= ChoiceSlots || free <= edit.suggestedSlot) return;
    const PlaceNumber suggestion = suggestTarget(state, edit);
    edit.targets[free].clear();
    if (suggestion != 0) edit.targets[free].assign(formatPlaceNumber(suggestion).view());
    edit.suggestedSlot = free;
}

Place placeToWrite(const PlaceEdit& edit);

void startEdit(const MakerState& state, PlaceEdit& edit) {
    edit.original = readPlace(state.projectName, state.currentPlace);
    edit.place = edit.original;
    edit.descriptionLines = 1;
    for (int line = 0; line < DescriptionLines; ++line) {
        LineText& text = edit.place.description[line];
        if (!text.empty()) edit.descriptionLines = line + 1;
        if (text == " ") text.clear();  // the maker's empty line
    }
    for (int slot = 0; slot < ChoiceSlots; ++slot)
        edit.targets[slot] = makeText<LineCapacity>(formatPlaceNumber(edit.original.targets[slot]).view());
    suggestForFreeSlot(state, edit);
    edit.unchanged = placeToWrite(edit);
}

// The place as F2 writes it: an empty description line becomes the
// maker's empty line " " (a description of one empty line is none at
// all); the choices end at the last one with a text.
Place placeToWrite(const PlaceEdit& edit) {
    Place out;
    clearPlace(out);
    const bool noDescription = edit.descriptionLines == 1 && edit.place.description[0].empty();
    for (int line = 0; line < edit.descriptionLines && !noDescription; ++line) {
        out.description[line] = edit.place.description[line];
        if (out.description[line].empty()) out.description[line].assign(" ");
    }
    const int count = choiceCount(edit.place);
    for (int slot = 0; slot < count; ++slot) {
        out.choices[slot] = edit.place.choices[slot];
        out.targets[slot] = parsePlaceNumber(edit.targets[slot].view());
    }
    return out;
}

bool samePlace(const Place& a, const Place& b) {
    for (int line = 0; line < DescriptionLines; ++line)
        if (!(a.description[line] == b.description[line])) return false;
    for (int slot = 0; slot < ChoiceSlots; ++slot)
        if (!(a.choices[slot] == b.choices[slot]) || a.targets[slot] != b.targets[slot]) return false;
    return true;
}

// ---- Changing the place -----------------------------------------------------------------

void insertDescriptionLine(PlaceEdit& edit, int at) {
    for (int line = edit.descriptionLines; line > at; --line)
        edit.place.description[line] = edit.place.description[line - 1];
    edit.place.description[at].clear();
    ++edit.descriptionLines;
}

void removeDescriptionLine(PlaceEdit& edit, int at) {
    for (int line = at; line + 1 < edit.descriptionLines; ++line)
        edit.place.description[line] = edit.place.description[line + 1];
    edit.place.description[--edit.descriptionLines].clear();
}

// Enter in a description line: the line is split at the cursor.
void splitDescriptionLine(PlaceEdit& edit) {
    EditCursor& cursor = edit.cursor;
    if (edit.descriptionLines >= DescriptionLines) {
        bell();
        edit.notice.assign(TR("Kuvauksessa on jo 15 riviä, enempää ei mahdu."));
        return;
    }
    insertDescriptionLine(edit, cursor.index + 1);
    LineText& line = edit.place.description[cursor.index];
    edit.place.description[cursor.index + 1].assign(line.view().substr(cursor.column));
    line.cut(cursor.column);
    cursor = EditCursor{Field::Description, cursor.index + 1, 0};
}

// Line `second` joined to the end of line `second - 1`, when the two fit
// in one line.
void joinDescriptionLines(PlaceEdit& edit, int second) {
    LineText& first = edit.place.description[second - 1];
    const LineText& next = edit.place.description[second];
    if (first.size() + next.size() > LineCapacity) {
        bell();
        edit.notice.assign(TR("Rivit eivät mahdu yhdelle riville (80 merkkiä)."));
        return;
    }
    const std::size_t column = first.size();
    first.append(next.view());
    removeDescriptionLine(edit, second);
    edit.cursor = EditCursor{Field::Description, second - 1, column};
}

// F4 on a choice: the slots after it close up, each keeping its target.
void removeChoice(PlaceEdit& edit, int slot) {
    if (slot >= choiceCount(edit.place)) return;  // the free slot: nothing to remove
    for (int i = slot; i + 1 < ChoiceSlots; ++i) {
        edit.place.choices[i] = edit.place.choices[i + 1];
        edit.targets[i] = edit.targets[i + 1];
    }
    edit.place.choices[ChoiceSlots - 1].clear();
    edit.targets[ChoiceSlots - 1].clear();
    edit.suggestedSlot = choiceCount(edit.place);
    edit.cursor.column = 0;
}

void removeLine(PlaceEdit& edit) {
    EditCursor& cursor = edit.cursor;
    if (cursor.field != Field::Description) {
        removeChoice(edit, cursor.index);
        return;
    }
    if (edit.descriptionLines == 1) edit.place.description[0].clear();
    else removeDescriptionLine(edit, cursor.index);
    if (cursor.index >= edit.descriptionLines) cursor.index = edit.descriptionLines - 1;
    cursor.column = 0;
}

// Where the cursor lands in the field it moves to.
enum class Landing { SameColumn, Start, End };

void moveTo(PlaceEdit& edit, int position, Landing landing) {
    if (position < 0 || position >= fieldCount(edit)) return;
    const std::size_t column = edit.cursor.column;
    edit.cursor = fieldAt(edit, position);
    const std::size_t length = fieldText(edit, edit.cursor).size();
    switch (landing) {
    case Landing::SameColumn: edit.cursor.column = column > length ? length : column; break;
    case Landing::Start: edit.cursor.column = 0; break;
    case Landing::End: edit.cursor.column = length; break;
    }
}

// The letters of a target: the end of the game (L, English E) and the
// browser (P, English B).
// TRANSLATORS: the letter typed on a target for the end of the game
// (place 999) and the one that opens the browser; the texts of the target
// name them ("L = pelin loppu, P = valitse selaimesta").
constexpr Message EndKey = NC_("paikan muokkaus, kohteen näppäin: pelin loppu", "L");
constexpr Message BrowseKey = NC_("paikan muokkaus, kohteen näppäin: valitse selaimesta", "P");

// The key of the end, the key of the browser or a digit on a target.
void typeTarget(const MakerState& state, PlaceEdit& edit, KeyPress key) {
    LineText& target = edit.targets[edit.cursor.index];
    unsigned char c = upperCaseLetter(key.code);
    if (!key.extended && c == translatedKey(EndKey)) {
        target.assign(formatPlaceNumber(EndPlace).view());
    } else if (!key.extended && c == translatedKey(BrowseKey)) {
        target.assign(browsePlaces(state).view());
    } else {
        FieldResult result = editField(target, edit.cursor.column, TargetDigits, key, true);
        if (result == FieldResult::Refused) {
            bell();
            edit.notice.assign(TR("Kohde on paikan numero 0-999: L = pelin loppu, P = valitse selaimesta."));
        }
        return;
    }
    edit.cursor.column = target.size();
}

// ---- The screen -----------------------------------------------------------------------

void writeHeadingRow(std::string_view title) {
    textColor(3);
    NameText row;
    row.assign("══ "_cp);
    row.append(title);
    row.push(' ');
    appendRepeated(row, Horizontal, ScreenColumns - static_cast<int>(row.size()));
    writeText(row.view());
}

// What stands between a choice's number and its target.
constexpr Message NewChoiceLeads = N_(" uusi valinta, vie paikkaan ");
constexpr Message ChoiceLeads = N_(" vie paikkaan ");

// The row of a choice's number and target.
// The words between a target's "N)" and its number: a new choice's, or a
// written one's.
std::string_view targetLabel(const PlaceEdit& edit, int slot) {
    return slot >= choiceCount(edit.place) ? translate(NewChoiceLeads) : translate(ChoiceLeads);
}

void writeTargetRow(const PlaceEdit& edit, int slot) {
    textColor(13);
    writeInt(slot + 1);
    writeText(")"_cp);
    textColor(3);
    writeText(targetLabel(edit, slot));
    textColor(14);
    writeShown(edit.targets[slot].view());
    if (parsePlaceNumber(edit.targets[slot].view()) == EndPlace && !edit.targets[slot].empty()) {
        textColor(2);
        writeText(TR(" (pelin loppu)"));
    }
}

// The column of a field's first character.
int firstColumnOf(const PlaceEdit& edit, const EditCursor& cursor) {
    if (cursor.field != Field::Target) return 1;
    const int number = cursor.index + 1 >= 10 ? 2 : 1;
    return number + 2 + static_cast<int>(targetLabel(edit, cursor.index).size());
}

void writePlaceRow(const PlaceEdit& edit, int placeRow) {
    const int descriptionEnd = edit.descriptionLines + 1;
    if (placeRow == 0) {
        writeHeadingRow(filledIn(TR("Kuvaus, %1/15 riviä"), edit.descriptionLines).view());
    } else if (placeRow < descriptionEnd) {
        textColor(10);
        writeShown(edit.place.description[placeRow - 1].view());
    } else if (placeRow == descriptionEnd) {
        writeHeadingRow(filledIn(TR("Valinnat, %1/10"), choiceCount(edit.place)).view());
    } else {
        const int rest = placeRow - descriptionEnd - 1;
        if (rest % 2 == 0) {
            writeTargetRow(edit, rest / 2);
        } else {
            textColor(11);
            writeShown(edit.place.choices[rest / 2].view());
        }
    }
}

void writeStatus(const PlaceEdit& edit) {
    if (!edit.notice.empty()) {
        textColor(12);
        writeBar(StatusRow, edit.notice.view());
        return;
    }
    NameText status;
    const EditCursor& cursor = edit.cursor;
    const std::size_t length = cursor.field == Field::Description ? edit.place.description[cursor.index].size()
                                                                   : edit.place.choices[cursor.index].size();
    const NumberText number = formatPlaceNumber(cursor.index + 1);
    const NumberText column = formatPlaceNumber(static_cast<int>(cursor.column) + 1);
    const NumberText characters = formatPlaceNumber(static_cast<int>(length));
    switch (cursor.field) {
    case Field::Description:
        status = filledIn(TR("Kuvauksen rivi %1/15, merkki %2, merkkejä %3/80"),
                          {number.view(), column.view(), characters.view()});
        break;
    case Field::Target:
        status = filledIn(TR("Valinnan %1 kohde: numero 0-999, L = pelin loppu (999), P = valitse selaimesta"),
                          {number.view()});
        break;
    case Field::Choice:
        status = filledIn(TR("Valinta %1, merkki %2, merkkejä %3/80"), {number.view(), column.view(), characters.view()});
        break;
    }
    textColor(7);
    writeBar(StatusRow, status.view());
}

void writeKeys() {
    textColor(15);
    textBackground(1);
    writeBar(KeysRow, TR(" F2 Kirjoita  Esc Poistu kirjoittamatta  F4 Poista rivi  F8 Poista paikka"));
    writeBar(KeysRow + 1, TR(" Nuolet, Home, End liikkuvat; Enter jakaa kuvausrivin; Backspace, Del poistavat"));
    textColor(7);
    textBackground(0);
}

void drawEditor(const MakerState& state, PlaceEdit& edit) {
    const int position = positionOf(edit, edit.cursor);
    const int cursorRow = placeRowOf(edit, position);
    const int rows = placeRowOf(edit, fieldCount(edit) - 1) + 1;
    // The heading above the first field of a part comes into view with it.
    const int wanted = position == 0 || position == edit.descriptionLines ? cursorRow - 1 : cursorRow;
    if (wanted < edit.top) edit.top = wanted;
    if (cursorRow >= edit.top + ViewRows) edit.top = cursorRow - ViewRows + 1;
    if (edit.top > rows - ViewRows) edit.top = rows > ViewRows ? rows - ViewRows : 0;

    textBackground(0);
    clearScreen();
    writeHeadingBar(filledIn(TR(" Paikan %1 muokkaus"), state.currentPlace).view());
    for (int row = 0; row < ViewRows && edit.top + row < rows; ++row) {
        gotoXY(1, FirstViewRow + row);
        writePlaceRow(edit, edit.top + row);
    }
    writeStatus(edit);
    writeKeys();

    int column = firstColumnOf(edit, edit.cursor) + static_cast<int>(edit.cursor.column);
    gotoXY(column > ScreenColumns ? ScreenColumns : column, FirstViewRow + cursorRow - edit.top);
    textColor(7);
}

// ---- Removing a place ---------------------------------------------------------------------

constexpr int ListedChoices = 15;

// The name a removed place's file is kept under: `label` on row `row`,
// the name in yellow on the next row, two blanks in; grey after it.
void writeKeptName(int row, std::string_view label, const NameText& copy) {
    textColor(7);
    gotoXY(1, row);
    writeText(label);
    gotoXY(3, row + 1);
    textColor(14);
    writeShown(copy.view().substr(0, ScreenColumns - 3));
    textColor(7);
}

// Every choice of another place file of the project that leads to
// `number`: the first ones listed on the screen, all of them counted.
void listChoicesInto(const MakerState& state, PlaceNumber number) {
    int found = 0;
    for (PlaceNumber n = StartPlace; n <= EndPlace; ++n) {
        if (n == number || !placeFileExists(state.projectName, n)) continue;
        Place place = readPlace(state.projectName, n);
        for (int slot = 0; slot < ChoiceSlots; ++slot) {
            if (place.choices[slot].empty() || place.targets[slot] != number) continue;
            if (++found > ListedChoices) continue;
            gotoXY(3, 4 + found);
            const NameText line = filledIn(TR("paikka %1, valinta %2: "),
                                           {formatPlaceNumber(n).view(), formatPlaceNumber(slot + 1).view()});
            textColor(13);
            writeText(line.view());
            textColor(11);
            writeShown(place.choices[slot].view().substr(0, static_cast<std::size_t>(ScreenColumns - 2) - line.size()));
        }
    }
    textColor(7);
    gotoXY(3, 5);
    if (found == 0) writeText(TR("Mikään toinen paikka ei vie tähän paikkaan."));
    if (found > ListedChoices) {
        gotoXY(3, 5 + ListedChoices);
        writeText(filledIn(TR("... ja vielä %1 muuta."), found - ListedChoices).view());
    }
}

// The removal screen; true when the place file was moved aside.
bool removePlace(MakerState& state) {
    const PlaceNumber number = state.currentPlace;
    if (number == StartPlace || number == EndPlace) {
        showNoticeAndWait(StatusRow, number == StartPlace ? TR("Paikkaa 0 ei voi poistaa: peli alkaa siitä. Paina jotain näppäintä.")
                                                          : TR("Paikkaa 999 ei voi poistaa: se on pelin loppu. Paina jotain näppäintä."));
        return false;
    }
    const NameText copy = removedPlaceFileName(state.projectName, number);
    if (copy.empty()) {
        showNoticeAndWait(StatusRow, TR("Projektin nimi on liian pitkä poistetun paikan kopiolle: paikkaa ei poistettu."));
        return false;
    }

    textBackground(0);
    clearScreen();
    writeHeadingBar(filledIn(TR(" Paikan %1 poisto"), number).view());
    gotoXY(1, 3);
    textColor(7);
    writeShown(filledIn(TR("Nämä valinnat vievät paikkaan %1; poiston jälkeen maker kysyy sitä uudestaan:"), number).view());
    listChoicesInto(state, number);

    writeKeptName(21, TR("Paikan tiedosto jää talteen nimellä"), copy);
    gotoXY(1, 23);
    writeText(TR("ja kun paikkaan tullaan seuraavan kerran, maker tarjoaa sen takaisin."));
    textColor(12);
    NameText text = filledIn(TR("Poistetaanko paikka %1?  K = kyllä, muu näppäin = ei"), number);
    writeBar(KeysRow, text.view());
    gotoXY(static_cast<int>(text.size()) + 1 > ScreenColumns ? ScreenColumns : static_cast<int>(text.size()) + 1,
           KeysRow);
    textColor(7);
    if (!isYes(readKeyPress())) return false;

    const int error = moveFile(placeFileName(state.projectName, number).view(), copy.view(), true);
    if (error != 0) {
        text = filledIn(TR("Paikkaa ei poistettu: %1. Paina jotain näppäintä."),
                        {faultInWords(ioErrorCode(error, IoOperation::WriteFile), IoOperation::WriteFile)});
        showNoticeAndWait(KeysRow, text.view());
        return false;
    }
    return true;
}

enum class LeaveAnswer { Leave, Stay };

// Esc on a changed place: the changes go only when the author says so.
LeaveAnswer askLeave() {
    textColor(12);
    writeBar(StatusRow, TR("Muutoksia ei ole kirjoitettu. Poistutaanko kirjoittamatta?  K = kyllä, muu = ei"));
    gotoXY(ScreenColumns, StatusRow);
    textColor(7);
    return isYes(readKeyPress()) ? LeaveAnswer::Leave : LeaveAnswer::Stay;
}

// F2: the place is written whole, unless its file has changed since the
// editor read it (another maker, an editor, a pull): then nothing is
// written and the notice says so.
bool writeEdited(const MakerState& state, PlaceEdit& edit) {
    const bool unchanged = placeFileExists(state.projectName, state.currentPlace) &&
                           samePlace(readPlace(state.projectName, state.currentPlace), edit.original);
    if (!unchanged) {
        bell();
        edit.notice.assign(TR("Paikan tiedosto on muuttunut toisaalla: mitään ei kirjoitettu. Esc poistuu."));
        return false;
    }
    // A write that fails (a full disk, a folder gone) keeps the edits on
    // the screen with the cause: F2 tries again once it is mended, Esc
    // gives them up.
    const FileFault fault = writePlaceReporting(state.projectName, state.currentPlace, placeToWrite(edit));
    if (fault.code != 0) {
        bell();
        edit.notice = filledIn(TR("Ei kirjoitettu: %1. F2 yrittää uudelleen, Esc poistuu."),
                               {faultText(fault.code, fault.where, fault.error).view()});
        return false;
    }
    return true;
}

}  // namespace

NameText removedPlaceFileName(const Project& project, PlaceNumber number) {
    NameText name = placeFileName(project, number);
    if (name.size() + RemovedSuffix.size() > FileNameLimit) return NameText{};
    name.append(RemovedSuffix);
    return name;
}

bool editPlace(MakerState& state) {
    PlaceEdit edit;
    startEdit(state, edit);
    for (;;) {
        drawEditor(state, edit);
        edit.notice.clear();
        const KeyPress key = readKeyPress();
        EditCursor& cursor = edit.cursor;
        const int position = positionOf(edit, cursor);

        if (key.extended && key.code == ScanF2) {
            if (writeEdited(state, edit)) return false;
            continue;
        }
        if (key.extended && key.code == ScanF8) {
            if (!removePlace(state)) continue;
            state.currentPlace = StartPlace;
            return true;
        }
        if (!key.extended && key.code == Escape) {
            if (samePlace(placeToWrite(edit), edit.unchanged) || askLeave() == LeaveAnswer::Leave) return false;
            continue;
        }
        if (key.extended && key.code == ScanF4) {
            removeLine(edit);
        } else if (key.extended && key.code == ScanUp) {
            moveTo(edit, position - 1, Landing::SameColumn);
        } else if (key.extended && key.code == ScanDown) {
            moveTo(edit, position + 1, Landing::SameColumn);
        } else if (!key.extended && key.code == Enter) {
            if (cursor.field == Field::Description) splitDescriptionLine(edit);
            else moveTo(edit, position + 1, Landing::Start);
        } else if (cursor.field == Field::Target && !(key.extended || key.code < 32)) {
            typeTarget(state, edit, key);
        } else {
            const std::size_t limit = cursor.field == Field::Target ? TargetDigits : LineCapacity;
            const FieldResult result = editField(fieldText(edit, cursor), cursor.column, limit, key, cursor.field == Field::Target);
            if (result == FieldResult::Refused) {
                bell();
                edit.notice.assign(TR("Rivillä on jo 80 merkkiä, enempää ei mahdu tiedostoon."));
            } else if (result == FieldResult::Edge) {
                const bool description = cursor.field == Field::Description;
                if (key.extended && key.code == ScanLeft) moveTo(edit, position - 1, Landing::End);
                else if (key.extended && key.code == ScanRight) moveTo(edit, position + 1, Landing::Start);
                else if (!key.extended && key.code == Backspace && description && cursor.index > 0)
                    joinDescriptionLines(edit, cursor.index);
                else if (key.extended && key.code == ScanDelete && description && cursor.index + 1 < edit.descriptionLines)
                    joinDescriptionLines(edit, cursor.index + 1);
            }
        }
        suggestForFreeSlot(state, edit);
    }
}

bool askPlaceNumber(const MakerState& state, PlaceNumber& number) {
    const Place& place = state.placeRecord;
    const bool tenth = !place.choices[ChoiceSlots - 1].empty();
    const std::string_view prompt = TR(" Mene paikkaan: ");
    LineText typed;
    std::size_t column = 0;
    for (;;) {
        NameText row;
        row.assign(prompt);
        row.append(typed.view());
        appendRepeated(row, " ", static_cast<int>(TargetDigits - typed.size()) + 2);
        row.append(TR("Enter menee, Esc peruu"));
        if (tenth) row.append(filledIn(TR(", pelkkä Enter: valinta 10 (%1)"), place.targets[ChoiceSlots - 1]).view());
        textColor(14);
        textBackground(3);
        writeBar(ScreenRows, row.view());
        gotoXY(static_cast<int>(prompt.size() + column) + 1, ScreenRows);
        textColor(7);
        textBackground(0);

        const KeyPress key = readKeyPress();
        if (!key.extended && key.code == Escape) return false;
        if (!key.extended && key.code == Enter) {
            if (typed.empty() && !tenth) return false;
            number = typed.empty() ? place.targets[ChoiceSlots - 1] : parsePlaceNumber(typed.view());
            return true;
        }
        if (editField(typed, column, TargetDigits, key, true) == FieldResult::Refused) bell();
    }
}

bool offerRestore(MakerState& state) {
    const NameText copy = removedPlaceFileName(state.projectName, state.currentPlace);
    if (copy.empty() || !placeExists(copy.view())) return false;

    writeHeadingBar(filledIn(TR(" Paikka %1 on poistettu"), state.currentPlace).view());
    writeKeptName(3, TR("Paikan tiedosto on tallessa nimellä"), copy);
    gotoXY(1, 6);
    writeText(TR("ja sen kuvaus on:"));
    TextFile file;
    if (openReadIfPresent(file, copy.view())) {
        textColor(10);
        for (int line = 0; line < DescriptionLines; ++line) {
            NameText read;
            fileReadLine(file, read);
            gotoXY(1, 7 + line);
            writeShown(read.view().substr(0, ScreenColumns));
        }
        closeFile(file);
    }
    textColor(12);
    writeBar(KeysRow, TR("Tuodaanko paikka takaisin?  K = kyllä, muu näppäin = kirjoita paikka alusta"));
    gotoXY(ScreenColumns, KeysRow);
    textColor(7);
    const bool yes = isYes(readKeyPress());
    if (yes) {
        const int error = moveFile(copy.view(), placeFileName(state.projectName, state.currentPlace).view(), false);
        if (error != 0) {
            // The place written meanwhile has a sentence of its own: with the
            // others' ending it would not fit its row.
            const NameText notice =
                error == EEXIST
                    ? makeText<NameCapacity>(TR("Paikka kirjoitettiin sillä välin: kopiota ei tuotu. Paina jotain näppäintä."))
                    : filledIn(TR("%1: kopiota ei tuotu takaisin. Paina jotain näppäintä."),
                               {faultInWords(ioErrorCode(error, IoOperation::WriteFile), IoOperation::WriteFile)});
            showNoticeAndWait(KeysRow, notice.view());
        }
    }
    textBackground(0);
    clearScreen();
    return yes;
}
