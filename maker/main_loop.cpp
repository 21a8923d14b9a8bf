// The spine of the maker: the title screen, then one arrival after another.
// Each arrival probes the place file first; an existing place is shown and
// left by a digit, a missing one is authored, and a missing 999 is the end
// of the game.
#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "common/scan_codes.h"
#include "game/place_file.h"
#include "game/place_text.h"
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
        state.currentPlace = followedTarget(state.placeRecord.targets[digit - '1']);
        return;
    }
}

// A place that cannot be authored here: why, until a key is pressed. The
// walk goes back to `back`, or to the title screen when `back` is -1.
void showUnwritablePlace(const MakerState& state, WriteCheck check, PlaceNumber back) {
    clearScreen();
    textColor(12);
    writeLine(textWith(TR("Paikkaa %1 ei voi kirjoittaa:"), state.currentPlace).view());
    writeLine(writeCheckText(check, placeFileName(state.projectName, state.currentPlace).view()).view());
    writeLine();
    textColor(7);
    if (back < 0) {
        writeText(TR("Paina jotain näppäintä, niin palaat alkuun."));
    } else {
        writeText(textWith(TR("Paina jotain näppäintä, niin palaat paikkaan %1."), back).view());
    }
    readFreshKeyPress();
}

}  // namespace

bool placeFileExists(const Project& project, PlaceNumber number) {
    return placeExists(placeFileName(project, number).view());
}

void runMaker(MakerState& state) {
    takeProject(state);
    state.currentPlace = state.startPlace;
    if (state.playOnly) {
        playGame(state);
        return;
    }
    PlaceNumber lastWithFile = -1;  // the place shown or written last; -1: none yet
    for (;;) {
        setWindowTitle(state.projectName.view(), state.currentPlace);
        PlaceNumber here = state.currentPlace;
        if (!placeFileExists(state.projectName, here)) {
            clearScreen();
            clearPlace(state.placeRecord);
            if (here != EndPlace) {
                if (offerRestore(state)) continue;
                WriteCheck check;
                if (!placeFileWritable(state.projectName, here, check)) {
                    bool back = lastWithFile >= 0 && lastWithFile != here &&
                                placeFileExists(state.projectName, lastWithFile);
                    showUnwritablePlace(state, check, back ? lastWithFile : -1);
                    if (back) {
                        state.currentPlace = lastWithFile;
                    } else {
                        takeProject(state);
                        state.currentPlace = state.startPlace;
                        lastWithFile = -1;
                    }
                    continue;
                }
                authorPlace(state);
                lastWithFile = here;
                continue;
            }
            gameOverPrompt(state);  // back at place 0, shown without a probe
            here = state.currentPlace;
        }
        showUntilLeft(state);
        lastWithFile = here;
    }
}

void showPlace(MakerState& state) {
    state.placeRecord = readPlace(state.projectName, state.currentPlace);
    drawPlace(state.placeRecord, !state.playOnly);
}

void drawPlace(const Place& place, bool addRow) {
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

    if (addRow && place.choices[ChoiceSlots - 1].empty()) {
        textColor(4);
        writeLine();
        writeLine(TR("0) HEI!! Mul on idea mitä tässä vois vielä tehdä"));
    }
    textColor(7);
}

PlaceKey readPlaceKey(bool playOnly) {
    for (;;) {
        KeyPress key = readKeyPress();
        if (!key.extended && key.code >= '0' && key.code <= '9') return PlaceKey{PlaceKeyKind::Digit, key.code};
        if (key.extended && key.code == ScanF2 && !playOnly) return PlaceKey{PlaceKeyKind::Edit, 0};
        if (key.extended && key.code == ScanF3) return PlaceKey{PlaceKeyKind::GoTo, 0};
    }
}
