// Writing a new place and adding choices to a place. A place file is
// written only when a choice is complete: description and first choice
// together for a new place, the whole place again for every added choice.
#include "common/console.h"
#include "common/cp437.h"
#include "common/fatal_error.h"
#include "common/text_file.h"
#include "game/place_file.h"
#include "maker/drawing.h"
#include "maker/maker.h"

namespace {

constexpr std::string_view Block = "■"_cp;
constexpr std::string_view Horizontal = "═"_cp;

void writeHeadingBox(PlaceNumber place) {
    if (place != StartPlace) {
        writeBoxEdge(20, "╔"_cp, 29, "╗"_cp);
        writeIndentedLine(20, "║  No mitä nyt tapahtuu ??    ║"_cp);
        writeBoxEdge(20, "╚"_cp, 29, "╝"_cp);
        writeBlankLine();
        return;
    }
    writeBoxEdge(16, "╔"_cp, 46, "╗"_cp);
    writeIndentedLine(16, "║Kuvaile mistä tilanteesta peli lähtee käyntiin║"_cp);
    writeIndentedLine(16, "║        Esim heräät aamulla kotoasi           ║"_cp);
    writeBoxEdge(16, "╚"_cp, 46, "╝"_cp);
}

// Rows 9 to 25: one inner row for each description line. The bottom edge
// is written without a line end so that the screen does not scroll.
void writeWritingFrame() {
    writeRun(Block, 79);
    writeLine();
    for (int row = 10; row <= 24; ++row) {
        writeText(Block);
        writeRun(" ", 76);
        writeLine(Block);
    }
    gotoXY(1, 25);
    writeRun(Block, 79);
}

// Before the last description line: " Viimeinen kuvausrivi " on the frame's
// bottom edge under its row (or, on the last row of the screen, at the right
// end of the row itself, where typing goes over it); the cursor stays.
void markLastLine() {
    int column = whereX();
    int row = whereY();
    constexpr std::string_view Mark = " Viimeinen kuvausrivi "_cp;
    if (row < ScreenRows) gotoXY(29, row + 1);
    else gotoXY(78 - static_cast<int>(Mark.size()), row);
    textColor(14);
    writeText(Mark);
    textColor(10);
    gotoXY(column, row);
}

void writeQuestionBox() {
    writeBlankLine();
    textColor(4);
    writeBoxEdge(18, "╔"_cp, 31, "╗"_cp);
    writeIndentedLine(18, "║    No, mitä sitten teet  ?    ║"_cp);
    writeBoxEdge(18, "╚"_cp, 31, "╝"_cp);
    textColor(7);
    writeBlankLine();
}

void writeTransitionBox(PlaceNumber suggestion) {
    for (int i = 0; i < 3; ++i) writeBlankLine();
    textColor(4);
    writeBoxEdge(17, "╔"_cp, 43, "╗"_cp);
    writeIndentedLine(17, "║    Minkätyyppisen siirtymisen haluan      ║"_cp);
    writeIndentedLine(17, "║    Kone ehdottaa:    Paikaa               ║"_cp);
    writeText("╔"_cp);
    writeRun(Horizontal, 16);
    writeText("╩"_cp);
    writeRun(Horizontal, 43);
    writeText("╩"_cp);
    writeRun(Horizontal, 16);
    writeLine("╗"_cp);
    for (int i = 0; i < 2; ++i) {
        writeText("║"_cp);
        writeRun(" ", 77);
        writeLine("║"_cp);
    }
    writeBoxEdge(0, "╚"_cp, 77, "╝"_cp);

    // The suggestion goes into the gap after "Kone ehdottaa:", five rows up.
    gotoXY(39, whereY() - 5);
    textColor(28);
    writeInt(suggestion);
    writeLine();
    gotoXY(2, whereY() + 1);
    textColor(2);
    writeText("L=LOPETUS | P=Haluan suorituksen siirtyvään haluamaani paikkaan(paluusuoritus)"_cp);
    gotoXY(2, whereY() + 1);
    writeText("         Muut napit = Sopii (oletus) (Suoraa suoritusta)"_cp);
    textColor(7);
}

bool isEmptyOrBlank(const LineText& line) { return line.empty() || line == " "; }

// The slot for a new choice: the first empty one (0 when there is none).
// In a place the maker wrote that is slot c + 1; in a hand-made place with
// a gap it is the gap, so that no filled slot is ever replaced.
int firstEmptySlot(const Place& place) {
    for (int slot = 1; slot <= ChoiceSlots; ++slot)
        if (place.choices[slot - 1].empty()) return slot;
    return 0;
}

// The key of the transition prompt: an extended key is no answer, so that
// it can never take the suggestion by accident; with `fresh`, neither is a
// key typed before the prompt showed.
unsigned char readTransitionKey(bool fresh) {
    for (;;) {
        KeyPress key = fresh ? readFreshKeyPress() : readKeyPress();
        if (!key.extended) return key.code;
    }
}

// A notice below the transition prompt, shown until a key is pressed.
void showNotice(std::string_view text) {
    textColor(12);
    writeLine(text);
    writeText("Paina jotain näppäintä."_cp);
    textColor(7);
    readKeyPress();
}

enum class StoreResult { Stored, Refused, Failed };

// Writes the new choice `choice` with `target` into the place as its file
// is now (see addChoice). Refused, with a notice and nothing written, when a
// new place's file has appeared meanwhile or a shown place has no room left;
// Failed, with `fault` and nothing changed, when the write failed.
StoreResult storeChoice(MakerState& state, PlaceOrigin origin, const LineText& choice, PlaceNumber target,
                        FileFault& fault) {
    Place fresh = state.placeRecord;
    bool onDisk = placeFileExists(state.projectName, state.currentPlace);
    if (origin == PlaceOrigin::New && onDisk) {
        showNotice("Paikka kirjoitettiin toisaalla sillä välin: tätä ei tallennettu."_cp);
        return StoreResult::Refused;
    }
    // A shown place whose file has gone meanwhile is written as shown.
    if (origin == PlaceOrigin::Shown && onDisk) fresh = readPlace(state.projectName, state.currentPlace);
    int slot = firstEmptySlot(fresh);
    if (slot == 0) {
        showNotice("Paikka täyttyi toisaalla sillä välin: valintaa ei tallennettu."_cp);
        return StoreResult::Refused;
    }
    fresh.choices[slot - 1] = choice;
    fresh.targets[slot - 1] = target;
    fault = writePlaceReporting(state.projectName, state.currentPlace, fresh);
    if (fault.code != 0) return StoreResult::Failed;
    state.placeRecord = fresh;
    return StoreResult::Stored;
}

// A write that failed: the place as it would have been written, the cause,
// and the author's answer: Y tries again (the function returns), H gives
// the place up and ends the program with the write's runtime error.
void tryAgainAfterFault(const MakerState& state, PlaceOrigin origin, const LineText& choice, PlaceNumber target,
                        const FileFault& fault) {
    Place shown = state.placeRecord;
    if (origin == PlaceOrigin::Shown && placeFileExists(state.projectName, state.currentPlace))
        shown = readPlace(state.projectName, state.currentPlace);
    if (int slot = firstEmptySlot(shown); slot != 0) {
        shown.choices[slot - 1] = choice;
        shown.targets[slot - 1] = target;
    }
    clearScreen();
    drawPlace(shown, false);
    writeLine();
    writeLine();
    textColor(12);
    writeText("Paikkaa ei voitu tallentaa tiedostoon \""_cp);
    writeText(placeFileName(state.projectName, state.currentPlace).view());
    writeLine("\":"_cp);
    writeLine(faultText(fault.code, fault.where, fault.error).view());
    writeLine();
    textColor(7);
    writeLine("Korjaa syy ja paina Y, niin paikka tallennetaan uudelleen."_cp);
    writeLine("H hylkää paikan: sitä ei tallenneta, ja maker loppuu."_cp);
    for (;;) {
        KeyPress key = readFreshKeyPress();
        if (key.extended) continue;
        if (upperCaseLetter(key.code) == 'Y') return;
        if (upperCaseLetter(key.code) == 'H') endWithFileFault(fault);
    }
}

}  // namespace

