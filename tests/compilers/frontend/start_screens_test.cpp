// The start screens of both desktop compilers: banner, name box, the
// highest number, and the questionnaire with its answers.
#include <string>

#include "common/cp437.h"
#include "tests/compilers/frontend/front_end_fixture.h"

using namespace frontend_test;
using namespace std::string_literals;
using testing_support::TempDir;

namespace {

struct LanguageCase {
    TargetLanguage language;
    const char* name;
};

void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }

const LanguageCase Languages[] = {{TargetLanguage::Pascal, "Pascal"}, {TargetLanguage::Basic, "Basic"}};

class StartScreens : public FrontEndTest, public ::testing::WithParamInterface<LanguageCase> {};

std::string boxBorder(const char* left, const char* right, int innerWidth) {
    return left + repeated("═", innerWidth) + right;
}

TEST_P(StartScreens, BannerRowsAndColoursBeforeAnyKey) {
    compile.language = GetParam().language;
    ScriptRun result = runScript("", frontEnd());
    ASSERT_EQ(result.stop, Stop::ScriptUsedUp);

    EXPECT_EQ(screenRow(10), padded(boxBorder("╔", "╗", 77)));
    EXPECT_EQ(screenRow(13), padded(boxBorder("╚", "╝", 77)));
    // Row 11 (code page 437 bytes): the border, the own title, the fixed
    // words, blanks up to column 78 and the border in column 79.
    const std::string row11 = testing_support::cp437(screenRow(11));
    const std::string fixed = testing_support::cp437("  \"Lisäpalikka\" Tarinakone Ohjelmaan");
    const std::size_t fixedAt = row11.find(fixed);
    ASSERT_NE(fixedAt, std::string::npos) << screenRow(11);
    EXPECT_EQ(row11.find_first_not_of(' ', fixedAt + fixed.size()), 78u) << screenRow(11);
    EXPECT_EQ(screenText(79, 11, 2), "║ ");
    EXPECT_EQ(screenText(1, 11, 1), "║");
    // Pascal: two blanks and one word; BASIC: one blank and two words, the
    // first between double quotes.
    const bool pascal = GetParam().language == TargetLanguage::Pascal;
    const std::string lead = pascal ? "  " : " ";
    EXPECT_EQ(row11.substr(1, lead.size()), lead);
    const std::string title = row11.substr(1 + lead.size(), fixedAt - 1 - lead.size());
    if (pascal) {
        EXPECT_FALSE(title.empty());
        EXPECT_EQ(title.find_first_of(" \""), std::string::npos) << title;
    } else {
        const std::size_t closing = title.find('"', 1);
        ASSERT_EQ(title.front(), '"') << title;
        ASSERT_NE(closing, std::string::npos) << title;
        EXPECT_GT(closing, 1u) << title;
        EXPECT_EQ(title.at(closing + 1), ' ') << title;
        const std::string second = title.substr(closing + 2);
        EXPECT_FALSE(second.empty()) << title;
        EXPECT_EQ(second.find_first_of(" \""), std::string::npos) << title;
    }
    // Row 12: a credit line between the borders.
    const std::string row12 = testing_support::cp437(screenRow(12));
    EXPECT_EQ(screenText(1, 12, 1), "║");
    EXPECT_EQ(screenText(79, 12, 2), "║ ");
    EXPECT_NE(row12.find_first_not_of(' ', 1), 78u);

    // Black on light grey inside the banner, the rest of the screen black.
    for (int row = 10; row <= 13; ++row) {
        for (int column = 1; column <= 79; ++column) {
            ASSERT_EQ(foregroundAt(column, row), 0) << column << "," << row;
            ASSERT_EQ(backgroundAt(column, row), 7) << column << "," << row;
        }
        EXPECT_EQ(backgroundAt(80, row), 0);
    }
    EXPECT_EQ(backgroundAt(1, 9), 0);
    EXPECT_EQ(backgroundAt(40, 14), 0);
    EXPECT_EQ(screenRow(9), padded(""));
}

