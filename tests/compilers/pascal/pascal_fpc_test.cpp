// The generated programs judged by Free Pascal in Turbo Pascal mode, and
// the worked example's game and the sample game of examples/ played in a
// real terminal.
#include <gtest/gtest.h>

#include <functional>

#include "common/console.h"
#include "common/cp437.h"
#include "compilers/pascal/compile_pascal.h"
#include "tests/compilers/pascal/pascal_fixtures.h"
#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace testing_support;
using namespace pascal_fixtures;

namespace {

struct OddGame {
    const char* name;
    std::string project;
    std::function<void(GameSettings&)> settings;
    std::vector<NumberedPlace> places;
};

PlaceText tenChoices() {
    return makePlace({{"Risteys", "", "    kaukana", " "},
                      {"yksi", "kaksi", "kolme", "neljä", "viisi", "kuusi", "seitsemän", "kahdeksan", "yhdeksän",
                       "kymmenen"},
                      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "999"}});
}

// Every 80-character line as long as its expression can get: a control
// character after every letter (place texts hold no apostrophes; the
// loader has turned them into double quotes).
PlaceText worstPlace() {
    std::string worst;
    for (int i = 0; i < 40; ++i) worst += std::string("\x84\x1f");
    PlaceText place;
    for (LineText& line : place.description) line.assign(worst);
    for (LineText& line : place.choices) line.assign(worst);
    for (LineText& line : place.targetTexts) line.assign(std::string(80, '9'));
    return place;
}

std::vector<OddGame> oddGames() {
    PlaceText quotes = makePlace({{"'Tervetuloa', sanoi \"hän\".", "''", "\"", "'"},
                                  {"'Mene'", "\"Jää\"", "'"},
                                  {"0;halt", "abc", "1'); halt; ('"}});
    PlaceText controls;
    controls.description[0].assign(std::string_view("Kello\x07soi\x00loppu\x1a", 17));
    controls.description[1].assign(std::string_view("\x1b[2J\r\n", 6));
    controls.choices[0].assign("F1");
    controls.choices[1].assign(std::string_view("\x01\x02", 2));
    controls.choices[2].assign("Esc");
    controls.targetTexts[0].assign("$A");
    controls.targetTexts[1].assign("-1");
    controls.targetTexts[2].assign("");
    PlaceText gaps = makePlace({{"", "Toinen", "", " "},
                                {"Yksi", "", "Kolme", "", "Viisi"},
                                {"1", "0", "3", "0", "5"}});
    return {
        {"quotes everywhere", "LUOLA",
         [](GameSettings& s) {
             s.separator.assign("')\"''");
             const char keys[] = "'\"ABCDEFGH";
             std::copy(keys, keys + 10, s.commandKeys);
             s.scrolling = true;
             s.frameChar = '\'';
             s.useColours = true;
         },
         {{0, quotes}, {1, quotes}}},
        {"control keys and frame 13", "LUOLA",
         [](GameSettings& s) {
             const char keys[10] = {'\0', ';', '\x01', '\x1b', '\r', '\x08', 'a', '\x1a', '\x7f', 'b'};
             std::copy(keys, keys + 10, s.commandKeys);
             s.scrolling = true;
             s.frameChar = '\r';
         },
         {{0, controls}}},
        {"ten choices, gaps, colours 16-31, empty separator", "LUOLA",
         [](GameSettings& s) {
             s.separator.clear();
             s.useColours = true;
             for (int r = 0; r < ColourRows; ++r)
                 s.lineColours[r] = LineColour{static_cast<std::uint8_t>(16 + r % 16), static_cast<std::uint8_t>(31 - r % 16)};
         },
         {{0, tenChoices()}, {5, gaps}, {998, tenChoices()}, {999, gaps}}},
        {"lines at their longest", "LUOLA", [](GameSettings& s) { s.scrolling = true; s.useColours = true; },
         {{0, worstPlace()}}},
        {"separator of apostrophes longer than the line", "LUOLA",
         [](GameSettings& s) {
             s.separator.assign(std::string(255, '\''));
             s.commandKeys[0] = '\x01';
         },
         luolaPlaces()},
        {"plain separator longer than the line", "LUOLA",
         [](GameSettings& s) { s.separator.assign(std::string(255, '-')); }, luolaPlaces()},
        {"no places", "LUOLA", [](GameSettings&) {}, {}},
        {"path as project name", "pelit/1 seikkailu-peli", [](GameSettings&) {}, luolaPlaces()},
        {"reserved word as project name", "begin", [](GameSettings&) {}, luolaPlaces()},
        {"generated name as project name", "P0", [](GameSettings&) {}, luolaPlaces()},
        {"name the Free Pascal block calls as project name", "halt", [](GameSettings&) {}, luolaPlaces()},
        {"Free Pascal file as project name", "StdOut", [](GameSettings&) {}, luolaPlaces()},
        {"Free Pascal block's table as project name", "fpcMerkki", [](GameSettings&) {}, luolaPlaces()},
    };
}

