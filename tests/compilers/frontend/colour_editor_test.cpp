// The line colour editor: the preview screen, the keys and their limits,
// and the two points where compile-basic's editor differs.
#include <string>

#include "tests/compilers/frontend/front_end_fixture.h"

using namespace frontend_test;
using namespace std::string_literals;

namespace {

// `text` (UTF-8) laid over the 80-column row `row` (UTF-8) from `column`.
std::string overlay(const std::string& row, int column, std::string_view text) {
    std::string bytes = testing_support::cp437(row);
    std::string piece = testing_support::cp437(text);
    bytes.replace(static_cast<std::size_t>(column - 1), piece.size(), piece);
    return testing_support::utf8(bytes);
}

std::string choiceStream() {
    std::string stream;
    for (int i = 1; i <= 10; ++i) stream += std::to_string(i) + ")mene sinne  ";
    return stream;
}

class ColourEditor : public FrontEndTest {
protected:
    const LineColour& row(ColourRow r) const { return compile.settings.lineColours[r - 1]; }

    // Runs the editor until the script is used up: the screen then shows
    // the drawing after the last key.
    void editWith(const std::string& keys) {
        ScriptRun result = runScript(keys, colourEditor());
        ASSERT_EQ(result.stop, Stop::ScriptUsedUp) << keys;
    }
    // Runs the editor with keys that end in a leaving key.
    void editAndLeave(const std::string& keys) {
        ScriptRun result = runScript(keys, colourEditor());
        ASSERT_EQ(result.stop, Stop::Returned) << keys;
        stopConsole();
    }
};

TEST_F(ColourEditor, PreviewRowsAndHelpTextsOfBothCompilers) {
    EXPECT_EQ(choiceStream().size(), 141u);
    std::string rows[ScreenRows];
    for (std::string& r : rows) r = padded("");
    rows[0] = padded("#######");
    for (int r = 1; r <= 15; ++r) rows[r] = padded("RIVI " + std::to_string(r));
    rows[16] = padded("#######");
    rows[17] = choiceStream().substr(0, 80);
    rows[18] = padded(choiceStream().substr(80));
    rows[1] = overlay(rows[1], 40, "Q = lopetus");
    rows[2] = overlay(overlay(rows[2], 40, "Kursori on nyt rivilla"), 63, "1");
    rows[4] = overlay(rows[4], 30, "Ohje:(laita Num Lock päälle)");
    rows[5] = overlay(rows[5], 30, "Nappulat= 7 ja 9 muuttavat variä, 1 ja 3 pohjaväriä");
    rows[6] = overlay(rows[6], 30, "8 ja 2 liikkuvat riviltä toiselle");

    for (TargetLanguage language : {TargetLanguage::Pascal, TargetLanguage::Basic}) {
        compile.language = language;
        compile.settings = initialGameSettings();
        compile.settings.frameChar = '#';
        editWith("");
        const char* name = language == TargetLanguage::Pascal ? "compile-pascal" : "compile-basic";
        for (int r = 1; r <= ScreenRows; ++r) EXPECT_EQ(screenRow(r), rows[r - 1]) << name << " row " << r;

        // The table was reset to light grey on black, the frame line's
        // initial colours too.
        for (int r = 1; r <= ScreenRows; ++r)
            for (int column = 1; column <= ScreenColumns; ++column)
                ASSERT_EQ(attributeAt(column, r), 0x07) << name << " " << column << "," << r;
        EXPECT_EQ(screenModel().cursorRow, 8) << name;
        EXPECT_EQ(screenModel().cursorColumn, 1) << name;
        stopConsole();
    }
}

TEST_F(ColourEditor, EachRowColoursItsPartOfThePreview) {
    const std::string toRow = [] {
        std::string keys;
        keys += "9993";                  // row 1: foreground 10, background 1
        keys += std::string(15, '2');    // row 16
        keys += "773";                   // frame lines: 5 on 1
        keys += "2" "33" "9";            // row 17: background 2, key label 1 foreground 8
        keys += std::string(10, '2');    // row 27
        keys += "7";                     // text of choice 1: foreground 6
        keys += std::string(9, '2');     // row 36
        keys += "99999999";              // help texts: foreground 15
        return keys;
    }();
    editWith(toRow);

    EXPECT_EQ(attributeAt(1, 2), 0x1A);
    EXPECT_EQ(attributeAt(6, 2), 0x1A);
    EXPECT_EQ(attributeAt(1, 3), 0x07);
    for (int column = 1; column <= 7; ++column) {
        EXPECT_EQ(attributeAt(column, 1), 0x15) << column;
        EXPECT_EQ(attributeAt(column, 17), 0x15) << column;
    }
    // Row 17's background behind everything else.
    for (auto [column, r] : {std::pair{8, 1}, {7, 2}, {80, 16}, {8, 17}, {62, 19}, {80, 25}, {1, 20}})
        EXPECT_EQ(backgroundAt(column, r), 2) << column << "," << r;
    EXPECT_EQ(attributeAt(1, 18), 0x28);   // "1)"
    EXPECT_EQ(attributeAt(2, 18), 0x28);
    EXPECT_EQ(attributeAt(3, 18), 0x26);   // "mene sinne" of choice 1
    EXPECT_EQ(attributeAt(12, 18), 0x26);
    EXPECT_EQ(attributeAt(15, 18), 0x27);  // "2)"
    EXPECT_EQ(attributeAt(40, 2), 0x2F);   // help texts in fg(36)
    EXPECT_EQ(screenText(63, 3, 3), "36 ");
}

TEST_F(ColourEditor, BlinkingForegroundsAndHighBackgrounds) {
    editWith(std::string(24, '9') + std::string(7, '3') + "2" + "3");
    // Row 1: foreground 31 (15, blinking), background 7; row 2: background 1.
    EXPECT_EQ(foregroundAt(1, 2), 15);
    EXPECT_TRUE(attributeBlink(attributeAt(1, 2)));
    EXPECT_EQ(backgroundAt(1, 2), 7);
    EXPECT_EQ(backgroundAt(1, 3), 1);
    stopConsole();
    editWith(std::string(9, '3'));  // background 9 shows as 1
    EXPECT_EQ(backgroundAt(1, 2), 1);
}

TEST_F(ColourEditor, KeysStopAtTheirLimits) {
    struct Case {
        const char* what;
        std::string keys;
        ColourRow row;
        int foreground;
        int background;
    };
    const Case cases[] = {
        {"leaving at once resets", "Q", 16, 7, 0},
        {"lower-case q leaves", "q", 1, 7, 0},
        {"foreground up to 31", std::string(30, '9') + "Q", 1, 31, 0},
        {"foreground down to 0", std::string(10, '7') + "Q", 1, 0, 0},
        {"background up to 31", std::string(40, '3') + "Q", 1, 7, 31},
        {"background down to 0", "3111Q", 1, 7, 0},
        {"cursor stops at row 1", "8889Q", 1, 8, 0},
        {"background of row 17", std::string(16, '2') + "3Q", 17, 7, 1},
        {"no background on row 18", std::string(17, '2') + "33Q", 18, 7, 0},
        {"no background on row 18 down", std::string(17, '2') + "1Q", 18, 7, 0},
        {"no background on row 26", std::string(25, '2') + "3Q", 26, 7, 0},
        {"other keys change nothing", "xX0456\r\x1b" "Q", 1, 7, 0},
        // An extended key is one key: PgDn's scan code is the code of "Q".
        {"extended keys are no commands", "\0H\0P\0G\0Q" "9Q"s, 1, 8, 0},
    };
    for (const Case& c : cases) {
        for (LineColour& colour : compile.settings.lineColours) colour = LineColour{3, 5};
        editAndLeave(c.keys);
        EXPECT_EQ(row(c.row).foreground, c.foreground) << c.what;
        EXPECT_EQ(row(c.row).background, c.background) << c.what;
        for (ColourRow r = 1; r <= ColourRows; ++r) {
            if (r == c.row) continue;
            ASSERT_EQ(row(r).foreground, 7) << c.what << " row " << r;
            ASSERT_EQ(row(r).background, 0) << c.what << " row " << r;
        }
    }
}

TEST_F(ColourEditor, CursorRangeAndChoiceTextColoursOfBothCompilers) {
    // Down to the last row, one foreground step, and the same on row 17.
    const std::string keys = std::string(50, '2') + "9" + std::string(9, '8') + "99" + "Q";
    editAndLeave(keys);
    // compile-pascal: the cursor reaches row 36; rows 27-36 are edited apart.
    EXPECT_EQ(row(36).foreground, 8);
    EXPECT_EQ(row(27).foreground, 9);
    EXPECT_EQ(row(26).foreground, 7);
    EXPECT_EQ(row(17).foreground, 7);

    // compile-basic: the cursor stops at row 26, and each choice text takes
    // the colour of its key label.
    compile.language = TargetLanguage::Basic;
    editAndLeave(keys);
    EXPECT_EQ(row(26).foreground, 8);
    EXPECT_EQ(row(17).foreground, 9);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(row(26 + i).foreground, row(16 + i).foreground) << i;
    EXPECT_EQ(row(36).foreground, 8);
    EXPECT_EQ(row(27).foreground, 9);

    editWith(std::string(40, '2'));
    EXPECT_EQ(screenText(63, 3, 3), "26 ");
    stopConsole();
    editWith(std::string(16, '2') + "99");  // key label of choice 1: foreground 9
    EXPECT_EQ(foregroundAt(1, 18), 9);
    EXPECT_EQ(foregroundAt(3, 18), 9);   // its "mene sinne" at once in the same colour
    EXPECT_EQ(foregroundAt(15, 18), 7);
}

}  // namespace
