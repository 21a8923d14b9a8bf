// The generated Pascal text, byte for byte, from the generator's three
// operations called directly.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/console.h"
#include "common/cp437.h"
#include "compilers/frontend/front_end.h"
#include "compilers/pascal/pascal_generator.h"
#include "tests/compilers/frontend/front_end_fixture.h"
#include "tests/compilers/pascal/pascal_fixtures.h"
#include "tests/support/test_files.h"

using namespace testing_support;
using namespace pascal_fixtures;

namespace {

// Joins the lines with CR LF and then converts them to code page 437, so the result compares
// directly with the bytes of an output file.
std::string lines(std::initializer_list<std::string_view> utf8Lines) { return cp437(crlfLines(utf8Lines)); }

// The six lines ahead of the Free Pascal block, for a project named LUOLA.
const std::string Opening = lines({"program LUOLA;", "uses crt;", "var", "nappi:char;", "paikka:integer;", "label 1,2;"});

// The lines of the procedure of place n in a generated file.
std::vector<std::string> procedureOf(const std::string& bytes, int n) {
    // Returns the lines from the heading to the closing "end;(*proseduurin*)", both included. A
    // missing procedure gives an empty list, so tests that index into the result check its size
    // first where they count back from the end. Without a closing line the result runs to the end
    // of the text.
    std::vector<std::string> all = crlfSplit(bytes);
    auto start = std::find(all.begin(), all.end(), "procedure P" + std::to_string(n) + ";");
    if (start == all.end()) return {};
    auto end = std::find(start, all.end(), "end;(*proseduurin*)");
    return std::vector<std::string>(start, end == all.end() ? end : end + 1);
}

// Converts like lines() but adds no line ends, to match what crlfSplit and procedureOf return.
std::vector<std::string> utf8Lines(std::initializer_list<std::string_view> texts) {
    std::vector<std::string> result;
    for (std::string_view t : texts) result.push_back(cp437(t));
    return result;
}

// Compares whole lines, so trailing blanks count and a part of a line does not match.
bool contains(const std::vector<std::string>& all, const std::string& line) {
    return std::find(all.begin(), all.end(), line) != all.end();
}

// GoogleTest makes a new fixture object for each test, so changed settings and written files do
// not carry over from one test to the next. Within a test they do: a loop that calls generateOne
// rewrites the same LUOLA.pas with whatever settings stand at that moment.
class PascalGenerator : public ::testing::Test {
protected:
    void SetUp() override { compile.settings = luolaSettings(); }
    std::string generateOne(const PlaceText& place, PlaceNumber number = 0) {
        return generate(compile, dir, "LUOLA", {{number, place}});
    }
    DesktopCompile compile;
    TempDir dir;
};

}  // namespace

TEST_F(PascalGenerator, WorkedExampleGivesTheFiftyThreeLinesOfLuola) {
    std::string bytes = generate(compile, dir, "LUOLA", luolaPlaces());
    // The Free Pascal block is taken out first; the 53 lines are those of the program as Turbo
    // Pascal reads it.
    EXPECT_EQ(crlfSplit(outsideFreePascalBlock(bytes)).size(), 53u);
    EXPECT_EQ(outsideFreePascalBlock(bytes), golden("LUOLA.pas"));
}

TEST_F(PascalGenerator, ScrollingAndColoursGiveTheWorkedProcedure) {
    compile.settings = luolaColourSettings();
    std::string bytes = generate(compile, dir, "LUOLA", luolaPlaces());
    EXPECT_EQ(outsideFreePascalBlock(bytes), golden("LUOLA_varit.pas"));
    std::string frame = "writeln('" + std::string(80, '=') + "');";
    // Traces the colour rows of luolaColourSettings: the opening background 1 and the label's 12
    // come from row 17, the description's 14 on 1 from row 1, the choice text's 11 from row 27 and
    // the frame's 15 on 1 from row 16. Scrolling replaces ClrScr with the frame at the end, after
    // the key has been tested.
    EXPECT_EQ(procedureOf(bytes, 1),
              utf8Lines({"procedure P1;", " begin", "textbackground(1);",
                         "(*!Voit lisätä tähän Kuvan ja/tai musiikkikappaleen!*)",
                         "textcolor(14);textbackground(1);", "writeln('Luolassa on pimeää.');", "writeln(' ');",
                         "WRITELN(' '); ", "textcolor(12);", "write('A)');", "textcolor(11);",
                         "write('  Palaa ulos.');", "nappi:=readkey;", "nappi:=upcase(nappi);",
                         "if nappi='A' then", " paikka:=0;", "writeln('');", "textcolor(15);",
                         "textbackground(1);", frame, "writeln('');", "end;(*proseduurin*)"}));
}