void expectCompiles(const std::filesystem::path& source) {
    FpcResult result = compileWithFpc(source);
    EXPECT_TRUE(result.compiled) << source.filename() << "\n" << result.log << "\n" << utf8(readBytes(source));
}

}  // namespace

TEST(PascalWithFpc, GoldenProgramsCompile) {
    for (const char* name : {"LUOLA.pas", "LUOLA_varit.pas"}) {
        TempDir dir;
        writeBytes(dir.path / name, golden(name));
        expectCompiles(dir.path / name);
    }
}

TEST(PascalWithFpc, OddSettingsAndPlacesCompile) {
    DesktopCompile compile;
    for (const OddGame& game : oddGames()) {
        SCOPED_TRACE(game.name);
        TempDir dir;
        std::filesystem::create_directory(dir.path / "pelit");
        compile.settings = luolaSettings();
        game.settings(compile.settings);
        generate(compile, dir, game.project, game.places);
        expectCompiles(dir.path / (game.project + ".pas"));
    }
}

TEST(PascalWithFpc, OddAnswersFromTheKeyboardCompile) {
    // Separator "'", scrolling with Enter alone as frame answer, and command
    // keys F1 (0 and 59), Ctrl-A, ', ", a, Up (0 and 72), z and b.
    TempDir dir;
    writeLuolaFiles(dir.path);
    std::string keys = std::string("xLUOLA\r5\r'\rK\r") + std::string("\0;\x01'\"a\0Hzb", 10) + "E";
    {
        CurrentDirectory inside(dir.path);
        startScriptedConsole(keys);
        runCompilePascal();
        stopConsole();
    }
    std::vector<std::string> all = crlfSplit(readBytes(dir.path / "LUOLA.pas"));
    auto has = [&](const std::string& line) { return std::find(all.begin(), all.end(), line) != all.end(); };
    EXPECT_TRUE(has("write(#0'''');"));
    EXPECT_TRUE(has("if nappi=#0 then"));
    EXPECT_TRUE(has("write(';''');"));
    std::string frame = "writeln(";
    for (int i = 0; i < 80; ++i) frame += "#13";
    EXPECT_TRUE(has(frame + ");"));
    expectCompiles(dir.path / "LUOLA.pas");
}

namespace {

// The compiled game in an 80x25 tmux pane.
std::filesystem::path compiledGame(const TempDir& dir, const std::string& source) {
    writeBytes(dir.path / "LUOLA.pas", source);
    FpcResult result = compileWithFpc(dir.path / "LUOLA.pas");
    if (!result.compiled) ADD_FAILURE() << result.log;
    return result.program;
}

}  // namespace

TEST(PascalWithFpc, LuolaPlaysFromPlaceZeroToItsEnd) {
    TempDir dir;
    std::filesystem::path game = compiledGame(dir, golden("LUOLA.pas"));
    ASSERT_TRUE(std::filesystem::exists(game));
    TmuxSession s(shellQuote(game), dir.path);

    ASSERT_TRUE(s.waitForText("Olet luolan suulla.")) << s.screenText();
    ASSERT_TRUE(s.waitForText("A)  Mene sis")) << s.screenText();
    EXPECT_TRUE(s.waitForText("B)  L")) << s.screenText();

    s.sendText("A");
    ASSERT_TRUE(s.waitForText("Luolassa on pim")) << s.screenText();
    EXPECT_TRUE(s.waitForText("A)  Palaa ulos.")) << s.screenText();
    EXPECT_EQ(s.screenText().find("Olet luolan"), std::string::npos) << s.screenText();

    s.sendText("A");
    ASSERT_TRUE(s.waitForText("Olet luolan suulla.")) << s.screenText();
    EXPECT_EQ(s.screenText().find("Luolassa"), std::string::npos) << s.screenText();

    s.sendText("B");
    EXPECT_EQ(s.waitForExit(), 0) << s.screenText();
}

