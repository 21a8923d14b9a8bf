// The calculator compilers compile-ti85 and compile-ti86: one driver that
// walks a project's places upward from 0 through the calculators' character
// filter, and one generator per calculator that writes the place blocks of
// the program text (LUOLA.txt for the project LUOLA).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/bounded_text.h"
#include "common/messages.h"
#include "common/text_file.h"
#include "compilers/report/compile_report.h"
#include "game/game_rules.h"
#include "game/place_file.h"

// ---- The two programs' differences ---------------------------------------

enum class CalculatorModel { Ti85, Ti86 };

struct CalculatorProgram {
    CalculatorModel model;               // which generator writes the place blocks
    std::string_view bannerText;         // the calculator's name, with which banner line 6 begins
    int blankLinesAfterBanner;           // lines of one blank after the banner
    int emptyLinesAfterBanner;           // empty lines after the banner
    Message projectQuestion;             // the questions, translated where they are asked
    Message countQuestion;
    std::int16_t missLimit;              // missing numbers at which the walk gives up
    bool showsGiveUpMessage;
};

extern const CalculatorProgram Ti85Program;
extern const CalculatorProgram Ti86Program;

constexpr std::string_view CalculatorExtension = ".txt";

// The last line of every complete program text: the label that every choice
// ending the game leads to.
inline constexpr std::string_view EndLine = ":lbl P999";

// The whole run: banner, the two questions, the walk with the output file,
// and the report (compile_report.h). Ends by returning (exit code 0), with
// no place found through endWithoutPlaces, or through fatalIoError.
void runCalculatorCompiler(const CalculatorProgram& program);
// The same walk and report for a project and count from the command line:
// no banner and no question, `count` taken as a typed one.
void runCalculatorCompilerFor(const CalculatorProgram& program, const Project& project, long count);

// ---- Character filter and place reading ------------------------------------

// The characters that the calculators' text keeps unchanged.
inline constexpr std::string_view AllowedCharacters =
    "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM()! 1234567890.,@$%?";

struct LetterReplacement {
    unsigned char in;
    unsigned char out;
};

// Finnish and Swedish letters that become a calculator byte instead of a blank.
inline constexpr LetterReplacement LetterReplacements[6] = {
    {.in = 148, .out = 169},  // ö
    {.in = 153, .out = 165},  // Ö
    {.in = 132, .out = 145},  // ä
    {.in = 142, .out = 141},  // Ä
    {.in = 143, .out = 65},   // Å -> A
    {.in = 134, .out = 97},   // å -> a
};

// Same length: every character kept, replaced or turned into a blank.
NameText calculatorFilter(const NameText& text);

// Reads place `number` of `project` through the filter. A place file that
// does not open is a missing place: false, nothing shown, nothing pending.
bool loadCalculatorPlace(const Project& project, PlaceNumber number, PlaceText& place);

// ---- The text part that both generators share (calculator_text.cpp) --------

inline constexpr std::size_t PieceWidth = 20;
inline constexpr int PiecesPerLine = 4;

struct DisplayPieces {
    std::string_view pieces[PiecesPerLine];  // parts of the line, empty at its end
};

// Characters 1-20, 21-40, 41-60 and 61-80 of a line of at most 80, as
// parts of the line itself (so never of a temporary one).
DisplayPieces displayPieces(const LineText& line);
DisplayPieces displayPieces(const LineText&& line) = delete;

// The label of a choice's target: "P" and the place of the target line as
// stored (choiceTarget: a number outside 0-999 leads to the end, P999).
NameText targetLabel(const LineText& targetText);

// Label, screen clear, description and choices in pieces of 20, and the line
// of one blank that ends them.
void writePlaceTextPart(TextFile& file, PlaceNumber number, const PlaceText& place);

// A menu item: slot, title between double quotes and label, no blanks.
void writeMenuItem(TextFile& file, int slot, std::string_view title, std::string_view label);
// The item of choice k, titled k, leading to the label of its target; a
// target outside 0-999 is noted in `report`, about the place counted last.
void writeChoiceItem(TextFile& file, CompileReport& report, int slot, int k, const PlaceText& place);
// ":Menu(" and the item of choice `first` in slot `slotOfFirst`, written
// whether that choice is present or not.
void startMenuLine(TextFile& file, CompileReport& report, int first, int slotOfFirst, const PlaceText& place);
// ",", then the item of each present choice from `from` to `to`, choice k in
// slot k - shift.
void writePresentItems(TextFile& file, CompileReport& report, int from, int to, int shift,
                       const PlaceText& place);

// ---- Generators -------------------------------------------------------------

// The pages of a TI-85 menu of more than five choices; each page's label is
// its letter and the place number.
enum class MenuPage : char { A = 'A', B = 'B', C = 'C' };

// Each notes the choices whose target is outside 0-999 in `report`.
void writeTi85Menu(TextFile& file, CompileReport& report, PlaceNumber number, const PlaceText& place);
void writeTi86Menu(TextFile& file, CompileReport& report, PlaceNumber number, const PlaceText& place);

namespace ti85 {
void writePlaceBlock(TextFile& file, CompileReport& report, PlaceNumber number, const PlaceText& place);
}
namespace ti86 {
void writePlaceBlock(TextFile& file, CompileReport& report, PlaceNumber number, const PlaceText& place);
}
