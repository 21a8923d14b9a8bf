// Place files: one file per place, named by the project prefix, a point and
// the place number; 35 lines with CR LF ends (15 description lines, 10
// choices, 10 targets), in code page 437, or in UTF-8 where an editor
// wrote them so (takeTextEncoding of common/text_file.h tells which). Every
// program holds a place in code page 437, whichever way its file is
// written; the maker writes a place back in the form that its file had.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "common/number_word.h"
#include "common/text_file.h"

using PlaceNumber = std::int16_t;
using Project = NameText;

constexpr PlaceNumber StartPlace = 0;
constexpr PlaceNumber HighestPlace = 998;
constexpr PlaceNumber EndPlace = 999;
constexpr int DescriptionLines = 15;
constexpr int ChoiceSlots = 10;

// The maker's record of one place. Slot i of the file is index i - 1.
struct Place {
    LineText description[DescriptionLines];
    LineText choices[ChoiceSlots];
    PlaceNumber targets[ChoiceSlots] = {};
    // How its file is written, and writePlace writes it again: a new place
    // in code page 437.
    TextEncoding encoding = TextEncoding::Cp437;
};

// The compilers' view of one loaded place: all 35 lines as text (code page
// 437), and how its file was written.
struct PlaceText {
    LineText description[DescriptionLines];
    LineText choices[ChoiceSlots];
    LineText targetTexts[ChoiceSlots];
    TextEncoding encoding = TextEncoding::Cp437;
};

using NumberText = DecimalText;

// A project name is used up to this many characters, so that every place
// file name, up to "name.999", fits in the 79 characters of a file name.
constexpr std::size_t ProjectNameLimit = 75;
// Exit code of a refused project name.
constexpr int RefusedNameCode = 2;

// Makes a project name as typed or piped ready for use, before any file is
// opened: cut to ProjectNameLimit. A name holding a byte 0 is refused (the
// file system would take only the bytes before it): a message, below the
// last screen on a screen console, and the end with RefusedNameCode.
void takeProjectName(Project& name);

NumberText formatPlaceNumber(int value);
// The place number that `text` is as the maker writes one: 0-999 in
// decimal, no sign, no blank, no leading zero; -1 for any other text.
int writtenPlaceNumber(std::string_view text);
PlaceNumber parsePlaceNumber(std::string_view text);  // never fails; a fault gives 0
NameText placeFileName(const Project& project, PlaceNumber number);
// The project name without its folder part: the prefix of its place files,
// and the game's name where a game is named.
std::string_view projectPrefix(const Project& project);
// Whether `name` is a regular file that the user may read. A file that is
// not there, is no regular file (a directory, a pipe, a device) or cannot
// be read is no place; any other failure (too many open files, no memory,
// an I/O error) is fatal, so that it never reads as a missing place.
bool placeExists(std::string_view name);

// ---- The one reader of a place file ------------------------------------------

// What the reader smoothed over in a place file: where its bytes differ
// from a file that the maker writes, while the place reads the same.
enum class PlaceFormKind : std::uint8_t {
    LoneLineFeed,        // line: the first line ended by an LF without a CR before it
    LoneCarriageReturn,  // line: the first line ended by a CR without an LF after it
    CtrlZ,               // line: a Ctrl-Z ends the text there
    NoLastLineEnd,       // line: the last line has no line end
    LongLine,            // line, value: its length, over 80 (the rest is cut)
    TooManyLines,        // value: lines in the file, over 35 (the rest is no part of the place)
    TooFewLines,         // value: lines in the file, under 35 (the missing ones are empty)
};

struct PlaceFormNote {
    PlaceFormKind kind;
    int line;    // line of the file from 1, as the reader counts them; 0: the file as a whole
    long value;
};

// Every line of a file can be long: past this many notes they are only
// counted. (A list that holds no more notes than this misses none.)
constexpr std::size_t PlaceFormCapacity = 20000;

struct PlaceForm {
    // In the order of the bytes that show them; the count of lines last.
    PlaceFormNote notes[PlaceFormCapacity];
    std::size_t count = 0;
    std::size_t dropped = 0;
};

// The ten targets of a place as the maker follows them.
using PlaceTargets = PlaceNumber[ChoiceSlots];

// How the reader opens a place file: one that must be there (a failure to
// open is fatal), or with the probe's open (a file missing in the probe's
// sense is no place).
enum class PlaceOpen : std::uint8_t { Required, IfPresent };

// The one reader of a place file, for the maker, the compilers and the
// check: opens the file of `number` in `project` as `open` says, reads it in
// one pass and closes it. The 15 description lines, the 10 choice lines and
// the 10 target lines go to `place`, each cut to its first 80 characters (a
// longer line is cut, a missing line is empty, lines after the 35th never
// matter to the place); CR, LF or CR LF end a line, Ctrl-Z ends the text.
// A file in UTF-8 (takeTextEncoding: its whole text well-formed UTF-8 with
// a character of two bytes or more, and every character one of code page
// 437's; `place.encoding` tells) reads as its code page 437 twin would: the
// lines in code page 437, their lengths in characters, its byte-order mark
// no part of the first line.
// With `targets`, also the targets as the maker follows them:
// parsePlaceNumber of each target line up to 255 characters. With `form`,
// the file is read to the end of its text, and `form` gets what the reader
// smoothed over. False, with `place` as it was, only for IfPresent and a
// file that is no place.
bool readPlaceFile(const Project& project, PlaceNumber number, PlaceOpen open, PlaceText& place,
                   PlaceTargets* targets = nullptr, PlaceForm* form = nullptr);

// The place numbers 0-999 whose files the folder of `project` lists: the
// names that are the project's own name (its last part, as the file system
// has it), a point and a number as placeFileName writes it, the letters a-z
// and A-Z taken alike (a folder that ignores case finds them so). Only
// candidates: whether a file is a place is for its open to decide. A folder
// that cannot be listed (or a name longer than the project names that it
// takes) makes every number a candidate, and gives false.
bool listPlaceCandidates(const Project& project, bool (&candidates)[EndPlace + 1]);

// The maker's reader: readPlaceFile with the targets; fatal when the file
// is not there.
Place readPlace(const Project& project, PlaceNumber number);
// Writes the 35 lines with CR LF ends, in the form `place.encoding` names:
// code page 437 byte for byte, or each character in UTF-8 (the bytes 0-127
// as they are), after a byte-order mark for Utf8WithMark.
void writePlace(const Project& project, PlaceNumber number, const Place& place);
// writePlace for a writer that keeps the place when the write fails: the
// failure is given back (code 0: the file was written whole) instead of
// ending the program, and the old file stays as it was.
FileFault writePlaceReporting(const Project& project, PlaceNumber number, const Place& place);
// Empties every slot: a new place, in code page 437.
void clearPlace(Place& place);
int countChoices(const Place& place);