TEST(PascalWithFpc, ApostropheKeyAndCodeInATargetPlayAsData) {
    DesktopCompile compile;
    // Place 0: key ' leads to place 1. Place 1: its only target line is
    // "0;halt", which as text would end the game; as a number it is 0.
    TempDir dir;
    compile.settings = luolaSettings();
    compile.settings.commandKeys[0] = '\'';
    std::string source = generate(compile, dir, "LUOLA",
                                  {{0, makePlace({{"Alkupaikka"}, {"Sisaan", "Loppuun"}, {"1", "999"}})},
                                   {1, makePlace({{"Sisalla"}, {"Takaisin"}, {"0;halt"}})}});
    std::filesystem::path game = compiledGame(dir, source);
    ASSERT_TRUE(std::filesystem::exists(game));
    TmuxSession s(shellQuote(game), dir.path);

    ASSERT_TRUE(step(s, "')  Sisaan", "'"));
    ASSERT_TRUE(step(s, "Sisalla", "x"));  // no choice of this place: it is shown again
    s.sendText("'");
    ASSERT_TRUE(s.waitForText("Alkupaikka")) << s.screenText();
    EXPECT_FALSE(s.hasExited());
    s.sendText("b");  // the player may press either case
    EXPECT_EQ(s.waitForExit(), 0) << s.screenText();
}

namespace {

// The sample game of examples/, loaded as compile-pascal loads it.
std::vector<NumberedPlace> examplePlaces(const TempDir& dir) {
    CurrentDirectory inside(dir.path);
    std::vector<NumberedPlace> places;
    for (PlaceNumber n = 0; n <= 5; ++n) {
        std::string name = "LUOLA." + std::to_string(n);
        std::filesystem::copy_file(sourceDir() / "examples" / name, dir.path / name);
        places.push_back({n, loadPlace(TargetLanguage::Pascal, makeText<NameCapacity>("LUOLA"), n)});
    }
    return places;
}

}  // namespace

