// The place browser: one place number on view at a time, with the
// description of an existing place, until Q picks the number.
#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "game/place_file.h"
#include "common/scan_codes.h"
#include "common/text_file.h"
#include "maker/drawing.h"
#include "maker/maker.h"

namespace {

TextFile browsedFile;  // the place file on view, open only while it is shown

enum class BrowserMove { None, Back, Forward, ToStart, Pick };

BrowserMove browserMoveOf(KeyPress key) {
    if (key.extended) {
        switch (key.code) {
        case ScanPageUp:
        case ScanLeft: return BrowserMove::Back;
        case ScanPageDown:
        case ScanRight: return BrowserMove::Forward;
        case ScanHome: return BrowserMove::ToStart;
        default: return BrowserMove::None;
        }
    }
    switch (key.code) {
    case '4': return BrowserMove::Back;
    case '6': return BrowserMove::Forward;
    case 'q':
    case 'Q': return BrowserMove::Pick;
    default: return BrowserMove::None;
    }
}

void writeBrowserScreen(const MakerState& state, PlaceNumber number) {
    clearScreen();
    textColor(14);
    textBackground(3);
    // The bar of the first row is 78 characters wide, however long its text.
    // TRANSLATORS: at most 73 characters; Q picks in every language.
    std::string_view find = TR("Etsi haluamsi paikka, minne tahdot mennä ja paina Q= näppäintä");
    writeRun(" ", 5);
    writeText(find);
    writeRun(" ", 78 - 5 - static_cast<int>(find.size()));
    writeLine();
    writeRun(" ", 7);
    writeLine(TR("(num loc päällä) 6 ja 4 liikkvat eteen ja taakse."));
    textColor(7);
    textBackground(0);

    writeRun(" ", 27);
    writeText(TR("Paikka = "));
    writeInt(number);
    writeLine(" ");

    NameText name = placeFileName(state.projectName, number);
    textColor(10);
    if (placeExists(name.view())) {
        // Only the description is shown, each line as long as the file has
        // it (up to 255 characters).
        openRead(browsedFile, name.view());
        for (int i = 0; i < DescriptionLines; ++i) {
            NameText line;
            fileReadLine(browsedFile, line);
            writeLine(line.view());
        }
        textColor(7);
        closeFile(browsedFile);
        return;
    }
    if (number == state.currentPlace)
        writeIndentedLine(17, TR("****OLET NYT TÄSSÄ PAIKASSA****"));
    else
        writeIndentedLine(21, TR("*********Tyhjä*********"));
    textColor(7);
}

}  // namespace

NumberText browsePlaces(const MakerState& state) {
    PlaceNumber number = StartPlace;
    for (;;) {
        writeBrowserScreen(state, number);
        switch (browserMoveOf(readKeyPress())) {
        case BrowserMove::Pick: return formatPlaceNumber(number);
        case BrowserMove::Back:
            if (number > StartPlace) --number;
            break;
        case BrowserMove::Forward:
            if (number < HighestPlace) ++number;
            break;
        case BrowserMove::ToStart: number = StartPlace; break;
        case BrowserMove::None: break;
        }
    }
}