TransitionKind transitionKindOf(unsigned char key) {
    if (key == 'L' || key == 'l') return TransitionKind::End;
    if (key == 'P' || key == 'p') return TransitionKind::Return;
    return TransitionKind::Direct;
}

void authorPlace(MakerState& state) {
    textColor(4);
    writeHeadingBox(state.currentPlace);

    textColor(7);
    writeBlankLine();
    writeRun(Block, 79);
    writeLine();
    writeLine("■■■■■■■■■■Kirjoita tähän ja muista painaa Entteriä aina ennen rivin loppua■■■■■"_cp);
    writeLine("■■■  Ja kun olet kirjoittanut tarpeeksi paina Entteriä ja kirjoita # merkkiä ■■"_cp);

    textColor(3);
    writeWritingFrame();

    gotoXY(2, 10);
    textColor(10);
    bool full = enterDescription(state.placeRecord);

    writeBlankLine();
    textColor(26);
    writeRun(" ", 23);
    writeRun(Block, 8);
    writeText(" Selvä "_cp);
    writeRun(Block, 8);
    writeLine();
    if (full) {
        textColor(12);
        writeLine("Kuvaukseen mahtuu 15 riviä: seuraava rivi on valinnan teksti."_cp);
    }
    textColor(7);

    addChoice(state, PlaceOrigin::New, full);
}