// With no procedures to call, the main loop holds just the test for 999 and the jump back.
TEST_F(PascalGenerator, NoPlacesGiveOpeningAndClosingLinesOnly) {
    std::string bytes = generate(compile, dir, "LUOLA", {});
    EXPECT_EQ(outsideFreePascalBlock(bytes),
              Opening + lines({"begin (*Pääohjelma*)", " (*!Voit lisätä tähän alkuvalikon!*)", "1:",
                               "if paikka=999 then", "goto 2;", "goto 1;", "2:", "end. "}));
}

TEST_F(PascalGenerator, ReplacesAnExistingFile) {
    // Old bytes left behind the new text would take away its final CR LF, and the comparison would
    // fail.
    writeBytes(dir.path / "LUOLA.pas", std::string(5000, 'x'));
    EXPECT_EQ(outsideFreePascalBlock(generate(compile, dir, "LUOLA", luolaPlaces())), golden("LUOLA.pas"));
}

TEST_F(PascalGenerator, GapAmongChoicesStopsTheKeyTestsButNotTheLabels) {
    // Slot 3 is empty. The label of slot 4 is still written, with the key of its own slot, D, but
    // the key tests end at the gap, so D has no test.
    PlaceText place = makePlace({{}, {"Yksi", "Kaksi", "", "Neljä"}, {"1", "2", "0", "4"}});
    EXPECT_EQ(procedureOf(generateOne(place), 0),
              utf8Lines({"procedure P0;", " begin", "ClrScr;", "(*!Voit lisätä tähän Kuvan ja/tai musiikkikappaleen!*)",
                         "writeln(' ');", "WRITELN(' '); ", "write('A)');", "write('  Yksi');", "WRITELN(' '); ",
                         "write('B)');", "write('  Kaksi');", "WRITELN(' '); ", "write('D)');", "write('  Neljä');",
                         "nappi:=readkey;", "nappi:=upcase(nappi);", "if nappi='A' then", " paikka:=1;",
                         "if nappi='B' then", " paikka:=2;", "end;(*proseduurin*)"}));
}

TEST_F(PascalGenerator, EmptyDescriptionLinesAreSkippedAndBlankOnesKept) {
    PlaceText place = makePlace({{"Eka", "", " ", "", "Viides"}, {"Mene"}, {"0"}});
    std::vector<std::string> proc = procedureOf(generateOne(place), 0);
    std::vector<std::string> writes;
    // The match is case-sensitive: it leaves out the upper-case "WRITELN(' '); " written ahead of
    // each choice.
    for (const std::string& line : proc)
        if (line.starts_with("writeln(")) writes.push_back(line);
    // Of the five slots, the two empty ones give no line. The last writeln(' ') belongs to no
    // slot; it closes the description and is written even when there is none.
    EXPECT_EQ(writes, utf8Lines({"writeln('Eka');", "writeln(' ');", "writeln('Viides');", "writeln(' ');"}));
}

TEST_F(PascalGenerator, TenChoicesGetTenTestsTheTenthWithTheTenthKey) {
    PlaceText place = makePlace({{"Risteys"},
                                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
                                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "998"}});
    std::vector<std::string> proc = procedureOf(generateOne(place), 0);
    EXPECT_EQ(std::count_if(proc.begin(), proc.end(), [](const std::string& l) { return l.starts_with("if nappi="); }),
              10);
    ASSERT_GE(proc.size(), 4u);
    // Counted from the end: the closing line is last, the assignment comes before it and the tenth
    // test before that.
    EXPECT_EQ(proc[proc.size() - 3], "if nappi='J' then");
    EXPECT_EQ(proc[proc.size() - 2], " paikka:=998;");
    EXPECT_TRUE(contains(proc, "write('J)');"));
}

