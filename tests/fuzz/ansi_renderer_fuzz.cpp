// The renderer on any sequence of screens, the terminal's colours carried
// from frame to frame as the terminal backend carries them: every frame,
// applied to a terminal that shows the frame before, gives exactly the
// screen model, with no byte that the terminal would take otherwise, and
// leaves the terminal's colours where the renderer believes them.
//
// Input: records of four bytes. With byte 1 below 240, bytes 1-2 name a
// cell (modulo 2000), which gets byte 3 as its character and byte 4 as its
// colours; from 240 up, byte 2 names a step: a frame of the changes so far,
// a cursor move to byte 3 and 4, a whole-screen frame, a scroll or a
// clearing in the colours of byte 4, or the window changed between 25 and
// 24 rows (drawn whole, as the terminal backend draws it after a resize);
// a window of 24 rows shows the view that keeps the cursor's row.
#include <memory>

#include "common/ansi_renderer.h"
#include "common/screen_model.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/virtual_terminal.h"

using namespace fuzzing;

namespace {

constexpr int Cells = ScreenRows * ScreenColumns;
constexpr int StepsFrom = 240 << 8;

Frame frame;
TerminalPen pen;
ScreenModel shown;
ScreenView shownView;
ScreenModel model;

enum class Step { Frame, Cursor, WholeFrame, Scroll, Erase, Window, Count };

void sendFrame(testing_support::VirtualTerminal& terminal, bool whole, std::string_view input) {
    ScreenView view = windowView(model, terminal.rows);
    renderFrame(whole ? nullptr : &shown, shownView, model, view, pen, frame);
    terminal.apply(std::string(frame.view()));
    std::string difference = terminal.differenceFrom(model, view);
    if (!difference.empty()) finding("the terminal does not show the model after the frame: " + difference, input);
    require(!pen.known || testing_support::VirtualTerminal::hasColours(terminal.pen, pen.attribute),
            "the terminal's colours are not those the renderer believes", input);
    shown = model;
    shownView = view;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    InputReader reader{data, size};
    auto terminal = std::make_unique<testing_support::VirtualTerminal>();
    resetScreen(model);
    pen = TerminalPen{};
    sendFrame(*terminal, true, input);
    while (!reader.done()) {
        int index = reader.word();
        std::uint8_t a = reader.byte();
        std::uint8_t b = reader.byte();
        if (index < StepsFrom) {
            index %= Cells;
            model.cells[index / ScreenColumns][index % ScreenColumns] = Cell{a, b};
            continue;
        }
        switch (static_cast<Step>((index & 0xFF) % static_cast<int>(Step::Count))) {
        case Step::Frame: sendFrame(*terminal, false, input); break;
        case Step::Cursor:
            model.cursorColumn = a % ScreenColumns + 1;
            model.cursorRow = b % ScreenRows + 1;
            break;
        case Step::WholeFrame: sendFrame(*terminal, true, input); break;
        case Step::Scroll: model.attribute = b; scrollScreenUp(model); break;
        case Step::Erase: model.attribute = b; eraseScreen(model); break;
        case Step::Window:
            terminal->rows = terminal->rows == ScreenRows ? SmallestWindowRows : ScreenRows;
            sendFrame(*terminal, true, input);
            break;
        case Step::Count: break;
        }
    }
    sendFrame(*terminal, false, input);
    return 0;
}
