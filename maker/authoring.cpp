// Writing a new place and adding choices to a place. A place file is
// written only when a choice is complete: description and first choice
// together for a new place, the whole place again for every added choice.
#include "common/console.h"
#include "common/cp437.h"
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
// it can never take the suggestion by accident.
unsigned char readTransitionKey() {
    for (;;) {
        KeyPress key = readKeyPress();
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

// Writes the new choice `choice` with `target` into the place as its file
// is now (see addChoice). False, with a notice and nothing written, when a
// new place's file has appeared meanwhile or a shown place has no room left.
bool storeChoice(MakerState& state, PlaceOrigin origin, const LineText& choice, PlaceNumber target) {
    Place fresh = state.placeRecord;
    bool onDisk = placeFileExists(state.projectName, state.currentPlace);
    if (origin == PlaceOrigin::New && onDisk) {
        showNotice("Paikka kirjoitettiin toisaalla sillä välin: tätä ei tallennettu."_cp);
        return false;
    }
    // A shown place whose file has gone meanwhile is written as shown.
    if (origin == PlaceOrigin::Shown && onDisk) fresh = readPlace(state.projectName, state.currentPlace);
    int slot = firstEmptySlot(fresh);
    if (slot == 0) {
        showNotice("Paikka täyttyi toisaalla sillä välin: valintaa ei tallennettu."_cp);
        return false;
    }
    fresh.choices[slot - 1] = choice;
    fresh.targets[slot - 1] = target;
    writePlace(state.projectName, state.currentPlace, fresh);
    state.placeRecord = fresh;
    return true;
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
    enterDescription(state.placeRecord);

    writeBlankLine();
    textColor(26);
    writeRun(" ", 23);
    writeRun(Block, 8);
    writeText(" Selvä "_cp);
    writeRun(Block, 8);
    writeLine();
    textColor(7);

    addChoice(state, PlaceOrigin::New);
}

void enterDescription(Place& place) {
    bool endMarkSeen = false;
    for (LineText& line : place.description) {
        gotoXY(2, whereY());
        if (!endMarkSeen) {
            readLine(line);
            if (line.empty()) line.assign(" ");
        }
        if (line == "#") endMarkSeen = true;
        if (endMarkSeen) line.clear();
    }
}

bool addChoice(MakerState& state, PlaceOrigin origin) {
    writeQuestionBox();
    int count = countChoices(state.placeRecord);
    textColor(11);
    if (count >= ChoiceSlots) return false;

    LineText choice;
    do {
        readLine(choice);
    } while (isEmptyOrBlank(choice));

    PlaceNumber suggestion = suggestFreePlace(state);
    writeTransitionBox(suggestion);

    state.lastKey = readTransitionKey();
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

    if (!storeChoice(state, origin, choice, target)) return false;
    state.currentPlace = target;
    return true;
}

PlaceNumber suggestFreePlace(const MakerState& state) {
    for (PlaceNumber n = 1; n <= HighestPlace; ++n)
        if (n != state.currentPlace && !placeFileExists(state.projectName, n)) return n;
    return 0;
}
