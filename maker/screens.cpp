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

void showTitle() {
    fillBackground();
    gotoXY(9, 4);
    writeLine("T  a  r  i  n  a  k  o  n  e"_cp);
    gotoXY(18, 6);
    writeLine("Kirjoita oma seikkailupelisi pelaamalla sitä"_cp);
    askProject();
    textColor(7);
    textBackground(0);
}

void askProject() {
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
    readLine(projectName);
}

bool gameOverPrompt() {
    gotoXY(1, 2);
    textColor(28);
    for (std::string_view row : GameOverBanner) writeLine(row);
    textColor(2);
    writeLine("Haluatko nyt:   A) Mennä alkuun ja jatkaa pelin tekemistä vai  B)Lopettaa?"_cp);
    for (;;) {
        lastKey = upperCaseLetter(readKey());
        if (lastKey == 'A') {
            currentPlace = StartPlace;
            textColor(7);
            return true;
        }
        if (lastKey == 'B') endProgram(0);
    }
}
