// Writing a new place and adding choices to a place. A place file is
// written only when a choice is complete: description and first choice
// together for a new place, the whole place again for every added choice.
#include "common/console.h"
#include "common/cp437.h"
#include "common/fatal_error.h"
#include "common/messages.h"
#include "common/text_file.h"
#include "game/game_rules.h"
#include "game/place_file.h"
#include "maker/drawing.h"
#include "maker/maker.h"

namespace {

constexpr std::string_view Block = "■"_cp;

// The two keys of the transition prompt, words of the language.
constexpr Message EndKey = NC_("siirtymä, näppäin: lopetus (999)", "L");
constexpr Message BrowseKey = NC_("siirtymä, näppäin: paluusuoritus, paikka selaimesta", "P");

// The box over the writing frame. Each box is as wide as its Finnish text
// makes it, or wider for a longer translation.
void writeHeadingBox(PlaceNumber place) {
    if (place != StartPlace) {
        // Two blanks before the question, at least four after it.
        std::string_view question = TR("No mitä nyt tapahtuu ??");
        int width = boxWidthFor(question, 3, 29, 79 - 20 - 2);
        writeBoxEdge(20, "╔"_cp, width, "╗"_cp);
        writeBoxRow(20, width, 2, question);
        writeBoxEdge(20, "╚"_cp, width, "╝"_cp);
        writeBlankLine();
        return;
    }
    // TRANSLATORS: the box over the description of place 0, where the game
    // starts: at most 75 characters a line.
    std::string_view ask = TR("Kuvaile mistä tilanteesta peli lähtee käyntiin");
    std::string_view example = TR("Esim heräät aamulla kotoasi");
    int width = boxWidthFor(ask, 0, boxWidthFor(example, 0, 46));
    int indent = 16 + width + 2 <= 79 ? 16 : 79 - width - 2;
    if (indent < 0) indent = 0;
    // The question centred; the example eight blanks in, or centred when
    // less is left.
    int examplePad = (width - static_cast<int>(example.size())) / 2;
    writeBoxEdge(indent, "╔"_cp, width, "╗"_cp);
    writeBoxRow(indent, width, (width - static_cast<int>(ask.size())) / 2, ask);
    writeBoxRow(indent, width, examplePad < 8 ? examplePad : 8, example);
    writeBoxEdge(indent, "╚"_cp, width, "╝"_cp);
}

// Rows 9 to 25: one inner row for each description line. The bottom edge
// is written without a line end so that the screen does not scroll.
void writeWritingFrame() {
    writeRun(Block, 79);
    writeLine();
    for (int row = 10; row <= 24; ++row) {
        writeText(Block);
        writeRun(" ", 76);
        writeLine(Block);
    }
    gotoXY(1, 25);
    writeRun(Block, 79);
}

// Before the last description line: " Viimeinen kuvausrivi " on the frame's
// bottom edge under its row (or, on the last row of the screen, at the right
// end of the row itself, where typing goes over it); the cursor stays.
void markLastLine() {
    int column = whereX();
    int row = whereY();
    // TRANSLATORS: on the edge of the writing frame, at most 48 characters.
    NameText mark = textWith(" %1 ", TR("Viimeinen kuvausrivi"));
    if (row < ScreenRows) gotoXY(29, row + 1);
    else gotoXY(78 - static_cast<int>(mark.size()), row);
    textColor(14);
    writeText(mark.view());
    textColor(10);
    gotoXY(column, row);
}

void writeQuestionBox() {
    writeBlankLine();
    textColor(4);
    std::string_view question = TR("No, mitä sitten teet  ?");
    int width = boxWidthFor(question, 4, 31, 79 - 18 - 2);
    writeBoxEdge(18, "╔"_cp, width, "╗"_cp);
    writeBoxRow(18, width, (width - static_cast<int>(question.size())) / 2, question);
    writeBoxEdge(18, "╚"_cp, width, "╝"_cp);
    textColor(7);
    writeBlankLine();
}

// The transition prompt: a box of two rows, the question and the
// suggestion, centred on the box of the keys below it (79 wide).
void writeTransitionBox(PlaceNumber suggestion) {
    std::string_view question = TR("Minkätyyppisen siirtymisen haluan");
    // TRANSLATORS: %1 is a gap of two blanks where the suggested free
    // place's number blinks; a number of three digits covers one character
    // after the gap.
    std::string_view suggests = TR("Kone ehdottaa:  %1Paikaa");
    std::size_t gap = suggests.find("%1");
    NameText suggestsRow = textWith(suggests, "  ");
    int width = boxWidthFor(question, 4, boxWidthFor(suggestsRow.view(), 4, 43, 75), 75);
    const int indent = (79 - width - 2) / 2;
    for (int i = 0; i < 3; ++i) writeBlankLine();
    textColor(4);
    writeBoxEdge(indent, "╔"_cp, width, "╗"_cp);
    writeBoxRow(indent, width, 4, question);
    writeBoxRow(indent, width, 4, suggestsRow.view());
    writeText("╔"_cp);
    writeRun(Horizontal, indent - 1);
    writeText("╩"_cp);
    writeRun(Horizontal, width);
    writeText("╩"_cp);
    writeRun(Horizontal, 75 - (indent - 1) - width);
    writeLine("╗"_cp);
    for (int i = 0; i < 2; ++i) {
        writeText("║"_cp);
        writeRun(" ", 77);
        writeLine("║"_cp);
    }
    writeBoxEdge(0, "╚"_cp, 77, "╝"_cp);

    // The suggestion goes into the gap after "Kone ehdottaa:", five rows up
    // (after the text when a translation has no gap).
    int column = indent + 2 + 4 + static_cast<int>(gap != std::string_view::npos ? gap : suggestsRow.size() + 1);
    gotoXY(column, whereY() - 5);
    textColor(28);
    writeInt(suggestion);
    writeLine();
    // The keys inside the box of 79, each row cut at its right edge.
    const int keysRow = whereY() + 1;
    gotoXY(2, keysRow);
    textColor(2);
    // TRANSLATORS: names the keys of the contexts "siirtymä, näppäin: ...";
    // at most 78 characters.
    writeText(TR("L=LOPETUS | P=Haluan suorituksen siirtyvään haluamaani paikkaan(paluusuoritus)").substr(0, 78));
    gotoXY(2, keysRow + 1);
    writeRun(" ", 9);
    // TRANSLATORS: at most 68 characters.
    writeText(TR("Muut napit = Sopii (oletus) (Suoraa suoritusta)").substr(0, 68));
    textColor(7);
}

// The slot for a new choice: the first empty one (0 when there is none).
// In a place the maker wrote that is slot c + 1; in a hand-made place with
// a gap it is the gap, so that no filled slot is ever replaced.
int firstEmptySlot(const Place& place) {
    for (int slot = 1; slot <= ChoiceSlots; ++slot)
        if (place.choices[slot - 1].empty()) return slot;
    return 0;
}

// `place` with the new choice in its first empty slot; false when it has
// none.
bool putInFirstEmptySlot(Place& place, const LineText& choice, PlaceNumber target) {
    const int slot = firstEmptySlot(place);
    if (slot == 0) return false;
    place.choices[slot - 1] = choice;
    place.targets[slot - 1] = target;
    return true;
}

// The key of the transition prompt: an extended key is no answer, so that
// it can never take the suggestion by accident; with `fresh`, neither is a
// key typed before the prompt showed.
unsigned char readTransitionKey(bool fresh) {
    for (;;) {
        KeyPress key = fresh ? readFreshKeyPress() : readKeyPress();
        if (!key.extended) return key.code;
    }
}

// A notice below the transition prompt, shown until a key is pressed.
void showNotice(std::string_view text) {
    textColor(12);
    writeLine(text);
    writeText(TR("Paina jotain näppäintä."));
    textColor(7);
    readKeyPress();
}

enum class StoreResult { Stored, Refused, Failed };

// Writes the new choice `choice` with `target` into the place as its file
// is now (see addChoice). Refused, with a notice and nothing written, when a
// new place's file has appeared meanwhile or a shown place has no room left;
// Failed, with `fault` and nothing changed, when the write failed.
StoreResult storeChoice(MakerState& state, PlaceOrigin origin, const LineText& choice, PlaceNumber target,
                        FileFault& fault) {
    Place fresh = state.placeRecord;
    bool onDisk = placeFileExists(state.projectName, state.currentPlace);
    if (origin == PlaceOrigin::New && onDisk) {
        showNotice(TR("Paikka kirjoitettiin toisaalla sillä välin: tätä ei tallennettu."));
        return StoreResult::Refused;
    }
    // A shown place whose file has gone meanwhile is written as shown.
    if (origin == PlaceOrigin::Shown && onDisk) fresh = readPlace(state.projectName, state.currentPlace);
    if (!putInFirstEmptySlot(fresh, choice, target)) {
        showNotice(TR("Paikka täyttyi toisaalla sillä välin: valintaa ei tallennettu."));
        return StoreResult::Refused;
    }
    fault = writePlaceReporting(state.projectName, state.currentPlace, fresh);
    if (fault.code != 0) return StoreResult::Failed;
    state.placeRecord = fresh;
    return StoreResult::Stored;
}

// A write that failed: the place as it would have been written, the cause,
// and the author's answer: Y (in English R, retry) tries again (the function
// returns), H (G, give up) gives the place up and ends the program with the
// write's runtime error.
void tryAgainAfterFault(const MakerState& state, PlaceOrigin origin, const LineText& choice, PlaceNumber target,
                        const FileFault& fault) {
    Place shown = state.placeRecord;
    if (origin == PlaceOrigin::Shown && placeFileExists(state.projectName, state.currentPlace))
        shown = readPlace(state.projectName, state.currentPlace);
    putInFirstEmptySlot(shown, choice, target);
    clearScreen();
    drawPlace(shown, false);
    writeLine();
    writeLine();
    textColor(12);
    writeLine(textWith(TR("Paikkaa ei voitu tallentaa tiedostoon \"%1\":"),
                       placeFileName(state.projectName, state.currentPlace).view())
                  .view());
    writeLine(faultText(fault.code, fault.where, fault.error).view());
    writeLine();
    textColor(7);
    // TRANSLATORS: these two lines name the keys of the contexts
    // "tallennus epäonnistui, näppäin: ...".
    writeLine(TR("Korjaa syy ja paina Y, niin paikka tallennetaan uudelleen."));
    writeLine(TR("H hylkää paikan: sitä ei tallenneta, ja maker loppuu."));
    const char retry = translatedKey(NC_("tallennus epäonnistui, näppäin: yritä uudelleen", "Y"));
    const char giveUp = translatedKey(NC_("tallennus epäonnistui, näppäin: hylkää paikka", "H"));
    for (;;) {
        KeyPress key = readFreshKeyPress();
        if (key.extended) continue;
        if (upperCaseLetter(key.code) == retry) return;
        if (upperCaseLetter(key.code) == giveUp) endWithFileFault(fault);
    }
}

}  // namespace

