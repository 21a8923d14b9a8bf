// The game maker: the author plays the game from place 0 and writes every
// place that has no place file yet on the spot.
//
// The whole state of a run is the few records below; nothing but the place
// files outlives it.
#pragma once

#include "common/bounded_text.h"
#include "common/place_file.h"

// ---- The state of a run ------------------------------------------------------

extern Project projectName;       // the prefix typed on the title screen
extern PlaceNumber currentPlace;  // the place being shown or authored
extern Place placeRecord;         // the place on the screen
extern unsigned char lastKey;     // the last key read

// ---- Main loop ---------------------------------------------------------------

// The whole program after the console is started: title screen, then the
// loop over arrivals at places. Returns only by ending the program.
void runMaker();
// Reads `currentPlace` into `placeRecord` and writes it on the screen.
void showPlace();
// Waits for one of the keys "0" to "9" and gives it; every other key is
// ignored.
unsigned char readChoiceDigit();

// ---- Authoring -----------------------------------------------------------------

enum class TransitionKind {
    End,     // L or l: the choice ends the game (999)
    Return,  // P or p: the choice leads to a place picked on the browser
    Direct,  // any other key: the choice leads to the suggestion
};

TransitionKind transitionKindOf(unsigned char key);

// A new place: description, then its first choice; writes the place file
// and moves `currentPlace` to the choice's target.
void authorPlace();
// Description lines 1 to 15 of `placeRecord`, typed up to a line "#".
void enterDescription();
// One more choice for `placeRecord`: false (nothing changes) when all ten
// slots are filled; otherwise the choice goes into the first empty slot,
// the place file is written and `currentPlace` follows the new choice.
bool addChoice();
// The lowest number from 1 to 998 that has no place file and is not
// `currentPlace`; 0 when there is none.
PlaceNumber suggestFreePlace();

// ---- Place browser -------------------------------------------------------------

// Pages through places 0 to 998 with 4 and 6; Q or q picks the number on
// view, handed back as its decimal text.
NumberText browsePlaces();

// ---- Start and end screens -----------------------------------------------------

void fillBackground();
// The title screen; reads `projectName` and leaves the colours at 7 on 0.
void showTitle();
void askProject();
// GAME OVER: A or a sets `currentPlace` to 0 and gives true, B or b ends
// the program with exit code 0.
bool gameOverPrompt();