TEST_F(PascalGenerator, LowerCaseKeyIsShownAsPressedAndTestedInUpperCase) {
    const char keys[] = "a1b?zZ;x-y";
    // Copies ten characters and leaves out the terminating zero of the literal.
    std::copy(keys, keys + 10, compile.settings.commandKeys);
    PlaceText place = makePlace({{}, {"a", "1", "b", "?", "z"}, {"1", "2", "3", "4", "5"}});
    std::vector<std::string> proc = procedureOf(generateOne(place), 0);
    for (const char* label : {"write('a)');", "write('1)');", "write('b)');", "write('?)');", "write('z)');"})
        EXPECT_TRUE(contains(proc, label)) << label;
    // The program runs upcase on the key it has read, so a test against 'a' could never be true.
    // The label keeps the key as it was set: 'a' shows as "a)" but is tested as 'A'.
    for (const char* test : {"if nappi='A' then", "if nappi='1' then", "if nappi='B' then", "if nappi='?' then",
                             "if nappi='Z' then"})
        EXPECT_TRUE(contains(proc, test)) << test;
}

TEST_F(PascalGenerator, ColourNumbersUpTo31AreWrittenAsTheyAre) {
    compile.settings.useColours = true;
    // The numbers differ from each other so that each expected line points to one row: 31 and 16
    // to row 1, 16 and 23 to row 17, 24 to row 27.
    compile.settings.lineColours[1 - 1] = LineColour{31, 16};
    compile.settings.lineColours[17 - 1] = LineColour{16, 23};
    compile.settings.lineColours[27 - 1] = LineColour{24, 0};
    std::vector<std::string> proc = procedureOf(generateOne(makePlace({{"Vilkkuu"}, {"Mene"}, {"0"}})), 0);
    EXPECT_EQ(proc[2], "textbackground(23);");
    EXPECT_TRUE(contains(proc, "textcolor(31);textbackground(16);"));
    EXPECT_TRUE(contains(proc, "textcolor(16);"));
    EXPECT_TRUE(contains(proc, "textcolor(24);"));
}

TEST_F(PascalGenerator, ColoursOffWritesNoColourLineExceptTheFrameBlock) {
    std::string plain = generate(compile, dir, "LUOLA", luolaPlaces());
    EXPECT_EQ(plain.find("textcolor"), std::string::npos);
    EXPECT_EQ(plain.find("textbackground"), std::string::npos);

    // Scrolling brings in the frame, which sets its colours even with colours off. The values 4
    // and 2 and the character '*' are those of initialGameSettings, since luolaSettings leaves the
    // colour table and the frame character alone.
    compile.settings.scrolling = true;
    std::vector<std::string> proc = procedureOf(generate(compile, dir, "LUOLA", luolaPlaces()), 1);
    ASSERT_GE(proc.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(proc.end() - 6, proc.end()),
              utf8Lines({"writeln('');", "textcolor(4);", "textbackground(2);",
                         "writeln('" + std::string(80, '*') + "');", "writeln('');", "end;(*proseduurin*)"}));
    EXPECT_FALSE(contains(proc, "ClrScr;"));
    // Both textcolor and textbackground begin with "text", so a count of 2 shows that the frame's
    // pair are the procedure's only colour lines.
    EXPECT_EQ(std::count_if(proc.begin(), proc.end(), [](const std::string& l) { return l.starts_with("text"); }), 2);
}

TEST_F(PascalGenerator, SeparatorFollowsTheKeyDirectly) {
    PlaceText place = makePlace({{}, {"Mene"}, {"1"}});
    struct Case {
        std::string_view separator;
        std::string_view label;
    };
    // An empty separator leaves the key alone in its string. A double quote is an ordinary
    // character in a Pascal string and is not doubled.
    for (Case c : {Case{"", "write('A');"}, Case{" -> ", "write('A -> ');"}, Case{"#", "write('A#');"},
                   Case{"\"", "write('A\"');"}}) {
        compile.settings.separator.assign(c.separator);
        EXPECT_TRUE(contains(procedureOf(generateOne(place), 0), std::string(c.label))) << c.label;
    }
}