// Free Pascal's own Crt writes the program's code page 437 bytes as they
// are and keeps the terminal raw; the block of the generated program shows
// them as UTF-8, wraps after column 80 as the PC does, and ends on Ctrl-C.
TEST(PascalWithFpc, SampleGameShowsItsLettersAndFrameInAUtf8Terminal) {
    DesktopCompile compile;
    TempDir dir;
    compile.settings = luolaSettings();
    compile.settings.scrolling = true;
    compile.settings.frameChar = cp437("═")[0];
    std::filesystem::path game = compiledGame(dir, generate(compile, dir, "LUOLA", examplePlaces(dir)));
    ASSERT_TRUE(std::filesystem::exists(game));
    TmuxSession s(shellQuote(game), dir.path);

    ASSERT_TRUE(s.waitForText("B)  Palaa kotiin nukkumaan.")) << s.screenText();
    std::vector<std::string> first = {"Heräät kylmältä kiveltä vuoren juurelta.",
                                      "Edessäsi aukeaa musta luolan suu, ja sieltä kuuluu",
                                      "vesipisaroiden tasainen tippuminen.",
                                      "",
                                      "Taskussasi on tulitikkuja ja puolikas leipä.",
                                      "",
                                      "",
                                      "A)  Mene luolaan.",
                                      "B)  Palaa kotiin nukkumaan."};
    std::vector<std::string> screen = s.screen();
    EXPECT_EQ(std::vector<std::string>(screen.begin(), screen.begin() + 9), first) << s.screenText();

    s.sendText("A");
    ASSERT_TRUE(s.waitForText("B)  Palaa luolan suulle.")) << s.screenText();
    std::string frame;
    for (int i = 0; i < 80; ++i) frame += "═";
    // The frame's first line end ends the last choice line; the frame fills
    // row 10, the cursor wraps past column 80 and its line end leaves row 11
    // blank, as on the PC.
    std::vector<std::string> second = {frame, "", "",
                                       "Luolassa on pimeää ja kosteaa. Jalkasi osuu johonkin puiseen:",
                                       "se on vanha soihtu, jonka joku on unohtanut tänne.",
                                       "", "", "A)  Sytytä soihtu tulitikulla.", "B)  Palaa luolan suulle."};
    screen = s.screen();
    EXPECT_EQ(std::vector<std::string>(screen.begin() + 9, screen.begin() + 18), second) << s.screenText();
    // Without colours the frame keeps the first colours of its row: 4 on 2.
    EXPECT_EQ(s.cell(80, 10).foreground, 4);
    EXPECT_EQ(s.cell(80, 10).background, 2);

    for (const char* text : {"Soihdun valossa näet kaksi käytävää.", "Käytävä päättyy maanalaisen järven rantaan.",
                             "Löydät järven pohjalta kultaisen avaimen!"}) {
        s.sendText("A");
        ASSERT_TRUE(s.waitForText(text)) << s.screenText();
    }
    s.sendText("A");  // Juhli löytöäsi: place 999, the end
    EXPECT_EQ(s.waitForExit(), 0) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

// A key typed as UTF-8 is read as its code page 437 character.
TEST(PascalWithFpc, SampleGameTakesAUtf8KeyAndEndsOnCtrlCWithTheTerminalRestored) {
    DesktopCompile compile;
    TempDir dir;
    compile.settings = luolaSettings();
    compile.settings.commandKeys[0] = cp437("ä")[0];
    std::filesystem::path game = compiledGame(dir, generate(compile, dir, "LUOLA", examplePlaces(dir)));
    ASSERT_TRUE(std::filesystem::exists(game));
    TmuxSession s(shellQuote(game), dir.path);

    ASSERT_TRUE(s.waitForRow(1, "Heräät kylmältä kiveltä vuoren juurelta.")) << s.screenText();
    EXPECT_TRUE(s.waitForRow(8, "ä)  Mene luolaan.")) << s.screenText();
    s.sendText("ä");
    ASSERT_TRUE(s.waitForRow(1, "Luolassa on pimeää ja kosteaa. Jalkasi osuu johonkin puiseen:")) << s.screenText();
    EXPECT_FALSE(s.hasExited());
    s.sendKey("C-c");
    EXPECT_EQ(s.waitForExit(), 255) << s.screenText();
    EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
}

// A target outside 0-999 names no procedure: as the number itself the main
// loop would spin for ever; it leads to the end instead.
TEST(PascalWithFpc, TargetOutsidePlacesEndsTheGame) {
    DesktopCompile compile;
    for (const char* target : {"-5", "$FFFF", "999999"}) {
        TempDir dir;
        compile.settings = luolaSettings();
        std::string source =
            generate(compile, dir, "LUOLA", {{0, makePlace({{"Alkupaikka"}, {"Pois", "Jaa"}, {target, "0"}})}});
        std::filesystem::path game = compiledGame(dir, source);
        ASSERT_TRUE(std::filesystem::exists(game));
        TmuxSession s(shellQuote(game), dir.path);
        ASSERT_TRUE(step(s, "A)  Pois", "A"));
        EXPECT_EQ(s.waitForExit(), 0) << target << "\n" << s.screenText();
    }
}

// A choice into a place that was not compiled: the game shows the web
// page's words on a line of its own and ends on that key with exit code 0
// and the terminal as it was, instead of spinning deaf to every key.
TEST(PascalWithFpc, ChoiceIntoAMissingPlaceShowsWhyAndEnds) {
    DesktopCompile compile;
    for (bool scrolling : {false, true}) {
        TempDir dir;
        compile.settings = scrolling ? luolaColourSettings() : luolaSettings();
        std::string source = generate(compile, dir, "LUOLA",
                                      {{0, makePlace({{"Alkupaikka"}, {"Sisaan", "Ovi"}, {"1", "7"}})},
                                       {1, makePlace({{"Sisalla"}, {"Takaisin"}, {"0"}})}});
        std::filesystem::path game = compiledGame(dir, source);
        ASSERT_TRUE(std::filesystem::exists(game));
        TmuxSession s(shellQuote(game), dir.path);
        ASSERT_TRUE(step(s, "B)  Ovi", "A"));
        ASSERT_TRUE(step(s, "Sisalla", "A"));
        ASSERT_TRUE(s.waitForText("Alkupaikka")) << s.screenText();
        EXPECT_FALSE(s.hasExited());
        s.sendText("b");
        EXPECT_EQ(s.waitForExit(), 0) << "scrolling " << scrolling << "\n" << s.screenText();
        if (scrolling) EXPECT_TRUE(s.waitForText("Peli ei pääse jatkumaan: paikkaa 7 ei ole pelissä.")) << s.screenText();
        // Clearing: the words on the row after the last choice, row 5.
        else EXPECT_TRUE(s.waitForRow(6, "Peli ei pääse jatkumaan: paikkaa 7 ei ole pelissä.")) << s.screenText();
        EXPECT_EQ(s.sttyAfter(), s.sttyBefore());
    }
}
