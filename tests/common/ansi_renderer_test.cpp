#include "common/ansi_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/cp437.h"
#include "common/screen_model.h"
#include "tests/support/virtual_terminal.h"

namespace {

ScreenModel blankModel(unsigned char attribute = 0x07) {
    ScreenModel m{};
    for (auto& row : m.cells)
        for (auto& cell : row) cell = Cell{' ', attribute};
    m.cursorColumn = 1;
    m.cursorRow = 1;
    m.attribute = attribute;
    return m;
}

// A frame for a terminal whose pen is `pen` (not known unless given).
std::string render(const ScreenModel* previous, const ScreenModel& model, TerminalPen& pen) {
    auto frame = std::make_unique<Frame>();
    renderFrame(previous, model, pen, *frame);
    return std::string(frame->view());
}

std::string render(const ScreenModel* previous, const ScreenModel& model) {
    auto frame = std::make_unique<Frame>();
    renderFrame(previous, model, *frame);
    return std::string(frame->view());
}

TEST(AnsiRenderer, ColoursMapToAnsiWithRedAndBlueSwapped) {
    struct Case {
        unsigned char attribute;
        const char* sgr;
    };
    const Case cases[] = {
        {0x07, "\033[0;37;40m"},  // light grey on black
        {0x01, "\033[0;34;40m"},  // blue
        {0x04, "\033[0;31;40m"},  // red
        {0x06, "\033[0;33;40m"},  // brown
        {0x03, "\033[0;36;40m"},  // cyan
        {0x09, "\033[0;94;40m"},  // light blue
        {0x0C, "\033[0;91;40m"},  // light red
        {0x0E, "\033[0;93;40m"},  // yellow
        {0x0F, "\033[0;97;40m"},  // white
        {0x08, "\033[0;90;40m"},  // dark grey
        {0x1F, "\033[0;97;44m"},  // white on blue
        {0x4E, "\033[0;93;41m"},  // yellow on red
        {0x70, "\033[0;30;47m"},  // black on light grey
        {0x8C, "\033[0;5;91;40m"},  // blinking light red
        {0xF0, "\033[0;5;30;47m"},
    };
    for (const Case& c : cases) {
        ScreenModel before = blankModel();
        ScreenModel after = before;
        after.cells[4][9] = Cell{'X', c.attribute};
        after.attribute = c.attribute;  // written in its colours
        after.cursorColumn = 11;
        after.cursorRow = 5;
        EXPECT_EQ(render(&before, after), std::string("\033[5;10H") + c.sgr + "X")
            << "attribute " << int(c.attribute);
    }
}

TEST(AnsiRenderer, EveryByteShowsAsItsGlyph) {
    struct Case {
        unsigned char character;
        const char* utf8;
    };
    const Case cases[] = {
        {'A', "A"},       {0, " "},         {255, " "},       {27, "\u2190"},   {7, "\u2022"},
        {13, "\u266A"},   {10, "\u25D9"},   {8, "\u25D8"},    {1, "\u263A"},    {127, "\u2302"},
        {0x84, "\u00E4"}, {0x94, "\u00F6"}, {0x8E, "\u00C4"}, {0xC9, "\u2554"}, {0xDB, "\u2588"},
        {0xB0, "\u2591"}, {0xE1, "\u00DF"},
    };
    for (const Case& c : cases) {
        ScreenModel before = blankModel();
        before.cursorRow = 25;
        ScreenModel after = before;
        after.cells[0][0] = Cell{c.character, 0x07};
        after.cursorColumn = 2;
        after.cursorRow = 1;
        EXPECT_EQ(render(&before, after), std::string("\033[1;1H\033[0;37;40m") + c.utf8)
            << "byte " << int(c.character);
    }
}

TEST(AnsiRenderer, SendsOnlyWhatChanged) {
    ScreenModel before = blankModel();
    before.cursorColumn = 3;
    before.cursorRow = 2;

    EXPECT_EQ(render(&before, before), "") << "nothing changed";

    ScreenModel moved = before;
    moved.cursorColumn = 40;
    moved.cursorRow = 25;
    EXPECT_EQ(render(&before, moved), "\033[25;40H") << "only the cursor";

    // A run starting at the cursor needs no move; colours change only in
    // the parts that differ; a gap in the same row that would need other
    // colours to rewrite is stepped over.
    ScreenModel run = before;
    run.cells[1][2] = Cell{'a', 0x1E};
    run.cells[1][3] = Cell{'b', 0x1E};
    run.cells[1][4] = Cell{'c', 0x9E};
    run.cells[1][5] = Cell{'d', 0x1C};
    run.cells[1][6] = Cell{'e', 0x4C};
    run.cells[1][9] = Cell{'f', 0x4C};
    run.attribute = 0x4C;
    run.cursorColumn = 11;
    run.cursorRow = 2;
    EXPECT_EQ(render(&before, run),
              "\033[0;93;44mab\033[5mc\033[25;91md\033[41me\033[2Cf");

    // The last column: the next row is reached by a move, not by wrapping.
    ScreenModel edge = before;
    edge.cells[0][79] = Cell{'x', 0x07};
    edge.cells[1][0] = Cell{'y', 0x07};
    edge.cursorColumn = 2;
    edge.cursorRow = 2;
    EXPECT_EQ(render(&before, edge), "\033[1;80H\033[0;37;40mx\033[2;1Hy");
}

TEST(AnsiRenderer, WholeScreenClearsAndDrawsFromTopLeft) {
    ScreenModel model = blankModel(0x17);
    model.cells[0][0] = Cell{0xC9, 0x1E};
    model.cursorColumn = 5;
    model.cursorRow = 3;
    std::string frame = render(nullptr, model);
    std::string start = "\033[0m\033[2J\033[1;1H\033[0;93;44m\u2554\033[37m  ";
    EXPECT_EQ(frame.substr(0, start.size()), start);
    EXPECT_TRUE(frame.ends_with(" \033[3;5H"));
    EXPECT_NE(frame.find("\033[25;1H"), std::string::npos);
}

// Random screens and random changes, the pen carried from frame to frame,
// and frames skipped as while keys wait: each frame sent, applied to a
// terminal that shows the frame sent before it, must give exactly the
// model (a frame made against a skipped model would show a wrong screen).
TEST(AnsiRenderer, FramesRebuildTheModelOnATerminal) {
    std::mt19937 random(1234);
    auto byte = [&] { return static_cast<unsigned char>(random() & 0xFF); };
    auto terminal = std::make_unique<testing_support::VirtualTerminal>();
    TerminalPen pen;
    ScreenModel model = blankModel();
    for (auto& row : model.cells)
        for (auto& cell : row) cell = Cell{byte(), byte()};
    model.cursorColumn = 80;
    model.cursorRow = 25;
    terminal->apply(render(nullptr, model, pen));
    ASSERT_EQ(terminal->differenceFrom(model), "");

    ScreenModel sent = model;
    for (int step = 0; step < 400; ++step) {
        ScreenModel next = model;
        int changes = step % 10 == 0 ? 2000 : static_cast<int>(random() % 40);
        for (int k = 0; k < changes; ++k) {
            Cell& cell = next.cells[random() % ScreenRows][random() % ScreenColumns];
            if (random() % 2) cell.character = byte();
            if (random() % 2) cell.attribute = random() % 3 ? static_cast<unsigned char>(random() % 4) : byte();
        }
        if (random() % 2) {
            next.cursorColumn = static_cast<int>(random() % ScreenColumns) + 1;
            next.cursorRow = static_cast<int>(random() % ScreenRows) + 1;
        }
        model = next;
        if (random() % 3 == 0) continue;  // keys waiting: no frame
        terminal->apply(render(&sent, model, pen));
        ASSERT_EQ(terminal->differenceFrom(model), "") << "step " << step;
        sent = model;
    }
}

// The pen stays from one frame to the next: a frame sets colours only where
// a cell needs others than the terminal has.
TEST(AnsiRenderer, ColoursCarryAcrossFrames) {
    TerminalPen pen;
    ScreenModel first = blankModel();
    first.cells[2][4] = Cell{'a', 0x1E};
    first.attribute = 0x1E;
    first.cursorColumn = 6;
    first.cursorRow = 3;
    ScreenModel blank = blankModel();
    EXPECT_EQ(render(&blank, first, pen), "\033[3;5H\033[0;93;44ma");
    ScreenModel second = first;
    second.cells[2][5] = Cell{'b', 0x1E};
    second.cursorColumn = 7;
    EXPECT_EQ(render(&first, second, pen), "b") << "same colours: no SGR";
    ScreenModel third = second;
    third.cells[2][6] = Cell{'c', 0x1C};
    third.attribute = 0x1C;
    third.cursorColumn = 8;
    EXPECT_EQ(render(&second, third, pen), "\033[91mc") << "only the foreground";

    // A frame that sent anything leaves the pen in the model's current
    // colours, ready for the echo that comes next.
    ScreenModel prompt = third;
    prompt.cells[3][0] = Cell{'?', 0x1C};
    prompt.attribute = 0x0E;
    prompt.cursorColumn = 2;
    prompt.cursorRow = 4;
    EXPECT_EQ(render(&third, prompt, pen), "\033[4;1H?\033[93;40m");
    EXPECT_EQ(render(&prompt, prompt, pen), "") << "nothing changed: nothing sent";

    // After a whole screen the pen is that of its last cell.
    TerminalPen wholePen;
    ScreenModel whole = blankModel(0x17);
    render(nullptr, whole, wholePen);
    ScreenModel typed = whole;
    typed.cells[0][0] = Cell{'x', 0x17};
    typed.cursorColumn = 2;
    EXPECT_EQ(render(&whole, typed, wholePen), "x") << "the cursor is there, the colours are the same";
}

// The line editor: a typed character costs its glyph's bytes (at most 2
// for the letters of code page 437) and nothing else; Backspace steps back.
TEST(AnsiRenderer, TypedCharacterCostsItsGlyph) {
    TerminalPen pen;
    ScreenModel prompt = blankModel();
    for (int c = 0; c < 6; ++c) prompt.cells[12][c] = Cell{static_cast<unsigned char>("Nimi? "[c]), 0x0F};
    prompt.cursorColumn = 7;
    prompt.cursorRow = 13;
    prompt.attribute = 0x0E;  // the prompt in white, the answer in yellow
    ScreenModel blank = blankModel();
    render(&blank, prompt, pen);
    ScreenModel state = prompt;
    std::string frames;
    for (int code : {int('L'), 0x84, 0x94, int('o')}) {
        auto typed = static_cast<unsigned char>(code);
        ScreenModel next = state;
        next.cells[12][next.cursorColumn - 1] = Cell{typed, 0x0E};
        ++next.cursorColumn;
        std::string frame = render(&state, next, pen);
        EXPECT_LE(frame.size(), 2u) << int(typed);
        frames += frame;
        state = next;
    }
    EXPECT_EQ(frames, "L\u00e4\u00f6o");
    ScreenModel erased = state;
    --erased.cursorColumn;
    erased.cells[12][erased.cursorColumn - 1] = Cell{' ', 0x0E};
    EXPECT_EQ(render(&state, erased, pen), "\033[D \033[D");
}

// A short run of unchanged cells between changed ones is written again
// when that costs no more than stepping over it; a long one, or one whose
// colours would cost more, is stepped over along the row.
TEST(AnsiRenderer, ShortGapsAreRewrittenLongOnesSteppedOver) {
    ScreenModel before = blankModel();
    for (int c = 0; c < 80; ++c) before.cells[4][c] = Cell{'.', 0x07};
    before.cursorColumn = 1;
    before.cursorRow = 5;
    struct Case {
        const char* what;
        std::vector<int> changed;  // columns that become 'X'
        unsigned char gapAttribute;
        const char* frame;
    } cases[] = {
        {"gap of two", {1, 4}, 0x07, "X..X"},
        {"gap of three", {1, 5}, 0x07, "X...X"},
        {"gap of five", {1, 7}, 0x07, "X\033[5CX"},
        {"long gap", {1, 30}, 0x07, "X\033[28CX"},
        {"gap in other colours", {1, 4}, 0x4E, "X\033[2CX"},
    };
    for (const Case& c : cases) {
        ScreenModel start = before;
        for (int col = 2; col <= 79; ++col) start.cells[4][col - 1].attribute = c.gapAttribute;
        ScreenModel after = start;
        for (int col : c.changed) after.cells[4][col - 1] = Cell{'X', 0x07};
        after.cursorColumn = c.changed.back() + 1;
        TerminalPen pen{true, 0x07};
        std::string frame = render(&start, after, pen);
        EXPECT_EQ(frame, c.frame) << c.what;
    }
}

}  // namespace