TEST_F(PascalGenerator, HighPlaceNumbersAndAHandMadePlace999) {
    PlaceText place = makePlace({{"Loppu"}, {"Alkuun"}, {"0"}});
    std::vector<std::string> all = crlfSplit(generate(compile, dir, "LUOLA", {{0, place}, {998, place}, {999, place}}));
    EXPECT_TRUE(contains(all, "procedure P998;"));
    EXPECT_TRUE(contains(all, "procedure P999;"));
    ASSERT_GE(all.size(), 14u);
    // The two tests of 999 do different work: the first calls P999, the second leaves the loop if
    // paikka is still 999 afterwards. Here the choice in P999 sets paikka to 0, so the loop goes
    // back to label 1 and on to P0.
    EXPECT_EQ(std::vector<std::string>(all.end() - 14, all.end()),
              utf8Lines({"begin (*Pääohjelma*)", " (*!Voit lisätä tähän alkuvalikon!*)", "1:", "if paikka=0 then",
                         " P0;", "if paikka=998 then", " P998;", "if paikka=999 then", " P999;", "if paikka=999 then",
                         "goto 2;", "goto 1;", "2:", "end. "}));
}

// A statement whose string would pass the line of 255 characters keeps
// the text that fits ahead of the first character that would not fit whole
// (plain, doubled, a control string); its string closes, and the report
// names the place and its line. "write('A" and "');" leave 245 characters.
TEST_F(PascalGenerator, LongTextsAreCutWholeAndNoted) {
    // 122 doubled apostrophes fill 244 characters: 8 for "write('A", 244 and 3 for "');" make
    // exactly 255. One more pair would give 257.
    std::string doubled;
    for (int i = 0; i < 122; ++i) doubled += "''";
    std::string worst;  // 80 characters, 7 of the line for every two
    for (int i = 0; i < 40; ++i) worst += "\x1f'";
    std::string worstShown;  // what fits between "writeln(" and ");"
    // Each pair is written as #31 and '''', 7 characters. "writeln(" and ");" take 10 of the 255,
    // and the 245 left hold exactly 35 of the 40 pairs.
    for (int i = 0; i < 35; ++i) worstShown += "#31''''";
    struct Case {
        std::string separator;
        std::string description;
        std::string line;   // the statement as written
        std::string noted;  // its note, or nothing
    };
    const Case cases[] = {
        {std::string(244, '-'), "", "write('A" + std::string(244, '-') + "');", ""},
        {std::string(245, '-'), "", "write('A" + std::string(244, '-') + "');", "valintarivi 1"},
        {std::string(255, '-'), "", "write('A" + std::string(244, '-') + "');", "valintarivi 1"},
        {std::string(122, '\''), "", "write('A" + doubled + "');", ""},
        {std::string(126, '\''), "", "write('A" + doubled + "');", "valintarivi 1"},
        {")", worst, "writeln(" + worstShown + ");", "kuvausrivi 1"},
    };
    for (const Case& c : cases) {
        compile.settings.separator.assign(c.separator);
        PlaceText place = makePlace({{}, {"Mene"}, {"1"}});
        // Assigned as raw bytes, past the UTF-8 conversion of makePlace. The empty text of the
        // separator cases leaves the slot empty.
        place.description[0].assign(c.description);
        // Place 3 rather than 0, so that the note must carry the number of the place it was given.
        std::vector<std::string> proc = procedureOf(generateOne(place, 3), 3);
        EXPECT_TRUE(contains(proc, c.line)) << c.line;
        for (const std::string& line : proc) {
            EXPECT_LE(line.size(), 255u) << line;
            // Opening, closing and doubled apostrophes all come in pairs, so an odd count would
            // mean a string left open or a pair cut in half.
            EXPECT_EQ(std::count(line.begin(), line.end(), '\'') % 2, 0) << line;
        }
        startScriptedConsole("");
        std::string report = frontend_test::desktopReport(compile, ".pas");
        stopConsole();
        const std::string note = " - paikan 3 " + c.noted + " lyheni, jotta ohjelman rivi pysyy 255 merkissä\r\n";
        EXPECT_EQ(report.find(note) != std::string::npos, !c.noted.empty()) << report;
        // The check above looks for the exact note. This one looks for the word alone, so a case
        // that expects no note also fails on a note about some other line.
        EXPECT_EQ(report.find("lyheni") != std::string::npos, !c.noted.empty()) << report;
    }
}

