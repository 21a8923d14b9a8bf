// The place browser: one place number on view at a time, with the
// description of an existing place, until Q picks the number.
#include "common/console.h"
#include "common/cp437.h"
#include "common/place_file.h"
#include "common/text_file.h"
#include "maker/maker.h"

namespace {

TextFile browsedFile;  // the place file on view, open only while it is shown

void writeBrowserScreen(PlaceNumber number) {
    clearScreen();
    textColor(14);
    textBackground(3);
    writeLine("     Etsi haluamsi paikka, minne tahdot mennä ja paina Q= näppäintä           "_cp);
    writeLine("       (num loc päällä) 6 ja 4 liikkvat eteen ja taakse."_cp);
    textColor(7);
    textBackground(0);

    writeText("                           Paikka = "_cp);
    writeInt(number);
    writeLine(" ");

    NameText name = placeFileName(projectName, number);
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
    if (number == currentPlace)
        writeLine("                 ****OLET NYT TÄSSÄ PAIKASSA****"_cp);
    else
        writeLine("                     *********Tyhjä*********"_cp);
    textColor(7);
}

}  // namespace

NumberText browsePlaces() {
    PlaceNumber number = StartPlace;
    for (;;) {
        writeBrowserScreen(number);
        lastKey = readKey();
        if (lastKey == 'q' || lastKey == 'Q') return formatPlaceNumber(number);
        if (lastKey == '4' && number > StartPlace) --number;
        if (lastKey == '6' && number < HighestPlace) ++number;
    }
}