TEST_P(StartScreens, NameBoxAfterAnyKeyAndTheNameTyped) {
    compile.language = GetParam().language;
    const int inner = GetParam().language == TargetLanguage::Pascal ? 76 : 77;
    ScriptRun result = runScript("x", frontEnd());
    ASSERT_EQ(result.stop, Stop::ScriptUsedUp);

    const std::string sides = "║      ";
    EXPECT_EQ(screenRow(10), padded(boxBorder("╔", "╗", inner)));
    EXPECT_EQ(screenRow(11), padded("║      Antaisitko projektisi nimen (ilman jatkeita ja pistettä)" +
                                    std::string(static_cast<std::size_t>(inner - 62), ' ') + "║"));
    EXPECT_EQ(screenRow(12), padded(sides + boxBorder("╔", "╗", inner - 24) + std::string(16, ' ') + "║"));
    EXPECT_EQ(screenRow(13), padded(sides + "║>" + std::string(static_cast<std::size_t>(inner - 25), ' ') + "║" +
                                    std::string(16, ' ') + "║"));
    EXPECT_EQ(screenRow(14), padded(sides + boxBorder("╚", "╝", inner - 24) + std::string(16, ' ') + "║"));
    EXPECT_EQ(screenRow(15), padded(boxBorder("╚", "╝", inner)));
    EXPECT_EQ(screenRow(9), padded(""));
    // The whole screen is light grey now, and the name is read right of ">".
    EXPECT_EQ(backgroundAt(1, 1), 7);
    EXPECT_EQ(backgroundAt(80, 25), 7);
    EXPECT_EQ(screenModel().cursorColumn, 10);
    EXPECT_EQ(screenModel().cursorRow, 13);

    // The banner's key is not part of the name; the name is kept as typed.
    result = runScript("x" "A:\\Pelit\\luola 2\r", frontEnd());
    ASSERT_EQ(result.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(compile.project.view(), "A:\\Pelit\\luola 2");
    EXPECT_EQ(screenText(9, 13, 18), ">A:\\Pelit\\luola 2 ");
    stopConsole();

    // An extended key leaves the banner whole: Left arrow's scan code (the
    // code of "K") does not answer question 2.
    result = runScript("\0K" "LUOLA\r" "3\r" ")\r" "e" "ABCDEFGHIJ" "e"s, frontEnd());
    ASSERT_EQ(result.stop, Stop::Returned);
    EXPECT_EQ(compile.project.view(), "LUOLA");
    EXPECT_FALSE(compile.settings.scrolling);
}

// A name is used up to 75 characters, so that "name.999" fits in the 79 of
// a file name; a longer one typed is shown cut, in the name box drawn anew.
TEST_P(StartScreens, LongNameIsCutTo75AndShownAsUsed) {
    compile.language = GetParam().language;
    const int inner = GetParam().language == TargetLanguage::Pascal ? 76 : 77;
    const std::string typed = repeated("ABCDEFGHIJ", 10);
    ScriptRun result = runScript("x" + typed + "\r", frontEnd());
    ASSERT_EQ(result.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(compile.project.view(), typed.substr(0, 75));
    EXPECT_EQ(screenText(9, 13, 72), ">" + typed.substr(0, 71));
    // Row 14 of the box from its fifth column ("║" and six blanks before ╚).
    EXPECT_EQ(screenRow(14), padded(typed.substr(71, 4) + "   " + boxBorder("╚", "╝", inner - 24) +
                                    std::string(16, ' ') + "║"));
    EXPECT_EQ(screenRow(15), padded(boxBorder("╚", "╝", inner)));
    stopConsole();

    result = runScript("x" + typed.substr(0, 75) + "\r", frontEnd());
    ASSERT_EQ(result.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(compile.project.view(), typed.substr(0, 75));
}

INSTANTIATE_TEST_SUITE_P(BothCompilers, StartScreens, ::testing::ValuesIn(Languages),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(FrontEndTest, HighestNumberPromptAndTheNumbersRead) {
    struct Case {
        std::string typed;
        std::int16_t expected;
    };
    const Case cases[] = {
        {"5\r", 5},
        {"  \r\r  12 and the rest\r", 12},  // blank lines skipped, rest of the line dropped
        {"0\r", 0},
        {"-3\r", -3},
        {"999\r", 999},
        {"1000\r", 999},  // the scan ends at 999
        {"30000\r", 999},
        // above 999 also where 16 or 32 bits would not hold it
        {"65541\r", 999},
        {"99999\r", 999},
        {"$FFFF\r", 999},
        {"99999999999\r", 999},
        {"-99999\r", -32768},
    };
    for (const Case& c : cases) {
        ScriptRun result = runScript("xLUOLA\r" + c.typed, frontEnd());
        ASSERT_EQ(result.stop, Stop::ScriptUsedUp) << c.typed;
        EXPECT_EQ(compile.highestNumber, c.expected) << c.typed;
        stopConsole();
    }

    // The prompt on rows 23 and 24, the number echoed on row 25 (before the
    // questionnaire clears the screen), the same in both compilers.
    for (TargetLanguage language : {TargetLanguage::Pascal, TargetLanguage::Basic}) {
        compile.language = language;
        ScriptRun result = runScript("xLUOLA\r42", frontEnd());
        ASSERT_EQ(result.stop, Stop::ScriptUsedUp);
        EXPECT_EQ(screenRow(22), padded(""));
        EXPECT_EQ(screenRow(23), padded(" Mikä on suurin numerojatke pelissäsi?"));
        EXPECT_EQ(screenRow(24), padded(" Huom! saat antaa suuremmankin numeron, mutta se saattaa viedä turhaan aikaa"));
        EXPECT_EQ(screenRow(25), padded("42"));
        stopConsole();
    }
}

TEST_F(FrontEndTest, NumberThatIsNoNumberEndsTheRunBeforeAnyOutput) {
    TempDir dir;
    const std::string project = dir.file("LUOLA");
    for (const char* typed : {"12abc\r", "-\r", "7x\r"}) {
        ScriptRun result = runScript("x" + project + "\r" + typed + ")\rk-\rABCDEFGHIJe", frontEnd());
        EXPECT_EQ(result.stop, Stop::Ended) << typed;
        EXPECT_EQ(result.exitCode, 106) << typed;
        stopConsole();
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

// ---- Questionnaire ----------------------------------------------------------

const char* const Question1 = "1  Minkälaisen erotin merkin sä haluut käskyjen kanssa esim A# tai A) ";
const char* const Question2 = "2  Haluatko tekstin rullaavan pelissä  K/E ? ";
const char* const Question3 = "3  Minkälaisen reunakuvion sää haluut ";
const char* const Question4 = "4  Luettele ne komenntomerkit mitä aiot käyttää pelissä esim ABCDEFGHIJ";
const char* const Question5 = "5  Haluatko pelissä olevan värejä huom!! yhteensopivus ongelmia (ehkä)  K/E";
const char* const BasicNote = "(toimii kuitenkin hyvin Q-basicissa, joka löytyy melkein joka pc:stä)";

// A row inside the questionnaire frame: ║, the text from column 2, ║.
std::string framed(std::string_view text) {
    std::string bytes = testing_support::cp437(text);
    bytes.resize(77, ' ');
    return padded("║" + testing_support::utf8(bytes) + "║");
}

TEST_P(StartScreens, QuestionnaireScreenAndAnswers) {
    const bool basic = GetParam().language == TargetLanguage::Basic;
    compile.language = GetParam().language;
    ScriptRun result = runScript("x" "LUOLA\r" "3\r" "#)\r" "x\rK" "-=\r" "asdfghjklo" "E", frontEnd());
    ASSERT_EQ(result.stop, Stop::Returned);
    EXPECT_EQ(bellCount(), 10);

    EXPECT_EQ(compile.settings.separator.view(), "#)");
    EXPECT_TRUE(compile.settings.scrolling);
    EXPECT_EQ(compile.settings.frameChar, '-');
    EXPECT_EQ(std::string(compile.settings.commandKeys, 10), "asdfghjklo");
    EXPECT_FALSE(compile.settings.useColours);
    EXPECT_EQ(compile.settings.lineColours[15].foreground, 4);  // the frame line's initial colours
    EXPECT_EQ(compile.settings.lineColours[15].background, 2);

    EXPECT_EQ(screenRow(1), padded(boxBorder("╔", "╗", 77)));
    EXPECT_EQ(screenRow(24), padded(boxBorder("╚", "╝", 77)));
    const std::string heading = basic ? "Pelin kääntö Vanhaksi basicksi  " : "Pelin kääntö Pascaliksi  ";
    EXPECT_EQ(screenText(10, 2, testing_support::cp437(heading).size()), heading);
    EXPECT_NE(screenText(10 + static_cast<int>(testing_support::cp437(heading).size()), 2, 1), " ");
    EXPECT_EQ(screenText(79, 2, 1), "║");
    EXPECT_EQ(screenRow(3), framed(""));
    EXPECT_EQ(screenRow(4), framed(std::string(Question1) + "#)"));
    EXPECT_EQ(screenRow(6), framed(std::string(Question2)));
    EXPECT_EQ(screenRow(8), framed(std::string(Question3) + "-="));
    EXPECT_EQ(screenRow(10), framed(Question4));
    EXPECT_EQ(screenRow(12), framed(Question5));
    EXPECT_EQ(screenRow(13), framed(basic ? BasicNote : ""));
    EXPECT_EQ(screenRow(23), framed(""));

    // The frame in black on light grey, the texts and echoes black on green.
    EXPECT_EQ(backgroundAt(1, 1), 7);
    EXPECT_EQ(backgroundAt(1, 4), 7);
    EXPECT_EQ(backgroundAt(40, 20), 7);
    EXPECT_EQ(backgroundAt(9, 2), 7);
    for (int column : {10, 30}) EXPECT_EQ(attributeAt(column, 2), 0x20);
    for (int column : {2, 71, 72, 73}) EXPECT_EQ(attributeAt(column, 4), 0x20) << column;
    EXPECT_EQ(attributeAt(74, 4), 0x70);
    EXPECT_EQ(attributeAt(2, 12), 0x20);
    if (basic) {
        EXPECT_EQ(attributeAt(70, 13), 0x20);
    }
}

TEST_P(StartScreens, NoScrollingSkipsQuestion3) {
    compile.language = GetParam().language;
    // Without the third question, "-" and "\r" are the first command keys.
    ScriptRun result = runScript("xLUOLA\r3\r\r" "e" "-\rABCDEFGH" "e", frontEnd());
    ASSERT_EQ(result.stop, Stop::Returned);
    EXPECT_EQ(compile.settings.separator.view(), "");
    EXPECT_FALSE(compile.settings.scrolling);
    EXPECT_EQ(compile.settings.frameChar, '*');
    EXPECT_EQ(std::string(compile.settings.commandKeys, 10), "-\rABCDEFGH");
    EXPECT_EQ(screenRow(8), framed(""));
    EXPECT_EQ(screenRow(4), framed(Question1));
}

TEST_F(FrontEndTest, FrameCharacterIsCarriageReturnAfterEnterAlone) {
    ScriptRun result = runScript("\r" "k" "\r" "ABCDEFGHIJ" "e", questionnaire());
    ASSERT_EQ(result.stop, Stop::Returned);
    EXPECT_TRUE(compile.settings.scrolling);
    EXPECT_EQ(compile.settings.frameChar, '\r');
    EXPECT_EQ(std::string(compile.settings.commandKeys, 10), "ABCDEFGHIJ");
    // The Enter moved the cursor off row 8; question 4 still stands on row 10.
    EXPECT_EQ(screenRow(10), framed(Question4));
}

TEST_F(FrontEndTest, CommandKeysTakeTenPressesWithOneBeepEach) {
    struct Case {
        std::string keys;
        std::string stored;
    };
    const Case cases[] = {
        {"ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"aaaaaaaaaa", "aaaaaaaaaa"},          // repeats and lower case kept
        {"\0;BCDEFGHI"s, "\0;BCDEFGHI"s},      // F1 fills two slots: 0 and its scan code
        {"A'\"\x1b\x01\0HFGH"s, "A'\"\x1b\x01\0HFGH"s},  // Esc, Ctrl-A, Up arrow
    };
    for (const Case& c : cases) {
        ScriptRun result = runScript(")\re" + c.keys + "e", questionnaire());
        ASSERT_EQ(result.stop, Stop::Returned);
        EXPECT_EQ(std::string(compile.settings.commandKeys, 10), c.stored);
        EXPECT_EQ(bellCount(), 10);
        stopConsole();
    }
    // The beep is all the feedback: nothing is echoed after question 4.
    ScriptRun result = runScript(")\reABCDE", questionnaire());
    ASSERT_EQ(result.stop, Stop::ScriptUsedUp);
    EXPECT_EQ(bellCount(), 5);
    EXPECT_EQ(screenRow(10), framed(Question4));
}

TEST_F(FrontEndTest, YesNoAnswersOnlyOnKAndE) {
    struct Case {
        std::string keys;
        bool answer;
        std::size_t left;
    };
    const Case cases[] = {
        {"k", true, 0},
        {"K", true, 0},
        {"e", false, 0},
        {"E", false, 0},
        {"\r\x1b x1jJYNn" "e" "k", false, 1},
        // An extended key is one key, ignored: Left arrow's scan code is
        // the code of "K", and no scan code counts as an answer.
        {"\0Ke"s, false, 0},
        {"\0Ek"s, true, 0},
    };
    for (const Case& c : cases) {
        bool answer = !c.answer;
        ScriptRun result = runScript(c.keys, [&] { answer = readYesNo(); });
        ASSERT_EQ(result.stop, Stop::Returned) << c.keys;
        EXPECT_EQ(answer, c.answer) << c.keys;
        EXPECT_EQ(scriptedKeysLeft(), c.left) << c.keys;
        EXPECT_EQ(screenRow(1), padded("")) << c.keys;  // nothing written
        stopConsole();
    }
}

TEST_F(FrontEndTest, ColourAnswerYesOpensTheEditorAndNoDoesNot) {
    ScriptRun result = runScript(")\reABCDEFGHIJ" "xk", questionnaire());
    ASSERT_EQ(result.stop, Stop::ScriptUsedUp);  // waiting in the editor
    EXPECT_TRUE(compile.settings.useColours);
    EXPECT_EQ(screenText(40, 2, 11), "Q = lopetus");
    stopConsole();

    result = runScript(")\reABCDEFGHIJ" "xk" "q", questionnaire());
    ASSERT_EQ(result.stop, Stop::Returned);
    EXPECT_EQ(compile.settings.lineColours[15].foreground, 7);  // the editor reset the table
    stopConsole();

    // No: the questionnaire returns at once; the table keeps the frame
    // line's initial colours and the questionnaire stays on the screen.
    compile.settings = initialGameSettings();
    result = runScript(")\reABCDEFGHIJ" "e", questionnaire());
    ASSERT_EQ(result.stop, Stop::Returned);
    EXPECT_FALSE(compile.settings.useColours);
    EXPECT_EQ(compile.settings.lineColours[15].foreground, 4);
    EXPECT_EQ(compile.settings.lineColours[15].background, 2);
    EXPECT_EQ(screenRow(12), framed(Question5));
}

}  // namespace