TEST_F(PascalGenerator, LongSeparatorOfApostrophesStillClosesItsString) {
    // Doubled, 200 apostrophes need 400 characters; cut at 255 the string
    // would never end. The label keeps as many as fit whole, then "');".
    compile.settings.separator.assign(std::string(200, '\''));
    // A control character as key starts the label with #1 and opens the string after it.
    // "write(#1'" takes 9 characters and "');" 3, so 121 pairs reach 254 and another would pass
    // 255; substr(2) takes one pair off the 122.
    compile.settings.commandKeys[1] = '\x01';
    PlaceText place = makePlace({{}, {"Mene", "Jää"}, {"1", "2"}});
    std::vector<std::string> proc = procedureOf(generateOne(place), 0);
    std::string doubled;
    for (int i = 0; i < 122; ++i) doubled += "''";
    EXPECT_TRUE(contains(proc, "write('A" + doubled + "');"));
    EXPECT_TRUE(contains(proc, "write(#1'" + doubled.substr(2) + "');"));
}

// ---- Literals: no setting or place byte can end a string or break a line --

TEST(PascalString, PlainTextDoubledApostrophesAndControlStrings) {
    struct Case {
        std::string_view text;
        std::string_view pascal;
    };
    // Control characters stand outside the quotes: a, 1, b becomes 'a'#1'b', while a text of
    // control characters alone has no quotes at all. The empty text still needs '' to be an
    // expression. The explicit length 2 keeps the zero byte, and "\x01" "b" is split because b
    // would otherwise be read as a hex digit.
    for (Case c : {Case{"", "''"}, Case{"A)", "'A)'"}, Case{"'", "''''"}, Case{"A'", "'A'''"},
                   Case{"\r", "#13"}, Case{std::string_view("\0;", 2), "#0';'"}, Case{"a\x01" "b", "'a'#1'b'"},
                   Case{"\r\r", "#13#13"}, Case{"x\x1a", "'x'#26"}, Case{"\"", "'\"'"}}) {
        NameText line;
        // The function appends to what the line already holds; the 6 characters of "write(" are
        // skipped again in the comparison.
        line.assign("write(");
        appendPascalString(line, c.text);
        EXPECT_EQ(line.view().substr(6), c.pascal) << c.pascal;
    }
}

TEST_F(PascalGenerator, ApostrophesInSettingsAreDoubled) {
    // As plain text these would be write('''); and if nappi=''' then: a
    // string that never ends.
    compile.settings.separator.assign("')");
    compile.settings.commandKeys[0] = '\'';
    compile.settings.scrolling = true;
    compile.settings.frameChar = '\'';
    std::vector<std::string> proc = procedureOf(generateOne(makePlace({{"Tupa"}, {"Ulos"}, {"1"}})), 0);
    // Inside the outer quotes the key gives '', and the separator gives '' and ")": five
    // apostrophes in a row, the parenthesis and the closing one.
    EXPECT_TRUE(contains(proc, "write(''''')');"));
    EXPECT_TRUE(contains(proc, "if nappi='''' then"));
    std::string frame = "writeln('";
    // Doubling makes the 80 frame characters 160, and the whole statement 172, so nothing is cut.
    for (int i = 0; i < 80; ++i) frame += "''";
    EXPECT_TRUE(contains(proc, frame + "');"));
}

TEST_F(PascalGenerator, ControlCharactersBecomeControlStrings) {
    // An extended key stores 0 and then its scan code; Ctrl-A stores 1;
    // Enter alone as the frame answer gives 13; a hand-made place file may
    // hold any byte.
    compile.settings.commandKeys[0] = '\0';
    // The two bytes of an extended key take two slots, so here F1 serves the first two choices: #0
    // for the first and ';', character 59, for the second.
    compile.settings.commandKeys[1] = ';';
    compile.settings.commandKeys[2] = '\x01';
    compile.settings.scrolling = true;
    compile.settings.frameChar = '\r';
    PlaceText place = makePlace({{}, {"F1", "Puolipiste", "Ctrl-A"}, {"1", "2", "3"}});
    // The length is given because the text is raw bytes: 5 letters, the control character 7, 3
    // letters and the control character 26 make 10.
    place.description[0].assign(std::string_view("Kello\x07soi\x1a", 10));
    std::vector<std::string> proc = procedureOf(generateOne(place), 0);
    EXPECT_TRUE(contains(proc, "writeln('Kello'#7'soi'#26);"));
    EXPECT_TRUE(contains(proc, "write(#0')');"));
    EXPECT_TRUE(contains(proc, "if nappi=#0 then"));
    EXPECT_TRUE(contains(proc, "if nappi=';' then"));
    EXPECT_TRUE(contains(proc, "write(#1')');"));
    EXPECT_TRUE(contains(proc, "if nappi=#1 then"));
    std::string frame = "writeln(";
    // 80 times #13 is 240 characters; with "writeln(" and ");" the line has 250 and stays whole.
    for (int i = 0; i < 80; ++i) frame += "#13";
    EXPECT_TRUE(contains(proc, frame + ");"));
}

