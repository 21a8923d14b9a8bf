// The title screen with the project question, and the GAME OVER screen.
#include <array>
#include <iterator>

#include "common/console.h"
#include "common/cp437.h"
#include "common/messages.h"
#include "common/text_file.h"
#include "game/place_file.h"
#include "maker/drawing.h"
#include "maker/maker.h"

namespace {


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

// The kit's name, and under it what the maker does, centred on column 40.
void writeTitleLines() {
    gotoXY(9, 4);
    writeLine("T  a  r  i  n  a  k  o  n  e"_cp);
    std::string_view slogan = TR("Kirjoita oma seikkailupelisi pelaamalla sitä");
    int column = 40 - static_cast<int>(slogan.size()) / 2;
    gotoXY(column > 1 ? column : 1, 6);
    writeLine(slogan);
}

// The new-project box with the input box; the cursor ends behind the ">".
void writeProjectBox() {
    textColor(15);
    textBackground(1);

    // The heading sits on the top edge, 21 "═" from its left corner.
    // TRANSLATORS: the heading on the edge of the title screen's box, at
    // most 42 characters.
    std::string_view heading = TR("Aloita uusi projekti");
    int right = 65 - 21 - 2 - static_cast<int>(heading.size());
    gotoXY(5, 8);
    writeText("╔"_cp);
    writeRun(Horizontal, 21);
    writeText("[");
    writeText(heading);
    writeText("]");
    writeRun(Horizontal, right > 0 ? right : 0);
    writeLine("╗"_cp);
    for (int row = 9; row <= 15; ++row) {
        gotoXY(5, row);
        writeText("║"_cp);
        writeRun(" ", 65);
        writeLine("║"_cp);
    }
    gotoXY(5, 15);
    writeBoxEdge(0, "╚"_cp, 65, "╝"_cp);

    // TRANSLATORS: these two lines stand inside the title screen's box: at
    // most 63 characters each.
    gotoXY(7, 10);
    writeLine(TR("Anna projektisi nimi, jos se on oletushakemistossa."));
    gotoXY(7, 11);
    writeLine(TR("Muuten kirjoita myös polku nimen alkuun"));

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
    writeLine(textWith(TR("Nimi on liian pitkä: siitä käytetään vain %1 ensimmäistä merkkiä."),
                       static_cast<long>(ProjectNameLimit))
                  .view());
    gotoXY(5, 18);
    writeText(TR("Paina jotain näppäintä."));
    readKeyPress();
}

// The project name as typed or given, cut to the limit with the notice.
void takeShortened(Project& project) {
    const bool cut = project.size() > ProjectNameLimit;
    takeProjectName(project);  // cut to the limit; a byte 0 is refused
    if (cut) showShortenedProject(project);
}

// The lines of `notice` from row 17, in yellow.
void writeTitleNotice(const TitleNotice& notice) {
    textColor(14);
    textBackground(1);
    gotoXY(5, 17);
    for (int i = 0; i < notice.count; ++i) {
        writeText(notice.lines[i].view());
        gotoXY(5, whereY() + 1);
    }
}

void addNotice(TitleNotice& notice, std::string_view line) {
    if (notice.count < static_cast<int>(std::size(notice.lines))) notice.lines[notice.count++].assign(line);
}

// A new project in a folder that holds other projects' place files: the
// title screen with the name as typed lists them and asks whether to start
// the new one (K, in English Y) or to type the name again (E, in English N).
bool confirmNewProject(const Project& project, const ProjectsBeside& beside) {
    const char yes = translatedKey(NC_("uusi projekti, näppäin: kyllä", "K"));
    const char again = translatedKey(NC_("uusi projekti, näppäin: anna nimi uudelleen", "E"));
    fillBackground();
    writeTitleLines();
    writeProjectBox();
    writeText(project.view());
    textColor(14);
    NameText line = textWith(TR("Projektilla \"%1\" ei ole vielä paikkoja. Kansiossa on projektit:"),
                             projectPrefix(project));
    gotoXY(5, 17);
    writeText(line.view());
    for (int i = 0; i < beside.count; ++i) {
        gotoXY(7, whereY() + 1);
        writeText(beside.names[i].view());
    }
    if (beside.more) {
        gotoXY(7, whereY() + 1);
        writeText(TR("... ja muita"));
    }
    gotoXY(5, whereY() + 2);
    // TRANSLATORS: names the keys of the contexts "uusi projekti, näppäin: ...".
    writeText(TR("Aloitetaanko uusi projekti?  K = kyllä,  E = anna nimi uudelleen"));
    for (;;) {
        KeyPress key = readFreshKeyPress();
        if (key.extended) continue;
        if (upperCaseLetter(key.code) == yes) return true;
        if (upperCaseLetter(key.code) == again) return false;
    }
}

// The checks of a project for walking (see takeProject); false, with the
// reason in `notice` unless the author chose to type the name again.
bool projectCanBeTaken(const MakerState& state, TitleNotice& notice) {
    const Project& project = state.projectName;
    ProjectsBeside beside = projectsBeside(project);
    WriteCheck folder = checkFolder(project.view());
    if (folder != WriteCheck::Free && !(folder == WriteCheck::FolderClosed && beside.own)) {
        addNotice(notice, writeCheckText(folder, project.view()).view());
        addNotice(notice, TR("Anna toinen nimi, tai korjaa kansio ja anna nimi uudelleen."));
        return false;
    }
    WriteCheck start = WriteCheck::Free;
    if (state.startPlace != EndPlace && !placeFileExists(project, state.startPlace) &&
        !placeFileWritable(project, state.startPlace, start)) {
        addNotice(notice, textWith(TR("Paikan %1 tiedostoa ei voi kirjoittaa:"),
                                   formatPlaceNumber(state.startPlace).view())
                              .view());
        addNotice(notice, writeCheckText(start, placeFileName(project, state.startPlace).view()).view());
        return false;
    }
    if (!beside.own && beside.count > 0) return confirmNewProject(project, beside);
    return true;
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

void showTitle(Project& project, const TitleNotice& notice) {
    fillBackground();
    writeTitleLines();
    writeTitleNotice(notice);
    askProject(project);
    textColor(7);
    textBackground(0);
}

void askProject(Project& project) {
    writeProjectBox();
    readLine(project);
    takeShortened(project);
}

void takeProject(MakerState& state) {
    TitleNotice notice;
    bool ask = !state.projectGiven;
    state.projectGiven = false;  // a name that is not taken is asked for on the title screen
    for (;;) {
        if (ask) {
            showTitle(state.projectName, notice);
        } else {
            takeShortened(state.projectName);
        }
        ask = true;
        notice = TitleNotice{};
        if (state.playOnly || projectCanBeTaken(state, notice)) break;
    }
    textColor(7);
    textBackground(0);
}

bool gameOverPrompt(MakerState& state) {
    gotoXY(1, 2);
    textColor(28);
    for (std::string_view row : GameOverBanner) writeLine(row);
    textColor(2);
    // A and B name the two answers in every language.
    writeLine(TR("Haluatko nyt:   A) Mennä alkuun ja jatkaa pelin tekemistä vai  B)Lopettaa?"));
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
