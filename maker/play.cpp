// maker --play: the game walked as a player walks it, from place 0, with
// nothing ever written. The place screens are the maker's without the row
// for adding a choice; a digit follows its choice (0 follows choice 10)
// when the choice leads to a place that has a file or to the end.
#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "common/text_file.h"
#include "game/place_file.h"
#include "game/place_text.h"
#include "maker/drawing.h"
#include "maker/maker.h"

namespace {

int noticeRow = 0;  // the row of the notice under the place on view; 0: none yet

// Stays on the place: a choice that leads to a place nobody has written.
void showUnwrittenNotice(PlaceNumber target) {
    if (noticeRow == 0) {
        writeLine();
        noticeRow = whereY();
    }
    NameText notice = textWith(TR("Paikkaa %1 ei ole vielä kirjoitettu."), formatPlaceNumber(target).view());
    appendRepeated(notice, " ", static_cast<int>(ScreenColumns - 1 - notice.size()));
    gotoXY(1, noticeRow);
    textColor(4);
    writeText(notice.view());
    textColor(7);
}

// The target of the next choice picked that leads somewhere to go.
PlaceNumber pickChoice(MakerState& state) {
    noticeRow = 0;
    for (;;) {
        const PlaceKey key = readPlaceKey(true);
        if (key.kind == PlaceKeyKind::GoTo) {
            PlaceNumber number = StartPlace;
            const bool asked = askPlaceNumber(state, number);
            clearScreen();
            showPlace(state);
            noticeRow = 0;
            if (!asked) continue;
            if (number == EndPlace || placeFileExists(state.projectName, number)) return number;
            showUnwrittenNotice(number);
            continue;
        }
        unsigned char digit = key.digit;
        int slot = digit == '0' ? ChoiceSlots : digit - '0';
        if (state.placeRecord.choices[slot - 1].empty()) continue;
        PlaceNumber target = followedTarget(state.placeRecord.targets[slot - 1]);
        if (target == EndPlace || placeFileExists(state.projectName, target)) return target;
        showUnwrittenNotice(target);
    }
}

// Nothing to play: the start place has no file. For a project without any
// place file, why: its folder is missing, or which projects it holds.
[[noreturn]] void endWithoutGame(const MakerState& state) {
    clearScreen();
    textColor(4);
    writeLine(textWith(TR("Projektissa ei ole paikkaa %1: pelattavaa ei ole."), state.startPlace).view());
    ProjectsBeside beside = projectsBeside(state.projectName);
    if (!beside.own) {
        WriteCheck folder = checkFolder(state.projectName.view());
        if (folder == WriteCheck::NoFolder || folder == WriteCheck::NotAFolder) {
            writeLine(writeCheckText(folder, state.projectName.view()).view());
        } else {
            writeLine(textWith(TR("Projektilla \"%1\" ei ole yhtään paikkaa."), projectPrefix(state.projectName)).view());
            if (beside.count > 0) writeLine(TR("Kansiossa on projektit:"));
            for (int i = 0; i < beside.count; ++i) {
                writeText("  ");
                writeLine(beside.names[i].view());
            }
            if (beside.more) writeIndentedLine(2, TR("... ja muita"));
        }
    }
    textColor(7);
    endProgram(1);
}

}  // namespace

void playGame(MakerState& state) {
    if (state.startPlace != EndPlace && !placeFileExists(state.projectName, state.startPlace)) endWithoutGame(state);
    for (;;) {
        setWindowTitle(state.projectName.view(), state.currentPlace);
        if (state.currentPlace == EndPlace && !placeFileExists(state.projectName, EndPlace)) {
            clearScreen();
            clearPlace(state.placeRecord);
            gameOverPrompt(state);  // back at place 0
        }
        clearScreen();
        showPlace(state);
        state.currentPlace = pickChoice(state);
    }
}
