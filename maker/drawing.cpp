#include "maker/drawing.h"

#include "common/bounded_text.h"
#include "common/console.h"

void writeRun(std::string_view glyph, int count) {
    LineText run;
    for (int i = 0; i < count; ++i) {
        run.push(glyph[0]);
        if (run.length == run.capacity) {
            writeText(run.view());
            run.clear();
        }
    }
    writeText(run.view());
}

void writeIndentedLine(int blanks, std::string_view text) {
    writeRun(" ", blanks);
    writeLine(text);
}

void writeBlankLine() { writeLine(" "); }
