#include "common/ansi_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "common/cp437.h"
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
    // the parts that differ; a gap in the same row needs a move.
    ScreenModel run = before;
    run.cells[1][2] = Cell{'a', 0x1E};
    run.cells[1][3] = Cell{'b', 0x1E};
    run.cells[1][4] = Cell{'c', 0x9E};
    run.cells[1][5] = Cell{'d', 0x1C};
    run.cells[1][6] = Cell{'e', 0x4C};
    run.cells[1][9] = Cell{'f', 0x4C};
    run.cursorColumn = 11;
    run.cursorRow = 2;
    EXPECT_EQ(render(&before, run),
              "\033[0;93;44mab\033[5mc\033[25;91md\033[41me\033[2;10Hf");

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

// Random screens and random changes: each frame, applied to a terminal
// that showed the frame before, must give exactly the model.
TEST(AnsiRenderer, FramesRebuildTheModelOnATerminal) {
    std::mt19937 random(1234);
    auto byte = [&] { return static_cast<unsigned char>(random() & 0xFF); };
    auto terminal = std::make_unique<testing_support::VirtualTerminal>();
    ScreenModel model = blankModel();
    for (auto& row : model.cells)
        for (auto& cell : row) cell = Cell{byte(), byte()};
    model.cursorColumn = 80;
    model.cursorRow = 25;
    terminal->apply(render(nullptr, model));
    ASSERT_EQ(terminal->differenceFrom(model), "");

    for (int step = 0; step < 200; ++step) {
        ScreenModel next = model;
        int changes = step % 10 == 0 ? 2000 : static_cast<int>(random() % 40);
        for (int k = 0; k < changes; ++k) {
            Cell& cell = next.cells[random() % ScreenRows][random() % ScreenColumns];
            if (random() % 2) cell.character = byte();
            if (random() % 2) cell.attribute = byte();
        }
        if (random() % 2) {
            next.cursorColumn = static_cast<int>(random() % ScreenColumns) + 1;
            next.cursorRow = static_cast<int>(random() % ScreenRows) + 1;
        }
        terminal->apply(render(&model, next));
        ASSERT_EQ(terminal->differenceFrom(next), "") << "step " << step;
        model = next;
    }
}

}  // namespace
