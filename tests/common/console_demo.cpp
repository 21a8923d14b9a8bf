// A small program on the terminal console for the end-to-end tests. The
// mode comes from the first argument (the real programs take nothing from
// the command line):
//   draw   a blue screen with a framed box, the 16 colours and a blinking
//          word; one key ends it (the cursor is left at (11, 20))
//   keys   (default) shows each key as K<code> or E<scan code>, one per
//          row after "Valmis"; q ends it
//   line   reads a line after "Rivi? " and shows it as "Luettu: [...]",
//          then one key ends it
//   fatal  waits for a key, then stops with a fatal error (5)
//   busy   writes a numbered row every 10 ms for about five seconds, reading
//          no key, then ends
//   lines  on the standard-streams console: reads a line after "Nimi? " and
//          writes it back as "Luettu: [...]" and the codes of its bytes
#include <cstring>

#include "common/console.h"
#include "common/cp437.h"
#include "common/fatal_error.h"

namespace {

const char* mode = "keys";

void drawDemo() {
    textBackground(1);
    textColor(15);
    clearScreen();
    gotoXY(5, 3);
    textColor(14);
    writeText("╔══════════╗"_cp);
    gotoXY(5, 4);
    writeText("║ Tarina ä ║"_cp);
    gotoXY(5, 5);
    writeText("╚══════════╝"_cp);
    for (int c = 0; c < 16; ++c) {
        gotoXY(1 + 3 * c, 8);
        textColor(c);
        textBackground(c == 0 ? 7 : 0);
        writeText("V");
        writeInt(c);
    }
    textBackground(4);
    textColor(16 + 15);
    gotoXY(1, 10);
    writeText("Vilkkuu");
    textColor(7);
    textBackground(0);
    gotoXY(1, 25);
    writeText("Alarivi");
    gotoXY(11, 20);
    readKey();
}

void keysDemo() {
    writeLine("Valmis");
    for (;;) {
        unsigned char key = readKey();
        if (key == 'q') return;
        if (key == 0) {
            writeText("E");
            writeInt(readKey());
        } else {
            writeText("K");
            writeInt(key);
        }
        writeLine();
    }
}

void lineDemo() {
    writeText("Rivi? ");
    LineText line;
    readLine(line);
    writeText("Luettu: [");
    writeText(line.view());
    writeLine("]");
    readKey();
}

void fatalDemo() {
    writeLine("Paina jotain");
    readKey();
    fatalIoError(5, IoOperation::OpenRead);
}

void busyDemo() {
    for (int i = 1; i <= 500; ++i) {
        writeText("Rivi ");
        writeInt(i);
        writeLine();
        delay(10);
    }
}

void linesDemo() {
    writeText("Nimi? ");
    NameText line;
    readLine(line);
    writeText("Luettu: [");
    writeText(line.view());
    writeText("]");
    for (std::size_t i = 0; i < line.length; ++i) {
        writeText(" ");
        writeInt(line.at(i));
    }
    writeLine();
}

void run() {
    if (std::strcmp(mode, "lines") == 0) {
        startStreamsConsole();
        linesDemo();
        return;
    }
    startTerminalConsole();
    if (std::strcmp(mode, "draw") == 0) drawDemo();
    else if (std::strcmp(mode, "line") == 0) lineDemo();
    else if (std::strcmp(mode, "fatal") == 0) fatalDemo();
    else if (std::strcmp(mode, "busy") == 0) busyDemo();
    else keysDemo();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) mode = argv[1];
    return runProgram(run);
}