TEST_F(PascalGenerator, ControlBytesInFullPlaceLinesStayWithinTheLine) {
    // The longest expression of an 80-character line: every other byte a
    // control character, each costing a control string and two quotes.
    std::string worst;
    for (int i = 0; i < 40; ++i) worst += std::string("x\x1f");
    PlaceText place = makePlace({{}, {"Mene"}, {"1"}});
    place.description[0].assign(worst);
    place.choices[0].assign(worst);
    std::vector<std::string> proc = procedureOf(generateOne(place), 0);
    std::string expected;
    // Each pair is written as 'x'#31, 6 characters, so 40 pairs take 240 and the writeln statement
    // 250, within the 255.
    for (int i = 0; i < 40; ++i) expected += "'x'#31";
    EXPECT_TRUE(contains(proc, "writeln(" + expected + ");"));
    // A choice text starts with two blanks inside the same string, so the opening apostrophe of
    // the expected text is dropped. This line also comes to 250 characters.
    EXPECT_TRUE(contains(proc, "write('  " + expected.substr(1) + ");"));
}

// ---- Targets: the number of the target line, never its text ---------------

TEST_F(PascalGenerator, TargetIsWrittenAsTheNumberItReadsAs) {
    struct Case {
        std::string_view target;
        std::string_view line;
    };
    // Leading blanks, leading zeros and a "$" for hexadecimal are accepted, but anything after the
    // digits, even a blank, makes the whole target 0: "0;halt" and "7 " both give 0. The number is
    // held in 16 bits, so 65537 becomes 65537 - 65536 = 1 and counts as place 1. A result outside
    // 0-999 is written as 999.
    for (Case c : {Case{"1", " paikka:=1;"}, Case{"999", " paikka:=999;"}, Case{"0;halt", " paikka:=0;"},
                   Case{"abc", " paikka:=0;"}, Case{"", " paikka:=0;"}, Case{" 7", " paikka:=7;"},
                   Case{"007", " paikka:=7;"}, Case{"$A", " paikka:=10;"}, Case{"7 ", " paikka:=0;"},
                   // no place 0-999: the end
                   Case{"-1", " paikka:=999;"}, Case{"-5", " paikka:=999;"}, Case{"$FFFF", " paikka:=999;"},
                   Case{"$8000", " paikka:=999;"}, Case{"999999", " paikka:=999;"}, Case{"1000", " paikka:=999;"},
                   Case{"65537", " paikka:=1;"}}) {
        PlaceText place = makePlace({{}, {"Mene"}, {std::string(c.target)}});
        std::vector<std::string> proc = procedureOf(generateOne(place), 0);
        // The sizes are unsigned: on an empty list size() - 2 would wrap round and index far
        // outside it.
        ASSERT_GE(proc.size(), 2u);
        EXPECT_EQ(proc[proc.size() - 2], c.line) << "target \"" << c.target << "\"";
    }
}

