// The spine of the maker: the title screen, then one arrival after another.
// Each arrival probes the place file first; an existing place is shown and
// left by a digit, a missing one is authored, and a missing 999 is the end
// of the game.
#include "common/console.h"
#include "common/cp437.h"
#include "common/scan_codes.h"
#include "game/place_file.h"
#include "maker/drawing.h"
#include "maker/maker.h"

namespace {

// Shows the current place until a key leaves it: a choice followed, a
// choice added (a full place is shown again), F3 to another place, or the
// place removed in its editor (F2).
void showUntilLeft(MakerState& state) {
    for (;;) {
        clearScreen();
        showPlace(state);
        const PlaceKey key = readPlaceKey(state.playOnly);
        if (key.kind == PlaceKeyKind::Edit) {
            if (editPlace(state)) return;
            continue;  // written or left: show it again
        }
        if (key.kind == PlaceKeyKind::GoTo) {
            PlaceNumber number = StartPlace;
            if (!askPlaceNumber(state, number)) continue;
            state.currentPlace = number;
            return;
        }
        unsigned char digit = key.digit;
        if (digit == '0') {
            if (addChoice(state)) return;
            continue;  // the place is full: show it again
        }
        state.currentPlace = state.placeRecord.targets[digit - '1'];
        return;
    }
}

}  // namespace

bool placeFileExists(const Project& project, PlaceNumber number) {
    return placeExists(placeFileName(project, number).view());
}

void runMaker(MakerState& state) {
    showTitle(state.projectName);
    state.currentPlace = StartPlace;
    if (state.playOnly) {
        playGame(state);
        return;
    }
    for (;;) {
        setWindowTitle(state.projectName.view(), state.currentPlace);
        if (!placeFileExists(state.projectName, state.currentPlace)) {
            clearScreen();
            clearPlace(state.placeRecord);
            if (state.currentPlace != EndPlace) {
                if (offerRestore(state)) continue;
                authorPlace(state);
                continue;
            }
            gameOverPrompt(state);  // back at place 0, shown without a probe
        }
        showUntilLeft(state);
    }
}

void showPlace(MakerState& state) {
    state.placeRecord = readPlace(state.projectName, state.currentPlace);
    const Place& place = state.placeRecord;

    textColor(10);
    for (const LineText& line : place.description)
        if (!line.empty()) writeLine(line.view());
    writeBlankLine();

    for (int slot = 1; slot <= ChoiceSlots; ++slot) {
        const LineText& choice = place.choices[slot - 1];
        if (choice.empty()) continue;
        textColor(13);
        writeBlankLine();
        writeInt(slot);
        writeText(")  "_cp);
        textColor(11);
        writeText(choice.view());
    }

    if (!state.playOnly && place.choices[ChoiceSlots - 1].empty()) {
        textColor(4);
        writeLine();
        writeLine("0) HEI!! Mul on idea mitä tässä vois vielä tehdä"_cp);
    }
    textColor(7);
}

PlaceKey readPlaceKey(bool playOnly) {
    for (;;) {
        KeyPress key = readKeyPress();
        if (!key.extended && key.code >= '0' && key.code <= '9') return PlaceKey{PlaceKeyKind::Digit, key.code};
        if (key.extended && key.code == ScanF1 + 1 && !playOnly) return PlaceKey{PlaceKeyKind::Edit, 0};
        if (key.extended && key.code == ScanF1 + 2) return PlaceKey{PlaceKeyKind::GoTo, 0};
    }
}
