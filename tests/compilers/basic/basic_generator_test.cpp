// The BASIC file that the generator writes, byte for byte, from real place
// files in a temporary directory.
#include <algorithm>
#include <string>

#include "tests/compilers/basic/basic_fixture.h"
#include "tests/compilers/frontend/front_end_fixture.h"

namespace {

using namespace basic_test;
using testing_support::cp437;

using testing_support::repeated;

// The block of a place with one description line and one choice keyed
// "A)" and no scrolling or colours, numbered from `start`.
std::string plainBlock(long start, std::string_view description, std::string_view choice,
                       std::string_view jump) {
    auto line = [&](long k, std::string_view statement) {
        return std::to_string(start + k) + " " + std::string(statement) + "\r\n";
    };
    return cp437(line(0, "Cls") + line(1, "Print \"" + std::string(description) + "\"") +
                 line(2, "Print \"\"") + line(3, "Print \"A) " + std::string(choice) + "\"") +
                 line(4, "Input A$") + line(5, "Print \"\"") + line(6, "Print \"\"") +
                 line(7, "if A$=\"A\" then goto " + std::string(jump)) +
                 line(8, "Goto " + std::to_string(start)));
}

// The report of the compile just run, as UTF-8.
std::string basicReport(DesktopCompile& compile) { return frontend_test::desktopReport(compile, BasicExtension); }

TEST_F(BasicTest, WorkedExampleWithoutScrollingOrColours) {
    writeLuola(dir);
    // A longer file of the same name is replaced, not written over.
    testing_support::writeBytes(dir.path / "LUOLA.bas", std::string(5000, 'x'));
    EXPECT_EQ(compileBasic(compile, dir, "LUOLA", 1, plainSettings()), luolaPlainBasic());
}

TEST_F(BasicTest, WorkedExampleWithScrollingAndColours) {
    writeLuola(dir);
    EXPECT_EQ(compileBasic(compile, dir, "LUOLA", 1, colourSettings()), luolaColourBasic());
}

// No present place: the run ends with exit code 1 and one line that says
// so, and an earlier BASIC file stays as it was.
TEST_F(BasicTest, WithoutPresentPlacesNoFileIsWritten) {
    writeLuola(dir);
    testing_support::writeBytes(dir.path / "LUOLA.bas", "10 rem aiempi\r\n");
    struct Case {
        const char* project;
        int highest;
        std::string line;
    };
    const Case cases[] = {
        {"LUOLA", -1, "suurin numero -1 on alle 0"},
        {"LUOLA", -32768, "suurin numero -32768 on alle 0"},
        {"LUOLAT", 5, "LUOLAT.0 - " + dir.file("LUOLAT.5") + " puuttuvat"},
        {"LUOLAT", 0, "LUOLAT.0 puuttuu"},
    };
    for (const Case& c : cases) {
        console_test::ScriptRun run =
            console_test::runToEnd([&] { compileBasic(compile, dir, c.project, c.highest, plainSettings()); });
        EXPECT_EQ(run.stop, console_test::Stop::Ended);
        EXPECT_EQ(run.exitCode, 1);
        std::string output = testing_support::utf8(std::string(scriptedOutput()));
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_NE(output.find("Ei yhtään paikkaa: "), std::string::npos) << output;
        EXPECT_NE(output.find(c.line), std::string::npos) << output;
        EXPECT_NE(output.find(", " + dir.file(c.project) + ".bas jäi kirjoittamatta."), std::string::npos) << output;
        EXPECT_EQ(testing_support::readBytes(dir.path / "LUOLA.bas"), "10 rem aiempi\r\n");
        EXPECT_FALSE(std::filesystem::exists(dir.path / "LUOLAT.bas"));
        stopConsole();
    }
}

// Without place 0 nothing clears the screen while scrolling, and target 0
// still jumps to line 0; without colours the frame block has no Color.
TEST_F(BasicTest, ScrollingWithoutPlaceZero) {
    writePlaceFile(dir, "P", 3, {{"Kolmas."}, {"Alkuun."}, {"0"}});
    writePlaceFile(dir, "P", 7, {{}, {"Loppuun."}, {"999"}});
    GameSettings settings = plainSettings();
    settings.scrolling = true;
    const std::string frame = "Print \"" + repeated("*", 80) + "\"";
    EXPECT_EQ(compileBasic(compile, dir, "P", 9, settings),
              basicFile({"300 Print \"Kolmas.\"", "301 Print \"\"", "302 Print \"A) Alkuun.\"",
                         "303 Print \"\"", "304 " + frame, "305 Print \"\"", "306 Input A$",
                         "307 Print \"\"", "308 Print \"\"", "309 if A$=\"A\" then goto 0",
                         "310 Goto 300",
                         "700 Print \"\"", "701 Print \"A) Loppuun.\"", "702 Print \"\"",
                         "703 " + frame, "704 Print \"\"", "705 Input A$", "706 Print \"\"",
                         "707 Print \"\"", "708 if A$=\"A\" then goto 999", "709 Goto 700",
                         "999 end:rem Loppu"}));

    settings.useColours = true;
    std::string coloured = compileBasic(compile, dir, "P", 9, settings);
    EXPECT_EQ(coloured.find("Cls"), std::string::npos);
    EXPECT_EQ(coloured.find("Color 0,"), std::string::npos);
    EXPECT_NE(coloured.find(" if A$=\"A\" then goto 0\r\n"), std::string::npos);
}

// Gaps among the choices, all ten used, lower-case keys, an empty
// separator, and target texts that are no plain number (a statement in a
// hand-made target line must not become code).
TEST_F(BasicTest, ChoicesKeysAndTargets) {
    writePlaceFile(dir, "P", 0, {{}, {"Yksi", "", "Kolme"}, {"2", "", "1"}});
    writePlaceFile(dir, "P", 1, {{}, {"", "Kaksi"}, {"", "0"}});
    writePlaceFile(dir, "P", 2,
                   {{},
                    {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10"},
                    {"12", "999", "0", "", "7 ", "abc", "1", "2", "998", "5:Cls"}});
    GameSettings settings = plainSettings();
    settings.separator.clear();
    setKeys(settings, "qwertyuiop");
    EXPECT_EQ(compileBasic(compile, dir, "P", 2, settings),
              basicFile({"0 Cls", "1 Print \"\"", "2 Print \"q Yksi\"", "3 Print \"e Kolme\"",
                         "4 Input A$", "5 Print \"\"", "6 Print \"\"",
                         "7 if A$=\"q\" then goto 200", "8 Goto 0",
                         "100 Cls", "101 Print \"\"", "102 Print \"w Kaksi\"", "103 Input A$",
                         "104 Print \"\"", "105 Print \"\"", "106 Goto 100",
                         "200 Cls", "201 Print \"\"", "202 Print \"q C1\"", "203 Print \"w C2\"",
                         "204 Print \"e C3\"", "205 Print \"r C4\"", "206 Print \"t C5\"",
                         "207 Print \"y C6\"", "208 Print \"u C7\"", "209 Print \"i C8\"",
                         "210 Print \"o C9\"", "211 Print \"p C10\"", "212 Input A$",
                         "213 Print \"\"", "214 Print \"\"",
                         "215 if A$=\"q\" then goto 1200", "216 if A$=\"w\" then goto 999",
                         "217 if A$=\"e\" then goto 0", "218 if A$=\"r\" then goto 0",
                         "219 if A$=\"t\" then goto 0", "220 if A$=\"y\" then goto 0",
                         "221 if A$=\"u\" then goto 100", "222 if A$=\"i\" then goto 200",
                         "223 if A$=\"o\" then goto 99800", "224 if A$=\"p\" then goto 0",
                         "225 Goto 200",
                         "999 end:rem Loppu"}));
}

// Foregrounds 16-31 blink and are written as they are. A background is
// written as the screen shows it, modulo 8: the interpreters refuse
// COLOR backgrounds above 15.
TEST_F(BasicTest, ColourNumbersAboveFifteen) {
    writePlaceFile(dir, "P", 0, {{"Kuvaus."}, {"Ulos."}, {"999"}});
    GameSettings settings = plainSettings();
    settings.scrolling = true;
    settings.frameChar = '=';
    settings.useColours = true;
    settings.lineColours[1 - 1] = LineColour{31, 19};
    settings.lineColours[16 - 1] = LineColour{20, 21};
    settings.lineColours[17 - 1] = LineColour{16, 30};
    EXPECT_EQ(compileBasic(compile, dir, "P", 0, settings),
              basicFile({"0 Color 0,6", "1 Cls", "2 Color 31,3", "3 Print \"Kuvaus.\"",
                         "4 Print \"\"", "5 Color 16,0", "6 Print \"A) Ulos.\"", "7 Print \"\"",
                         "8 Color 20,5", "9 Print \"" + repeated("=", 80) + "\"", "10 Print \"\"",
                         "11 Input A$", "12 Print \"\"", "13 Print \"\"",
                         "14 if A$=\"A\" then goto 999", "15 Goto 0", "999 end:rem Loppu"}));
}

// Backgrounds 8-15 are written as the screen shows them, modulo 8.
TEST_F(BasicTest, BackgroundsEightToFifteenAreWrittenModuloEight) {
    writePlaceFile(dir, "P", 0, {{"Kuvaus."}, {"Ulos."}, {"999"}});
    for (int number : {8, 9, 12, 15}) {
        const auto background = static_cast<std::uint8_t>(number);
        GameSettings settings = plainSettings();
        settings.useColours = true;
        settings.lineColours[1 - 1] = LineColour{14, background};
        settings.lineColours[17 - 1] = LineColour{15, background};
        const std::string shown = std::to_string(background - 8);
        const std::string file = compileBasic(compile, dir, "P", 0, settings);
        EXPECT_TRUE(file.starts_with("0 Color 0," + shown + "\r\n1 Cls\r\n2 Color 14," + shown + "\r\n"))
            << int{background} << "\n" << file;
    }
}

// A double quote or a control character cannot stand inside a literal: it
// is written with CHR$ or STRING$, so each line stays one statement.
TEST_F(BasicTest, QuotesAndControlCharactersBecomeCharacterCodes) {
    writePlaceFile(dir, "P", 0,
                   {{"\aKello soi.", "Sarake\tkaksi"}, {"Mene.", "Jää.", "Pois."}, {"999", "0", "999"}});
    GameSettings settings = plainSettings();
    settings.separator.assign("\")");
    setKeys(settings, std::string_view("\"\0;DFGHJKL", 10));
    settings.scrolling = true;
    settings.frameChar = '\r';
    EXPECT_EQ(compileBasic(compile, dir, "P", 0, settings),
              basicFile({"0 Print CHR$(7)+\"Kello soi.\"",
                         "1 Print \"Sarake\"+CHR$(9)+\"kaksi\"",
                         "2 Print \"\"",
                         "3 Print STRING$(2,34)+\") Mene.\"",
                         "4 Print CHR$(0)+CHR$(34)+\") Jää.\"",
                         "5 Print \";\"+CHR$(34)+\") Pois.\"",
                         "6 Print \"\"",
                         "7 Print STRING$(80,13)",
                         "8 Print \"\"",
                         "9 Input A$",
                         "10 Print \"\"",
                         "11 Print \"\"",
                         "12 if A$=CHR$(34) then goto 999",
                         "13 if A$=CHR$(0) then goto 0",
                         "14 if A$=\";\" then goto 999",
                         "15 Goto 0",
                         "999 end:rem Loppu"}));
}

TEST(BasicString, PiecesAndCuts) {
    struct Case {
        std::string text;
        std::string expression;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"Olet luolassa.", "\"Olet luolassa.\""},
        {cp437("ä ░ ~"), cp437("\"ä ░ ~\"")},
        {"\"", "CHR$(34)"},
        {"a\"b", "\"a\"+CHR$(34)+\"b\""},
        {repeated("\"", 80), "STRING$(80,34)"},
        {"\r\n", "CHR$(13)+CHR$(10)"},
        {std::string("x\0\x1a\x7f", 4), "\"x\"+CHR$(0)+CHR$(26)+CHR$(127)"},
    };
    for (const Case& c : cases) {
        NameText line;
        appendBasicString(line, c.text);
        EXPECT_EQ(std::string(line.view()), c.expression) << c.text;
    }

    // At the end of the line the text is cut ahead of the first piece that
    // would not fit whole: a character code, or a character of a literal,
    // which keeps its closing quote.
    struct Cut {
        int filled;
        std::string text;
        std::string tail;
        bool whole;
    };
    const Cut cuts[] = {
        {240, "abcdefghijklmnopqrstuvwxyz", "\"abcdefghijklm\"", false},
        {240, "abcdefghij\"k", "\"abcdefghij\"", false},
        {240, "abcdefgh\"\"ijk", "\"abcdefgh\"", false},
        {243, "\"abcdefgh", "CHR$(34)+\"a\"", false},
        {244, "\"abcdefgh", "CHR$(34)", false},  // no room for "+" and a quoted character
        {240, "abcdefghijklm", "\"abcdefghijklm\"", true},
        {242, "\"\"\"", "STRING$(3,34)", true},
        {243, "\"\"\"", "", false},
        {252, "a", "\"a\"", true},
        {253, "a", "", false},
    };
    for (const Cut& c : cuts) {
        NameText line;
        line.assign(repeated("x", c.filled));
        EXPECT_EQ(appendBasicString(line, c.text), c.whole) << c.filled << " " << c.text;
        EXPECT_EQ(std::string(line.view()), repeated("x", c.filled) + c.tail) << c.filled << " " << c.text;
        EXPECT_LE(line.length, NameText::capacity);
    }
}

// A line that would pass 255 characters keeps the text that fits ahead of
// the first piece that would not fit whole, with every literal closed, and
// the report names the place and its line: control bytes in a description
// line, each a CHR$ of its own, and a long separator in every choice line.
TEST_F(BasicTest, LongLinesAreCutWholeAndNoted) {
    std::string pairs;
    for (int i = 0; i < 37; ++i) pairs += std::string("\x01") + static_cast<char>('a' + i % 26);
    struct Case {
        testing_support::PlaceLines place;
        std::string separator;
        std::string line;     // the line that is cut, whole
        std::string noted;    // its note in the report
    };
    const Case cases[] = {
        {{{"Alku.", pairs}, {"Mene."}, {"999"}}, ")",
         "2 Print " + [&] {
             std::string expression;
             for (int i = 0; i < 20; ++i)
                 expression += std::string(i ? "+" : "") + "CHR$(1)+\"" + static_cast<char>('a' + i) + "\"";
             return expression + "+CHR$(1)";
         }(),
         " - paikan 0 kuvausrivi 2 lyheni, jotta ohjelman rivi pysyy 255 merkissä"},
        {{{}, {"Mene.", "Jää."}, {"999", "0"}}, repeated("x", 255), "2 Print \"A" + repeated("x", 244) + "\"",
         " - paikan 0 valintarivi 1 lyheni, jotta ohjelman rivi pysyy 255 merkissä"},
    };
    for (const Case& c : cases) {
        writePlaceFile(dir, "P", 0, c.place);
        GameSettings settings = plainSettings();
        settings.separator.assign(c.separator);
        clearCompileReport(compile.report);
        std::string file = compileBasic(compile, dir, "P", 0, settings);
        EXPECT_NE(file.find("\r\n" + c.line + "\r\n"), std::string::npos) << file;
        for (const std::string& line : testing_support::splitCrlfLines(file)) {
            EXPECT_LE(line.size(), 255u) << line;
            EXPECT_EQ(std::count(line.begin(), line.end(), '"') % 2, 0) << line;
        }
        std::string report = frontend_test::desktopReport(compile, BasicExtension);
        EXPECT_NE(report.find(c.noted + "\r\n"), std::string::npos) << report;
    }
}

// Place 998 begins at line 99800 and a file for 999 (which the maker never
// writes) is compiled like any other, before the end line; every block
// past line 65529 is noted for the list on the screen.
TEST_F(BasicTest, HighPlacesAndTheLineNumberLimit) {
    writePlaceFile(dir, "P", 0, {{"Alku."}, {"Kauas."}, {"998"}});
    writePlaceFile(dir, "P", 12, {{"Kaksitoista."}, {"Loppuun."}, {"999"}});
    writePlaceFile(dir, "P", 998, {{"Kaukana."}, {"Takaisin."}, {"0"}});
    writePlaceFile(dir, "P", 999, {{"Yhdeksänsataa."}, {"Loppuun."}, {"999"}});
    EXPECT_EQ(compileBasic(compile, dir, "P", 999, plainSettings()),
              plainBlock(0, "Alku.", "Kauas.", "99800") +
                  plainBlock(1200, "Kaksitoista.", "Loppuun.", "999") +
                  plainBlock(99800, "Kaukana.", "Takaisin.", "0") +
                  plainBlock(99900, "Yhdeksänsataa.", "Loppuun.", "999") + "999 end:rem Loppu\r\n");
    std::string report = basicReport(compile);
    EXPECT_NE(report.find(" - paikan 998 rivinumerot menevät yli 65529 (viimeinen 99808)"), std::string::npos);
    EXPECT_NE(report.find(" - paikan 999 rivinumerot menevät yli 65529 (viimeinen 99908)"), std::string::npos);
    EXPECT_EQ(report.find("paikan 0 "), std::string::npos);
    EXPECT_EQ(report.find("paikan 12 "), std::string::npos);
}

// The limit is the block's last line, not its place number.
TEST_F(BasicTest, LineNumberLimitCountsTheWholeBlock) {
    writePlaceFile(dir, "P", 0, {{"Alku."}, {"Kauas."}, {"655"}});
    writePlaceFile(dir, "P", 655, {{"Lyhyt."}, {"Loppuun."}, {"999"}});
    compileBasic(compile, dir, "P", 655, colourSettings());
    EXPECT_EQ(basicReport(compile).find("Huom!"), std::string::npos);
    stopConsole();
    clearCompileReport(compile.report);

    testing_support::PlaceLines full;
    for (int i = 1; i <= 15; ++i) full.description.push_back("Rivi " + std::to_string(i));
    for (int i = 1; i <= 10; ++i) {
        full.choices.push_back("Valinta " + std::to_string(i));
        full.targets.push_back("999");
    }
    writePlaceFile(dir, "P", 655, full);
    GameSettings settings = colourSettings();
    settings.scrolling = false;
    std::string file = compileBasic(compile, dir, "P", 655, settings);
    EXPECT_NE(file.find("\r\n65566 Goto 65500\r\n999 end:rem Loppu\r\n"), std::string::npos);
    EXPECT_NE(basicReport(compile).find(" - paikan 655 rivinumerot menevät yli 65529 (viimeinen 65566)"), std::string::npos);
}

// Every loaded place is handed to the front end's list, which names a
// target that was not compiled.
TEST_F(BasicTest, MissingTargetsReachTheList) {
    writePlaceFile(dir, "P", 0, {{}, {"Minne?"}, {"5"}});
    compileBasic(compile, dir, "P", 9, plainSettings());
    EXPECT_NE(basicReport(compile).find(" - paikan 0 valinta 1 vie paikkaan 5, jota ei käännetty"), std::string::npos);
}

TEST_F(BasicTest, OutputThatCannotBeCreatedIsFatal) {
    const frontend_test::ScriptRun result = frontend_test::runScript(
        "", [&] {
            static BasicProgram program;
            openBasicProgram(program, makeText<NameCapacity>(dir.file("puuttuu/LUOLA")));
        });
    EXPECT_EQ(result.stop, frontend_test::Stop::Ended);
    EXPECT_EQ(result.exitCode, 3);
}

}  // namespace
