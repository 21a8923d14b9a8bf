// A story as the place files of a project.
//
// The start passage becomes place 0; a passage named by a free place
// number (1-998) keeps it; the others get the lowest free numbers in the
// order of the file. The passage "999" is the end of the game: a link to it
// ends the game. A link to a passage that is not there leads to a place not
// written yet: the place of its number when its name is one (the kit's own
// unwritten places), else the next free number. A passage without a link
// gets one choice that ends the game.
#pragma once

#include <string_view>

#include "common/cp437.h"
#include "common/messages.h"
#include "game/place_file.h"
#include "twee/import_notes.h"
#include "twee/passage_draft.h"
#include "twee/story.h"

constexpr int PlaceNumbers = HighestPlace + 1;  // 0-998

// The end passage's text: the words of the maker's end screen.
constexpr std::string_view EndWords = "GAME OVER";
// The one choice of a passage without a link: a text of the kit that the
// player reads, written in the language of the import (EndChoiceText is
// its Finnish).
constexpr Message EndChoice = NC_("tuonti: valinta, joka lopettaa pelin", "Loppu.");
constexpr std::string_view EndChoiceText = EndChoice.finnish;
constexpr std::string_view EndPassageName = "999";

struct ImportedPlace {
    bool present = false;
    int passage = -1;  // the passage it came from
    Place place;
};

// The distinct names of missing passages that links name, with the
// numbers of the unwritten places they lead to.
struct MissingTargets {
    static constexpr std::size_t Capacity = PlaceNumbers * ChoiceSlots;
    PassageName names[Capacity];
    PlaceNumber numbers[Capacity];
    std::size_t count = 0;
};

struct StoryImport {
    ImportedPlace places[PlaceNumbers];
    PlaceNumber numbers[StoryPassageLimit];  // each passage's place; -1: none, 999: the end
    int startPassage = -1;                   // -1: the story has no passage of its own
    int placeCount = 0;
    // The drafts of the passages that can become places, in the order of
    // the file (the start first).
    PassageDraft drafts[PlaceNumbers];
    int draftPassages[PlaceNumbers];
    int draftCount = 0;
    MissingTargets missing;
    PassageBuffer buffer;  // the passage text being read
};

// Takes the passages of `story` as places; notes what it leaves out or
// changes.
void importStory(const StoryFile& story, StoryImport& result, ImportNotes& notes);