bool enterDescription(Place& place) {
    bool endMarkSeen = false;
    for (int i = 0; i < DescriptionLines; ++i) {
        LineText& line = place.description[i];
        gotoXY(2, whereY());
        if (!endMarkSeen) {
            if (i == DescriptionLines - 1) markLastLine();
            readLine(line);
            if (line.empty()) line.assign(" ");
        }
        if (line == "#") endMarkSeen = true;
        if (endMarkSeen) line.clear();
    }
    return !endMarkSeen;
}

bool addChoice(MakerState& state, PlaceOrigin origin, bool afterFullDescription) {
    writeQuestionBox();
    int count = countChoices(state.placeRecord);
    textColor(11);
    if (count >= ChoiceSlots) return false;

    // After a full description a line "#" is its end mark, typed late.
    LineText choice;
    do {
        readLine(choice);
    } while (isEmptyOrBlank(choice) || (afterFullDescription && choice == "#"));

    PlaceNumber suggestion = suggestFreePlace(state);
    writeTransitionBox(suggestion);

    state.lastKey = readTransitionKey(afterFullDescription);
    for (int i = 0; i < 3; ++i) writeBlankLine();

    PlaceNumber target = 0;
    switch (transitionKindOf(state.lastKey)) {
    case TransitionKind::End:
        target = EndPlace;
        break;
    case TransitionKind::Return:
        target = parsePlaceNumber(browsePlaces(state).view());
        break;
    case TransitionKind::Direct:
        target = suggestion;
        break;
    }

    for (;;) {
        FileFault fault;
        StoreResult result = storeChoice(state, origin, choice, target, fault);
        if (result == StoreResult::Refused) return false;
        if (result == StoreResult::Stored) break;
        tryAgainAfterFault(state, origin, choice, target, fault);
    }
    state.currentPlace = target;
    return true;
}

PlaceNumber suggestFreePlace(const MakerState& state) {
    WriteCheck check;
    for (PlaceNumber n = 1; n <= HighestPlace; ++n)
        if (n != state.currentPlace && !placeFileExists(state.projectName, n) &&
            placeFileWritable(state.projectName, n, check))
            return n;
    return 0;
}
