// The spine of the maker: the title screen, then one arrival after another.
// Each arrival probes the place file first; an existing place is shown and
// left by a digit, a missing one is authored, and a missing 999 is the end
// of the game.
#include "common/console.h"
#include "common/cp437.h"
#include "game/place_file.h"
#include "maker/drawing.h"
#include "maker/maker.h"

Project projectName;
PlaceNumber currentPlace = StartPlace;
Place placeRecord;
unsigned char lastKey = 0;
bool playOnly = false;

namespace {

// Shows the current place until a digit leaves it: a choice followed, or a
// choice added (a full place is shown again).
void showUntilLeft() {
    for (;;) {
        clearScreen();
        showPlace();
        unsigned char digit = readChoiceDigit();
        if (digit == '0') {
            if (addChoice()) return;
            continue;  // the place is full: show it again
        }
        currentPlace = placeRecord.targets[digit - '1'];
        return;
    }
}

}  // namespace

bool placeFileExists(PlaceNumber number) {
    return placeExists(placeFileName(projectName, number).view());
}

void runMaker() {
    showTitle();
    currentPlace = StartPlace;
    if (playOnly) {
        playGame();
        return;
    }
    for (;;) {
        setWindowTitle(projectName.view(), currentPlace);
        if (!placeFileExists(currentPlace)) {
            clearScreen();
            clearPlace(placeRecord);
            if (currentPlace != EndPlace) {
                authorPlace();
                continue;
            }
            gameOverPrompt();  // back at place 0, shown without a probe
        }
        showUntilLeft();
    }
}

void showPlace() {
    placeRecord = readPlace(projectName, currentPlace);

    textColor(10);
    for (const LineText& line : placeRecord.description)
        if (!line.empty()) writeLine(line.view());
    writeBlankLine();

    for (int slot = 1; slot <= ChoiceSlots; ++slot) {
        const LineText& choice = placeRecord.choices[slot - 1];
        if (choice.empty()) continue;
        textColor(13);
        writeBlankLine();
        writeInt(slot);
        writeText(")  "_cp);
        textColor(11);
        writeText(choice.view());
    }

    if (!playOnly && placeRecord.choices[ChoiceSlots - 1].empty()) {
        textColor(4);
        writeLine();
        writeLine("0) HEI!! Mul on idea mitä tässä vois vielä tehdä"_cp);
    }
    textColor(7);
}

unsigned char readChoiceDigit() {
    for (;;) {
        KeyPress key = readKeyPress();
        if (!key.extended && key.code >= '0' && key.code <= '9') return key.code;
    }
}
