// Where the passages of an exported project lie on Twine's story map: laid
// out from the kit's map of the game, so that the story map opens in the
// shape of the map that check-project draws. The places and their choices
// go to Graphviz's dot as a graph with the map's own graph, node and edge
// attributes and labels; dot, run without a shell, gives the nodes'
// positions (-Tplain), which are scaled so that no two passage boxes of
// Twine (100 by 100) meet, and put on Twine's grid of 25. Without dot, or
// when dot fails or takes more than 20 seconds, the passages lie in a plain
// grid, ten to a row, by number.
#pragma once

#include "game/place_file.h"
#include "game/game_rules.h"

struct PassagePosition {
    long left = 0;  // Twine's "position": the box's upper left corner
    long top = 0;
};

struct ExportGame {
    NameText title;                     // code page 437: the project's name without its folder
    PresentPlaceFlags present = {};     // 0-998
    PlaceText places[PlaceNumberCount];
    bool endLinked = false;             // a choice leads to 999: the end passage is written
    PassagePosition positions[PlaceNumberCount];  // 0-998, and 999 for the end passage
};

enum class LayoutSource : unsigned char {
    Dot,       // Graphviz laid the map out
    NoDot,     // no dot on PATH: the grid
    DotFailed, // dot failed or gave no positions: the grid
    DotTooSlow,// dot was not done in 20 seconds: the grid
};

// Fills game.positions; tells where they came from.
LayoutSource layOutPassages(ExportGame& game);