// A followed choice into a place that is not in the game: the main program
// says so and ends there instead of calling no procedure for ever. Other
// targets add nothing to the main program.
TEST_F(PascalGenerator, MainProgramEndsAtEachFollowedTargetThatIsMissing) {
    struct Case {
        const char* name;
        PlaceText start;
        std::vector<int> missing;
    };
    // Places 0 and 1 are in the game. A missing number is listed once and in rising order,
    // whatever the order of the choices: targets 12, 1, 3, 12 give 3 and 12. The 7 stands after an
    // empty slot, where the key tests have already ended, so no key can lead to it.
    const Case cases[] = {
        {"present, the end and a number outside 0-999", makePlace({{}, {"a", "b", "c"}, {"1", "999", "-5"}}), {}},
        {"missing after a gap: never followed", makePlace({{}, {"a", "", "c"}, {"1", "0", "7"}}), {}},
        {"two missing, one of them twice", makePlace({{}, {"a", "b", "c", "d"}, {"12", "1", "3", "12"}}), {3, 12}},
        {"65537 reads as 1, a present place", makePlace({{}, {"a"}, {"65537"}}), {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> all =
            crlfSplit(generate(compile, dir, "LUOLA", {{0, c.start}, {1, makePlace({{}, {"Takaisin"}, {"0"}})}}));
        auto main = std::find(all.begin(), all.end(), cp437("begin (*Pääohjelma*)"));
        std::vector<std::string> expected = utf8Lines({"begin (*Pääohjelma*)", " (*!Voit lisätä tähän alkuvalikon!*)",
                                                      "1:", "if paikka=0 then", " P0;", "if paikka=1 then", " P1;"});
        // These tests stand after the calls of the present places and before the test for 999.
        for (int n : c.missing) {
            expected.push_back("if paikka=" + std::to_string(n) + " then");
            // The empty writeln first ends the line the cursor stands on, so the words start on a
            // row of their own; goto 2 then leaves the loop.
            expected.push_back(cp437("begin writeln('');writeln('Peli ei pääse jatkumaan: paikkaa " +
                                     std::to_string(n) + " ei ole pelissä.');goto 2 end;"));
        }
        for (const char* line : {"if paikka=999 then", "goto 2;", "goto 1;", "2:", "end. "}) expected.push_back(line);
        // Compares through to the last line of the file, so an extra test for a target that needs
        // none fails as well.
        EXPECT_EQ(std::vector<std::string>(main, all.end()), expected) << c.name;
    }
}

// ---- The block for Free Pascal ---------------------------------------------

TEST_F(PascalGenerator, FreePascalBlockFollowsTheDeclarationsTheSameInEveryGame) {
    std::string plain = generate(compile, dir, "LUOLA", luolaPlaces());
    compile.settings = luolaColourSettings();
    // Project name, settings and places all differ from the first game, so a block that depended
    // on any of them would not compare equal.
    std::string coloured = generate(compile, dir, "begin", {{7, makePlace({{"Eka"}, {"Mene"}, {"0"}})}});
    std::vector<std::string> block = freePascalBlock(plain);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(freePascalBlock(coloured), block);

    std::vector<std::string> all = crlfSplit(plain);
    ASSERT_GT(all.size(), 7u);
    EXPECT_EQ(all[5], "label 1,2;");
    EXPECT_EQ(all[6], "{$IFDEF FPC}");
    EXPECT_EQ(std::count(all.begin(), all.end(), "{$IFDEF FPC}"), 1);
    // This nested directive is why the block ends in two {$ENDIF} lines; the loop below leaves out
    // the first two lines and the last two.
    EXPECT_EQ(block[1], "{$IFDEF UNIX}");
    EXPECT_EQ(block.back(), "{$ENDIF}");
    // Turbo Pascal finds the end of the block by its directives alone.
    for (std::size_t i = 2; i + 2 < block.size(); ++i)
        EXPECT_EQ(block[i].find_first_of("{}"), std::string::npos) << block[i];
}

TEST_F(PascalGenerator, FreePascalBlockHoldsTheCodePointOfEveryByte) {
    std::vector<std::string> block = freePascalBlock(generate(compile, dir, "LUOLA", {}));
    // The table is spread over several lines: they are joined up to the one that ends in ");", and
    // the text is then split at its commas.
    auto first = std::find(block.begin(), block.end(), "const fpcMerkki:array[0..255] of word=(");
    ASSERT_NE(first, block.end());
    std::string numbers;
    for (auto line = first + 1; line != block.end(); ++line) {
        numbers += *line;
        if (line->ends_with(");")) break;
    }
    ASSERT_TRUE(numbers.ends_with(");"));
    std::vector<char32_t> table;
    for (std::string_view rest(numbers.data(), numbers.size() - 2); !rest.empty();) {
        // The last number has no comma after it, so find gives npos and min turns that into the
        // end of the text. With "65,66" the first round reads 65 and leaves "66"; the second reads
        // 66 and leaves nothing.
        std::size_t comma = std::min(rest.find(','), rest.size());
        table.push_back(static_cast<char32_t>(std::stoi(std::string(rest.substr(0, comma)))));
        // remove_prefix must not go past the end, which comma + 1 would do after the last number.
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    // Comparing whole vectors checks the number of entries as well as their values.
    EXPECT_EQ(table, std::vector<char32_t>(std::begin(Cp437ToUnicode), std::end(Cp437ToUnicode)));
}

// ---- The program heading ---------------------------------------------------

TEST(PascalProgramName, TypedIdentifierStaysOthersAreMadeValid) {
    struct Case {
        std::string_view project;
        std::string_view name;
    };
    // The part after the last "\", "/" or ":" is the name, and "peli" stands in when that part is
    // empty. Other characters become "_", and a leading digit gets "_" in front. A name that the
    // program or the language already uses gets "_" at the end, whatever its case: "END" gives
    // "END_". P0 to P999 are names of place procedures, but P007 stays, since place 7 is written
    // as P7.
    for (Case c : {Case{"LUOLA", "LUOLA"}, Case{"Luola_2", "Luola_2"}, Case{"_x", "_x"}, Case{"P007", "P007"},
                   Case{"A:\\PELIT\\LUOLA", "LUOLA"}, Case{"pelit/luola", "luola"}, Case{"C:LUOLA", "LUOLA"},
                   Case{"MY GAME", "MY_GAME"}, Case{"LUOLA.X", "LUOLA_X"}, Case{"1PELI", "_1PELI"},
                   Case{"../2", "_2"}, Case{"", "peli"}, Case{"pelit/", "peli"}, Case{"seikkailu-peli!", "seikkailu_peli_"},
                   Case{"begin", "begin_"}, Case{"END", "END_"}, Case{"paikka", "paikka_"}, Case{"NAPPI", "NAPPI_"},
                   Case{"crt", "crt_"}, Case{"System", "System_"}, Case{"readkey", "readkey_"}, Case{"Writeln", "Writeln_"},
                   Case{"P0", "P0_"}, Case{"p12", "p12_"}, Case{"P999", "P999_"}, Case{"dir/P5", "P5_"},
                   Case{"HALT", "HALT_"}, Case{"StdOut", "StdOut_"}, Case{"fpcSarake", "fpcSarake_"}}) {
        EXPECT_EQ(pascalProgramName(makeText<NameCapacity>(c.project)).view(), c.name) << c.project;
    }
    // Accented letters lose their marks instead of becoming "_"; only the blank does.
    EXPECT_EQ(pascalProgramName(makeText<NameCapacity>(cp437("Mökki ÅÄÖ"))).view(), "Mokki_AAO");
}

TEST(PascalProgramName, LongNameLeavesRoomForTheSemicolon) {
    std::string name(255, 'A');
    NameText identifier = pascalProgramName(makeText<NameCapacity>(name));
    // "program " takes 8 characters and the semicolon 1, so 246 of the 255 are left for the name.
    EXPECT_EQ(identifier.view(), std::string(246, 'A'));
}

TEST_F(PascalGenerator, FileNameIsTheProjectAsTypedTheHeadingAnIdentifier) {
    // The slash in the project name selects a directory, which has to exist before the output file
    // can be created in it.
    std::filesystem::create_directory(dir.path / "pelit");
    std::string bytes = generate(compile, dir, "pelit/1 peli", {});
    // The heading drops the directory, puts "_" before the digit and turns the blank into "_",
    // while the file keeps the name as typed.
    EXPECT_EQ(crlfSplit(bytes).at(0), "program _1_peli;");
    EXPECT_TRUE(std::filesystem::exists(dir.path / "pelit" / "1 peli.pas"));
}

// ---- Failures -------------------------------------------------------------

TEST_F(PascalGenerator, OutputThatCannotBeCreatedIsFatal) {
    const frontend_test::ScriptRun result = frontend_test::runScript(
        "", [&] {
            static PascalProgram program;
            // The directory puuttuu is not created, so opening the output fails; the expected
            // outcome is that the run ends there with exit code 3.
            openPascalProgram(program, makeText<NameCapacity>(dir.file("puuttuu/LUOLA")));
        });
    stopConsole();
    EXPECT_EQ(result.stop, frontend_test::Stop::Ended);
    EXPECT_EQ(result.exitCode, 3);
}