TransitionKind transitionKindOf(unsigned char key) {
    if (upperCaseLetter(key) == translatedKey(EndKey)) return TransitionKind::End;
    if (upperCaseLetter(key) == translatedKey(BrowseKey)) return TransitionKind::Return;
    return TransitionKind::Direct;
}

void authorPlace(MakerState& state) {
    textColor(4);
    writeHeadingBox(state.currentPlace);

    textColor(7);
    writeBlankLine();
    writeRun(Block, 79);
    writeLine();
    // The two rows of instructions within the frame's top: 10 and 3 blocks
    // before them, blocks after them up to 79 characters.
    // TRANSLATORS: at most 69 characters.
    std::string_view enterEachLine = TR("Kirjoita tähän ja muista painaa Entteriä aina ennen rivin loppua");
    // TRANSLATORS: at most 73 characters.
    std::string_view endWithHash = TR("Ja kun olet kirjoittanut tarpeeksi paina Entteriä ja kirjoita # merkkiä");
    writeRun(Block, 10);
    writeText(enterEachLine);
    writeRun(Block, 79 - 10 - static_cast<int>(enterEachLine.size()));
    writeLine();
    writeRun(Block, 3);
    writeText("  ");
    writeText(endWithHash);
    writeText(" ");
    writeRun(Block, 79 - 6 - static_cast<int>(endWithHash.size()));
    writeLine();

    textColor(3);
    writeWritingFrame();

    gotoXY(2, 10);
    textColor(10);
    bool full = enterDescription(state.placeRecord);

    writeBlankLine();
    textColor(26);
    // The word between two runs of blocks, centred in seven characters at
    // least: the bar is as long in every language whose word is short.
    std::string_view done = TR("Selvä");
    const int field = static_cast<int>(done.size()) + 2 > 7 ? static_cast<int>(done.size()) + 2 : 7;
    const int before = (field - static_cast<int>(done.size())) / 2;
    writeRun(" ", 23);
    writeRun(Block, 8);
    writeRun(" ", before);
    writeText(done);
    writeRun(" ", field - before - static_cast<int>(done.size()));
    writeRun(Block, 8);
    writeLine();
    if (full) {
        textColor(12);
        writeLine(TR("Kuvaukseen mahtuu 15 riviä: seuraava rivi on valinnan teksti."));
    }
    textColor(7);

    addChoice(state, PlaceOrigin::New, full);
}

