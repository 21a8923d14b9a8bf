// The compilers' reader of one place file, shared by the desktop and the
// calculator compilers: the 35 lines of a place, all held as text, the
// target lines included. Each compiler passes the lines through its own
// character filter afterwards; the filters map byte for byte, so a line
// cut to 80 characters and then filtered is the line filtered and then cut.
#pragma once

#include "common/bounded_text.h"
#include "common/place_file.h"

// Opens the place file of `number` in `project` (a failure to open is
// fatal), reads the 15 description lines, the 10 choice lines and the 10
// target lines, each cut to its first 80 characters (the rest of a longer
// line is skipped), and closes the file. A short file leaves the missing
// lines empty; lines after the 35th are never read.
PlaceText readPlaceText(const Project& project, PlaceNumber number);