namespace {

std::string render(const ScreenModel* previous, ScreenView previousView, const ScreenModel& model, ScreenView view,
                   TerminalPen& pen) {
    auto frame = std::make_unique<Frame>();
    renderFrame(previous, previousView, model, view, pen, *frame);
    return std::string(frame->view());
}

// A window of 25 rows or more shows the whole screen; one of 24 the rows
// 1-24 until the row kept in view is 25, then rows 2-25.
TEST(AnsiRenderer, WindowOneRowShortShowsTheRowsDownToTheCursors) {
    struct Case {
        int row;
        int windowRows;
        int firstRow;
        int rows;
    } cases[] = {
        {1, 25, 1, 25}, {25, 25, 1, 25}, {25, 40, 1, 25}, {1, 24, 1, 24},
        {24, 24, 1, 24}, {25, 24, 2, 24}, {30, 24, 2, 24},
    };
    for (const Case& c : cases) {
        ScreenView view = windowViewTo(c.row, c.windowRows);
        EXPECT_EQ(view.firstRow, c.firstRow) << "row " << c.row << " in " << c.windowRows;
        EXPECT_EQ(view.rows, c.rows) << "row " << c.row << " in " << c.windowRows;
    }
}

// Random screens in a window of 24 rows, the cursor often on row 25 and
// back: each frame sent, applied to a terminal that shows the frame before
// in its view, gives exactly the rows of the model in the cursor's view,
// and the cursor on its row.
TEST(AnsiRenderer, FramesInAWindowOneRowShortFollowTheCursor) {
    std::mt19937 random(4321);
    auto byte = [&] { return static_cast<unsigned char>(random() & 0xFF); };
    auto terminal = std::make_unique<testing_support::VirtualTerminal>();
    terminal->rows = SmallestWindowRows;
    TerminalPen pen;
    ScreenModel model = blankModel();
    for (auto& row : model.cells)
        for (auto& cell : row) cell = Cell{byte(), byte()};
    ScreenView view = windowView(model, SmallestWindowRows);
    terminal->apply(render(nullptr, view, model, view, pen));
    ASSERT_EQ(terminal->differenceFrom(model, view), "");

    ScreenModel sent = model;
    ScreenView sentView = view;
    int switches = 0;
    for (int step = 0; step < 400; ++step) {
        int changes = static_cast<int>(random() % 8);
        for (int k = 0; k < changes; ++k) {
            Cell& cell = model.cells[random() % ScreenRows][random() % ScreenColumns];
            cell = Cell{byte(), static_cast<unsigned char>(random() % 3 ? random() % 4 : byte())};
        }
        if (random() % 3 == 0) scrollScreenUp(model);
        if (random() % 2) {
            model.cursorColumn = static_cast<int>(random() % ScreenColumns) + 1;
            model.cursorRow = random() % 2 ? ScreenRows : static_cast<int>(random() % ScreenRows) + 1;
        }
        if (random() % 4 == 0) continue;  // keys waiting: no frame
        view = windowView(model, SmallestWindowRows);
        terminal->apply(render(&sent, sentView, model, view, pen));
        ASSERT_EQ(terminal->differenceFrom(model, view), "") << "step " << step;
        if (view.firstRow != sentView.firstRow) ++switches;
        sent = model;
        sentView = view;
    }
    EXPECT_GT(switches, 50) << "the views took turns";
}

// The view moving by a row costs a line deletion or insertion and the row
// that comes into view, not the whole screen.
TEST(AnsiRenderer, ViewMovesByALineAndDrawsTheRowUncovered) {
    ScreenModel model = blankModel();
    for (int r = 0; r < ScreenRows; ++r)
        for (int c = 0; c < ScreenColumns; ++c) model.cells[r][c] = Cell{static_cast<unsigned char>('A' + r), 0x07};
    model.cursorColumn = 5;
    model.cursorRow = 13;
    ScreenView top = windowView(model, SmallestWindowRows);
    ScreenModel atBottom = model;
    atBottom.cursorRow = ScreenRows;
    ScreenView bottom = windowView(atBottom, SmallestWindowRows);
    TerminalPen pen{true, 0x07};
    std::string down = render(&model, top, atBottom, bottom, pen);
    EXPECT_EQ(down, "\033[1;1H\033[M\033[24;1H" + std::string(80, 'Y') + "\033[24;5H");
    std::string up = render(&atBottom, bottom, model, top, pen);
    EXPECT_EQ(up, "\033[1;1H\033[L" + std::string(80, 'A') + "\033[13;5H");
}

}  // namespace
