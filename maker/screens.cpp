// The title screen with the project question, and the GAME OVER screen.
#include <array>

#include "common/console.h"
#include "common/cp437.h"
#include "maker/drawing.h"
#include "maker/maker.h"

namespace {

constexpr std::string_view Horizontal = "═"_cp;

constexpr std::array<std::string_view, 16> GameOverBanner = {
    "             ████       ███      █████         █████  ████████"_cp,
    "           ██    ██    ██ ██     ███ ██       ██ ███  ███     "_cp,
    "           ██         ██   ██    ███  ██     ██  ███  ███     "_cp,
    "           ██   ████ █████████   ███   ██   ██   ███  ██████  "_cp,
    "            ██    ██ ██      ██  ███    ██ ██    ███  ███     "_cp,
    "              ████  ██        ██ ███      ██     ███  ████████"_cp,
    ""_cp,
    ""_cp,
    "              █████      ██         ██  ████████    ██████████   "_cp,
    "           ███     ███    ██       ██   ███         ███     ███  "_cp,
    "         ██           ██   ██     ██    ███         ███     ██   "_cp,
    "         ██           ██    ██   ██     ██████      █████████    "_cp,
    "           ███     ███       ██ ██      ███         ███   ██     "_cp,
    "              █████           ███       ████████    ███    ██    "_cp,
    ""_cp,
    ""_cp,
};

void writeTitleLines() {
    gotoXY(9, 4);
    writeLine("T  a  r  i  n  a  k  o  n  e"_cp);
    gotoXY(18, 6);
    writeLine("Kirjoita oma seikkailupelisi pelaamalla sitä"_cp);
}

// The new-project box with the input box; the cursor ends behind the ">".
void writeProjectBox() {
    textColor(15);
    textBackground(1);

    gotoXY(5, 8);
    writeText("╔"_cp);
    writeRun(Horizontal, 21);
    writeText("[Aloita uusi projekti]"_cp);
    writeRun(Horizontal, 22);
    writeLine("╗"_cp);
    for (int row = 9; row <= 15; ++row) {
        gotoXY(5, row);
        writeText("║"_cp);
        writeRun(" ", 65);
        writeLine("║"_cp);
    }
    gotoXY(5, 15);
    writeBoxEdge(0, "╚"_cp, 65, "╝"_cp);

    gotoXY(7, 10);
    writeLine("Anna projektisi nimi, jos se on oletushakemistossa."_cp);
    gotoXY(7, 11);
    writeLine("Muuten kirjoita myös polku nimen alkuun"_cp);

    gotoXY(7, 12);
    writeBoxEdge(0, "╔"_cp, 55, "╗"_cp);
    gotoXY(7, 13);
    writeText("║>"_cp);
    writeRun(" ", 54);
    writeLine("║"_cp);
    gotoXY(7, 14);
    writeBoxEdge(0, "╚"_cp, 55, "╝"_cp);

    gotoXY(9, 13);
}

// A name that was cut: the title screen once more with the name as it is
// used, and a notice until a key is pressed.
void showShortenedProject(const Project& project) {
    fillBackground();
    writeTitleLines();
    writeProjectBox();
    writeText(project.view());
    gotoXY(5, 17);
    writeText("Nimi on liian pitkä: siitä käytetään vain "_cp);
    writeInt(static_cast<long>(ProjectNameLimit));
    writeLine(" ensimmäistä merkkiä."_cp);
    gotoXY(5, 18);
    writeText("Paina jotain näppäintä."_cp);
    readKeyPress();
}

}  // namespace

void fillBackground() {
    textColor(15);
    textBackground(1);
    clearScreen();
    for (int i = 0; i < 25; ++i) {
        writeRun("▒"_cp, 79);
        writeLine();
    }
}

void showTitle(Project& project) {
    fillBackground();
    writeTitleLines();
    askProject(project);
    textColor(7);
    textBackground(0);
}

void askProject(Project& project) {
    writeProjectBox();
    readLine(project);
    const bool cut = project.size() > ProjectNameLimit;
    takeProjectName(project);  // cut to the limit; a byte 0 is refused
    if (cut) showShortenedProject(project);
}

bool gameOverPrompt(MakerState& state) {
    gotoXY(1, 2);
    textColor(28);
    for (std::string_view row : GameOverBanner) writeLine(row);
    textColor(2);
    writeLine("Haluatko nyt:   A) Mennä alkuun ja jatkaa pelin tekemistä vai  B)Lopettaa?"_cp);
    for (;;) {
        KeyPress key = readKeyPress();
        if (key.extended) continue;  // F7 and F8 have the scan codes of A and B
        state.lastKey = upperCaseLetter(key.code);
        if (state.lastKey == 'A') {
            state.currentPlace = StartPlace;
            textColor(7);
            return true;
        }
        if (state.lastKey == 'B') endProgram(0);
    }
}
