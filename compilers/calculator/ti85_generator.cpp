// The TI-85 menu of one place, laid out by ti85Menu (game_rules.h): one
// page, or two or three pages for more than five choices, after the text
// part that the TI-86 shares.
#include "compilers/calculator/calculator.h"

namespace {

// The enumerator's own value is the label's first character and the place number fills the rest.
// The Lbl lines and the menu items that jump to them both come through here, so the two spellings
// cannot drift apart.
NameText pageLabel(MenuPage page, PlaceNumber number) {
    NameText label;
    label.push(static_cast<char>(page));
    label.append(formatPlaceNumber(number).view());
    return label;
}

void writePageLabelLine(TextFile& file, MenuPage page, PlaceNumber number) {
    fileWrite(file, ":Lbl ");
    fileWriteLine(file, pageLabel(page, number).view());
}

// The leading comma joins the item to a menu line that is still open, so the call belongs after
// startMenuLine and before the closing parenthesis. The page-turn item takes slot 5.
void writeTurnItem(TextFile& file, std::string_view arrows, MenuPage page, PlaceNumber number) {
    fileWrite(file, ",");
    writeMenuItem(file, 5, arrows, pageLabel(page, number).view());
}

}  // namespace

void writeTi85Menu(TextFile& file, CompileReport& report, PlaceNumber number, const PlaceText& place) {
    const Ti85Menu menu = ti85Menu(place);
    // A single page needs no Lbl line and no turn item, since nothing jumps back to it.
    if (menu.pageCount == 1) {
        const Ti85MenuPage& page = menu.pages[0];
        startMenuLine(file, report, page.firstChoice, page.slotOfFirst, place);
        // startMenuLine has already handled firstChoice, so the remaining items begin one later.
        writePresentItems(file, report, page.firstChoice + 1, page.lastChoice, page.shift, place);
        fileWriteLine(file, ")");
        fileWriteLine(file, " ");
        fileWriteLine(file, " ");
        return;
    }
    constexpr MenuPage Pages[3] = {MenuPage::A, MenuPage::B, MenuPage::C};
    for (int i = 0; i < menu.pageCount; ++i) {
        const Ti85MenuPage& page = menu.pages[i];
        writePageLabelLine(file, Pages[i], number);
        startMenuLine(file, report, page.firstChoice, page.slotOfFirst, place);
        writePresentItems(file, report, page.firstChoice + 1, page.lastChoice, page.shift, place);
        // With three pages, A turns to B and B to C. The last page's menu line is left open here,
        // and the code after the loop adds the item back to A and closes it.
        if (i + 1 < menu.pageCount) {
            writeTurnItem(file, ">>>", Pages[i + 1], number);
            fileWriteLine(file, ")");
        }
    }
    writeTurnItem(file, "<<<", MenuPage::A, number);
    fileWriteLine(file, ") ");
    fileWriteLine(file, " ");
}

namespace ti85 {

void writePlaceBlock(TextFile& file, CompileReport& report, PlaceNumber number, const PlaceText& place) {
    writePlaceTextPart(file, number, place);
    writeTi85Menu(file, report, number, place);
}

}  // namespace ti85
