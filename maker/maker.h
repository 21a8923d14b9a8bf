// The game maker: the author plays the game from place 0 and writes every
// place that has no place file yet on the spot.
//
// The whole state of a run is one record, which the caller of runMaker owns;
// nothing but the place files outlives it.
#pragma once

#include <cstddef>

#include "common/bounded_text.h"
#include "game/place_file.h"
#include "common/text_file.h"

// ---- The state of a run ------------------------------------------------------

// Owned by the caller of runMaker and handed to each step that reads or
// changes it.
struct MakerState {
    Project projectName;                    // the prefix typed on the title screen
    PlaceNumber currentPlace = StartPlace;  // the place being shown or authored
    Place placeRecord;                      // the place on the screen
    unsigned char lastKey = 0;              // the last answer: transition prompt, GAME OVER
    bool playOnly = false;                  // maker --play: the game is walked, nothing is written
    bool projectGiven = false;              // `projectName` came on the command line: not asked first
    PlaceNumber startPlace = StartPlace;    // maker --place N: where the walk begins
};

// The project name is cut to ProjectNameLimit (place_file.h) when it is
// read, so that every place file name up to "name.999" keeps its whole
// number within the characters of a file name that reach the file system.

// ---- Main loop ---------------------------------------------------------------

// The whole program after the console is started: the project (takeProject),
// then the loop over arrivals at places from `startPlace`. Returns only by
// ending the program.
//
// A place without a file is authored only when its file can be written
// (checkWrite: a free name, or a regular file the user may write);
// otherwise a notice says why, and the walk goes back to the place shown
// last (or, with none, to the title screen).
void runMaker(MakerState& state);
// Reads `currentPlace` into `placeRecord` and writes it on the screen; the
// row for adding a choice only when the game is not just played.
void showPlace(MakerState& state);
// Writes `place` as its place screen shows it, the row for adding a choice
// only with `addRow`.
void drawPlace(const Place& place, bool addRow);
// What a key on a place screen asks for.
enum class PlaceKeyKind {
    Digit,  // "0" to "9": `digit`
    Edit,   // F2: edit the place (not when the game is only played)
    GoTo,   // F3: go to a place by its number
};
struct PlaceKey {
    PlaceKeyKind kind;
    unsigned char digit;
};
// Waits for a digit, F2 or F3; every other key is ignored, and so is F2
// when `playOnly`.
PlaceKey readPlaceKey(bool playOnly);
// The probe of a place of the project (`placeExists` of its file name).
bool placeFileExists(const Project& project, PlaceNumber number);

// maker --play: from place 0 the game is walked as a player walks it. A
// choice that leads to a place without a file shows a notice and stays;
// 999 without a file is GAME OVER. No file is written.
void playGame(MakerState& state);

// ---- Authoring -----------------------------------------------------------------

// The keys of the transition prompt are words' initials in the run's
// language: L (lopetus) and P in Finnish, E (end) and B (browse) in English,
// in either case.
enum class TransitionKind {
    End,     // L: the choice ends the game (999)
    Return,  // P: the choice leads to a place picked on the browser
    Direct,  // any other key: the choice leads to the suggestion
};

TransitionKind transitionKindOf(unsigned char key);

