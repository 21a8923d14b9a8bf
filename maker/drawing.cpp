#include "maker/drawing.h"

#include "common/bounded_text.h"
#include "common/console.h"
#include "common/cp437.h"

void writeRun(std::string_view glyph, int count) {
    NameText run;
    appendRepeated(run, glyph, count);
    writeText(run.view());
}

void writeIndentedLine(int blanks, std::string_view text) {
    writeRun(" ", blanks);
    writeLine(text);
}

void writeBoxEdge(int blanks, std::string_view left, int width, std::string_view right) {
    writeRun(" ", blanks);
    writeText(left);
    writeRun("═"_cp, width);
    writeLine(right);
}

void writeBlankLine() { writeLine(" "); }