bool enterDescription(Place& place) {
    bool endMarkSeen = false;
    for (int i = 0; i < DescriptionLines; ++i) {
        LineText& line = place.description[i];
        gotoXY(2, whereY());
        if (!endMarkSeen) {
            if (i == DescriptionLines - 1) markLastLine();
            readLine(line);
            if (line.empty()) line.assign(" ");
        }
        if (line == "#") endMarkSeen = true;
        if (endMarkSeen) line.clear();
    }
    return !endMarkSeen;
}

bool addChoice(MakerState& state, PlaceOrigin origin, bool afterFullDescription) {
    writeQuestionBox();
    int count = countChoices(state.placeRecord);
    textColor(11);
    if (count >= ChoiceSlots) return false;

    // After a full description a line "#" is its end mark, typed late.
    LineText choice;
    do {
        readLine(choice);
    } while (!isPresentLine(choice) || (afterFullDescription && choice == "#"));

    PlaceNumber suggestion = suggestFreePlace(state);
    writeTransitionBox(suggestion);

    state.lastKey = readTransitionKey(afterFullDescription);
    for (int i = 0; i < 3; ++i) writeBlankLine();

    PlaceNumber target = 0;
    switch (transitionKindOf(state.lastKey)) {
    case TransitionKind::End:
        target = EndPlace;
        break;
    case TransitionKind::Return:
        target = parsePlaceNumber(browsePlaces(state).view());
        break;
    case TransitionKind::Direct:
        target = suggestion;
        break;
    }

    for (;;) {
        FileFault fault;
        StoreResult result = storeChoice(state, origin, choice, target, fault);
        if (result == StoreResult::Refused) return false;
        if (result == StoreResult::Stored) break;
        tryAgainAfterFault(state, origin, choice, target, fault);
    }
    state.currentPlace = target;
    return true;
}

PlaceNumber suggestFreePlace(const MakerState& state) {
    WriteCheck check;
    for (PlaceNumber n = 1; n <= HighestPlace; ++n)
        if (n != state.currentPlace && !placeFileExists(state.projectName, n) &&
            placeFileWritable(state.projectName, n, check))
            return n;
    return 0;
}