// A new place: description, then its first choice; writes the place file
// and moves `currentPlace` to the choice's target.
//
// A description that its 15th line ends (no "#") says so: the next line
// typed is the choice (a line "#" there is the late end mark and no
// choice), and its transition prompt takes only a key pressed once the
// prompt shows (readFreshKeyPress), so that a line typed on cannot answer it.
void authorPlace(MakerState& state);
// Description lines 1 to 15 of `place`, typed up to a line "#"; the last
// one is marked on the frame's edge before it is typed. True when the 15th
// line ended the description (no "#" was typed).
bool enterDescription(Place& place);
// Whether `placeRecord` came from the place file on the screen or is a new
// place that has no file yet.
enum class PlaceOrigin { Shown, New };
// One more choice for `placeRecord`: false (nothing changes) when all ten
// slots are filled; otherwise the choice goes into the first empty slot,
// the place file is written and `currentPlace` follows the new choice.
//
// Another maker (or a `git pull`) may have changed the file since it was
// shown, so a shown place is read again just before it is written and the
// choice goes into the first empty slot of what the file holds now. When
// that has no empty slot, or when a new place's file has come into being
// meanwhile, a notice says so, nothing is written and the result is false.
//
// A write that fails (a full disk, a folder gone meanwhile) loses nothing:
// the place with its new choice is shown with the cause, and the author
// mends the cause and tries again (Y; in English R), or gives the place up
// (H; in English G), which ends the program with the write's runtime error.
//
// `afterFullDescription`: the choice of a new place whose description its
// 15th line ended (see authorPlace).
bool addChoice(MakerState& state, PlaceOrigin origin = PlaceOrigin::Shown, bool afterFullDescription = false);
// The lowest number from 1 to 998 that has no place file, is not
// `currentPlace` and whose file could be written (checkWrite); 0 when there
// is none.
PlaceNumber suggestFreePlace(const MakerState& state);
// Whether the place file of `number` could be written (a free name or a
// regular file the user may write); `check` tells why not.
bool placeFileWritable(const Project& project, PlaceNumber number, WriteCheck& check);
// Why a file cannot be written, in a line (code page 437) that names the
// file `fileName` or its folder; empty for Free and Replaceable.
NameText writeCheckText(WriteCheck check, std::string_view fileName);

// ---- Revising ------------------------------------------------------------------

// F2: the full-screen editor of `currentPlace`, its file read afresh. F2
// writes the place whole and Esc leaves without writing (false: the place
// is shown again); F8 removes the place, keeping its file beside the
// project as removedPlaceFileName (true: `currentPlace` is place 0). Place
// 0 and 999 cannot be removed. A file changed since the editor read it is
// never overwritten: a notice says so.
bool editPlace(MakerState& state);
// F3: a place number (0-999) asked on the bottom row of the place screen,
// Enter on no digits being the target of choice 10 when there is one.
// False when Esc (or Enter on nothing) cancels.
bool askPlaceNumber(const MakerState& state, PlaceNumber& number);
// NAME.n.poistettu, the file of place `number` once it is removed; empty
// when that name would not fit in a file name.
NameText removedPlaceFileName(const Project& project, PlaceNumber number);
// On arrival at a place that has no file but a removed copy: offers to
// bring it back. True when the author took the offer (the loop probes the
// place again); false when the place is to be authored anew.
bool offerRestore(MakerState& state);

// ---- Place browser -------------------------------------------------------------

// Pages through places 0 to 998 with 4 and 6 (also Left and Right, PgUp
// and PgDn; Home goes to place 0); Q or q picks the number on view, handed
// back as its decimal text. The number of `currentPlace` shows as the
// place the author is at when it has no file.
NumberText browsePlaces(const MakerState& state);

// ---- The project and its folder ------------------------------------------------

// The place files in the folder of a project: whether the project has any,
// and the other projects that have, sorted, a name that differs from the
// project's only in case first. Each name is as it would be typed, with
// the project's folder part in front.
constexpr int ListedProjects = 4;
struct ProjectsBeside {
    bool own = false;                     // a place file of the project itself
    NameText names[ListedProjects];       // other projects, the first ones
    int count = 0;
    bool more = false;                    // more projects than `names` holds
};
ProjectsBeside projectsBeside(const Project& project);

// ---- Start and end screens -----------------------------------------------------

// Lines under the project box of the title screen when the name is asked
// again: why the one before was not taken.
struct TitleNotice {
    NameText lines[3];
    int count = 0;
};

void fillBackground();
// The title screen; reads `project` and leaves the colours at 7 on 0.
void showTitle(Project& project, const TitleNotice& notice = {});
void askProject(Project& project);
// The project of the run: the command line's (`projectGiven`) or one typed
// on the title screen, asked again until one is taken. Walking (not
// `playOnly`), a project is taken when its folder is there, takes new files
// (or already holds place files of the project) and the file of
// `startPlace` is there or could be written; a project with no place file
// in a folder that holds other projects' place files is taken once the
// author says so (K; in English Y) after seeing them listed. Leaves the
// colours at 7 on 0.
void takeProject(MakerState& state);
// GAME OVER: A or a sets `currentPlace` to 0 and gives true, B or b ends
// the program with exit code 0 (A and B name the two answers in every
// language).
bool gameOverPrompt(MakerState& state);
