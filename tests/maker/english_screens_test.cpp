// The maker's screens in English. Each screen is drawn twice, in Finnish
// and in English, from the same files and keys: the English one keeps the
// Finnish one's frames and rows (no text over a box's edge, past the
// background or off its row), shows each of its texts whole, translated, on
// one row, and leaves no text of the kit in Finnish. Then the keys that the
// English screens name are the keys that answer them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/messages.h"
#include "game/place_file.h"
#include "maker/drawing.h"
#include "maker/maker.h"
#include "tests/compilers/pascal/english_fixtures.h"
#include "tests/maker/maker_test_support.h"
#include "tests/support/child_run.h"
#include "tests/support/test_files.h"

using namespace maker_testing;
using testing_support::cp437;
using testing_support::TempDir;
using testing_support::utf8;

namespace {

// A text that a screen shows: the words as the maker marks them, and what
// stands at their "%1".
struct Shown {
    Message text;
    std::string fill;
};

// One screen: the files and state it starts from, the keys typed (the same
// in both languages: no answer here is a word's key) and the code that
// draws it; `inChild` for a screen that a failed write brings, drawn in a
// child whose files may not grow past 40 bytes. The project is LUOLA in the
// current folder, a fresh one for each run.
struct ScreenCase {
    const char* name;
    void (*setUp)(const TempDir&, MakerState&);
    const char* keys;
    void (*body)(MakerState&);
    std::vector<Shown> texts;
    bool inChild = false;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

void nothing(const TempDir&, MakerState&) {}

void writePlace(const TempDir& dir, const char* name, const std::string& bytes) {
    testing_support::writeBytes(dir.file(name), bytes);
}

void fiveOtherProjects(const TempDir& dir, MakerState&) {
    for (const char* name : {"ALPHA.0", "BETA.0", "GAMMA.0", "DELTA.0", "EPSILON.0"})
        writePlace(dir, name, placeBytes({"x"}, {"y"}, {999}));
}

void startPlace(const TempDir& dir, MakerState&) {
    writePlace(dir, "LUOLA.0", placeBytes({"You stand at the mouth of a cave."}, {"Go in.", "Go away."}, {1, 999}));
}

void placeThree(const TempDir&, MakerState& s) { s.currentPlace = 3; }

std::string tenChoices(int count) {
    std::vector<std::string> choices;
    std::vector<int> targets;
    for (int i = 1; i <= count; ++i) {
        choices.push_back("Choice " + std::to_string(i) + ".");
        targets.push_back(999);
    }
    return placeBytes({"A crossing of ten roads."}, choices, targets);
}

void runTheMaker(MakerState& state) { runMaker(state); }
void authorHere(MakerState& state) {
    clearScreen();
    authorPlace(state);
}
void browse(MakerState& state) { browsePlaces(state); }
void gameOver(MakerState& state) {
    clearScreen();
    gameOverPrompt(state);
}

std::string lines(int count) {
    std::string keys;
    for (int i = 1; i <= count; ++i) keys += "Line " + std::to_string(i) + ".\r";
    return keys;
}
const std::string FourteenLines = lines(14);
const std::string FifteenLines = lines(15);

const std::vector<ScreenCase>& screenCases() {
    static const std::vector<ScreenCase> cases = {
        {"Title", nothing, "", [](MakerState& s) { showTitle(s.projectName); },
         {{N_("Kirjoita oma seikkailupelisi pelaamalla sitä"), ""},
          {N_("Aloita uusi projekti"), ""},
          {N_("Anna projektisi nimi, jos se on oletushakemistossa."), ""},
          {N_("Muuten kirjoita myös polku nimen alkuun"), ""}}},
        {"NameCut",
         nothing,
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\r",
         [](MakerState& s) { showTitle(s.projectName); },
         {{N_("Nimi on liian pitkä: siitä käytetään vain %1 ensimmäistä merkkiä."), "75"},
          {N_("Paina jotain näppäintä."), ""}}},
        {"FolderMissing", nothing, "gone/LUOLA\r", takeProject,
         {{N_("Kansiota \"%1\" ei ole."), "gone"},
          {N_("Anna toinen nimi, tai korjaa kansio ja anna nimi uudelleen."), ""}}},
        {"StartPlaceIsAFolder",
         [](const TempDir& dir, MakerState& s) {
             std::filesystem::create_directory(dir.file("LUOLA.4"));
             s.startPlace = 4;
         },
         "LUOLA\r", takeProject,
         {{N_("Paikan %1 tiedostoa ei voi kirjoittaa:"), "4"},
          {N_("\"%1\" on kansio, ei paikkatiedosto."), "LUOLA.4"}}},
        {"OtherProjectsInTheFolder", fiveOtherProjects, "LUOLA\r", takeProject,
         {{N_("Projektilla \"%1\" ei ole vielä paikkoja. Kansiossa on projektit:"), "LUOLA"},
          {N_("... ja muita"), ""},
          {N_("Aloitetaanko uusi projekti?  K = kyllä,  E = anna nimi uudelleen"), ""}}},
        {"Place", startPlace, "LUOLA\r", runTheMaker,
         {{N_("0) HEI!! Mul on idea mitä tässä vois vielä tehdä"), ""}}},
        {"StartPlaceWritten", nothing, "LUOLA\rYou wake up at home.\r#\r", runTheMaker,
         {{N_("Kuvaile mistä tilanteesta peli lähtee käyntiin"), ""},
          {N_("Esim heräät aamulla kotoasi"), ""},
          {N_("Kirjoita tähän ja muista painaa Entteriä aina ennen rivin loppua"), ""},
          {N_("Ja kun olet kirjoittanut tarpeeksi paina Entteriä ja kirjoita # merkkiä"), ""},
          {N_("Selvä"), ""},
          {N_("No, mitä sitten teet  ?"), ""}}},
        {"PlaceHeading", placeThree, "", authorHere, {{N_("No mitä nyt tapahtuu ??"), ""}}},
        {"TransitionPrompt", placeThree, "It is dark.\r#\rGo on.\r", authorHere,
         {{N_("Minkätyyppisen siirtymisen haluan"), ""},
          {N_("Kone ehdottaa:  %1Paikaa"), "1 "},
          {N_("L=LOPETUS | P=Haluan suorituksen siirtyvään haluamaani paikkaan(paluusuoritus)"), ""},
          {N_("Muut napit = Sopii (oletus) (Suoraa suoritusta)"), ""}}},
        {"LastDescriptionLine", placeThree, FourteenLines.c_str(),
         authorHere, {{N_("Viimeinen kuvausrivi"), ""}}},
        {"DescriptionFull", placeThree, FifteenLines.c_str(),
         authorHere, {{N_("Kuvaukseen mahtuu 15 riviä: seuraava rivi on valinnan teksti."), ""}}},
        {"BrowserOnAPlace", startPlace, "", browse,
         {{N_("Etsi haluamsi paikka, minne tahdot mennä ja paina Q= näppäintä"), ""},
          {N_("(num loc päällä) 6 ja 4 liikkvat eteen ja taakse."), ""},
          {N_("Paikka = "), ""}}},
        {"BrowserOnAFreeNumber", startPlace, "6", browse, {{N_("*********Tyhjä*********"), ""}}},
        {"BrowserWhereTheAuthorIs", [](const TempDir&, MakerState& s) { s.currentPlace = 2; }, "66", browse,
         {{N_("****OLET NYT TÄSSÄ PAIKASSA****"), ""}}},
        {"GameOver", nothing, "", gameOver,
         {{N_("Haluatko nyt:   A) Mennä alkuun ja jatkaa pelin tekemistä vai  B)Lopettaa?"), ""}}},
        {"PlaceWrittenMeanwhile",
         [](const TempDir& dir, MakerState& s) {
             writePlace(dir, "LUOLA.1", placeBytes({"Written elsewhere."}, {"On."}, {999}));
             s.currentPlace = 1;
         },
         "Mine.\r#\rOn.\r\r", authorHere,
         {{N_("Paikka kirjoitettiin toisaalla sillä välin: tätä ei tallennettu."), ""},
          {N_("Paina jotain näppäintä."), ""}}},
        {"PlaceFilledMeanwhile",
         [](const TempDir& dir, MakerState& s) {
             writePlace(dir, "LUOLA.0", tenChoices(9));
             s.placeRecord = readPlace(s.projectName, 0);
             writePlace(dir, "LUOLA.0", tenChoices(10));
         },
         "Mine.\r\r", [](MakerState& s) { addChoice(s); },
         {{N_("Paikka täyttyi toisaalla sillä välin: valintaa ei tallennettu."), ""}}},
        {"PlaceThatCannotBeWritten",
         [](const TempDir& dir, MakerState& s) {
             startPlace(dir, s);
             ASSERT_EQ(mkfifo(dir.file("LUOLA.1").c_str(), 0644), 0);
         },
         "LUOLA\r1", runTheMaker,
         {{N_("Paikkaa %1 ei voi kirjoittaa:"), "1"},
          {N_("\"%1\" ei ole tavallinen tiedosto (se on putki, laite tai pistoke)."), "LUOLA.1"},
          {N_("Paina jotain näppäintä, niin palaat paikkaan %1."), "0"}}},
        {"PlayedToAPlaceNotWritten",
         [](const TempDir& dir, MakerState& s) {
             writePlace(dir, "LUOLA.0", placeBytes({"A door."}, {"Open it."}, {5}));
             s.playOnly = true;
         },
         "LUOLA\r1", runTheMaker, {{N_("Paikkaa %1 ei ole vielä kirjoitettu."), "5"}}},
        {"NothingToPlay",
         [](const TempDir& dir, MakerState& s) {
             fiveOtherProjects(dir, s);
             s.playOnly = true;
         },
         "LUOLA\r", runTheMaker,
         {{N_("Projektissa ei ole paikkaa %1: pelattavaa ei ole."), "0"},
          {N_("Projektilla \"%1\" ei ole yhtään paikkaa."), "LUOLA"},
          {N_("Kansiossa on projektit:"), ""},
          {N_("... ja muita"), ""}}},
        {"WriteFailed",
         [](const TempDir& dir, MakerState& s) {
             writePlace(dir, "LUOLA.4", placeBytes({"An old place whose file is longer than the limit."}, {"Old."}, {5}));
             s.currentPlace = 4;
             s.placeRecord = readPlace(s.projectName, 4);
         },
         "New.\r\r", [](MakerState& s) { addChoice(s); },
         {{N_("Paikkaa ei voitu tallentaa tiedostoon \"%1\":"), "LUOLA.4"},
          {N_("Korjaa syy ja paina Y, niin paikka tallennetaan uudelleen."), ""},
          {N_("H hylkää paikan: sitä ei tallenneta, ja maker loppuu."), ""}},
         true},
    };
    return cases;
}

// The 25 rows of a screen, code page 437.
using Screen = std::vector<std::string>;

Screen screenRows() {
    Screen rows;
    for (int row = 1; row <= ScreenRows; ++row) rows.push_back(console_test::rowCharacters(row));
    return rows;
}

// What the child of a failed write hands back: its screen, row by row.
const ScreenCase* gCase = nullptr;
MakerState* gState = nullptr;
std::string gKeys;

void drawInChild() {
    child_run::limitFileSize(40);
    console_test::runScript(gKeys, [] { gCase->body(*gState); });
    for (const std::string& row : screenRows()) std::fwrite(row.data(), 1, row.size(), stdout);
}

// Draws the case's screen in `language` in a folder of its own.
Screen drawIn(const ScreenCase& c, const char* language, const TempDir& dir, const std::string& localeFolder = {}) {
    EXPECT_TRUE(useLanguage(language, localeFolder)) << language;
    testing_support::CurrentDirectory here(dir.path);
    MakerState state;
    state.projectName.assign("LUOLA");
    c.setUp(dir, state);
    const std::string keys = cp437(c.keys);
    Screen rows;
    if (c.inChild) {
        gCase = &c;
        gState = &state;
        gKeys = keys;
        child_run::Outcome outcome = child_run::run(drawInChild);
        EXPECT_EQ(outcome.output.size(), static_cast<std::size_t>(ScreenRows * ScreenColumns)) << outcome.output;
        for (std::size_t at = 0; at + ScreenColumns <= outcome.output.size(); at += ScreenColumns)
            rows.push_back(outcome.output.substr(at, ScreenColumns));
    } else {
        console_test::runScript(keys, [&] { c.body(state); });
        rows = screenRows();
        stopConsole();
    }
    useLanguage("fi");
    return rows;
}

std::string asText(const Screen& rows) {
    std::string text;
    for (const std::string& row : rows) text += utf8(row) + "\n";
    return text;
}

// The glyphs of frames and boxes: the lines (code page 437 0xB3-0xDA), and
// the shades and blocks that fill a background or edge a frame. Of the
// lines, the corners, junctions and upright edges stand where the box is;
// a horizontal edge may carry a heading, as a fill carries a text.
bool isLine(unsigned char c) { return c >= 0xB3 && c <= 0xDA; }
bool isBoxOutline(unsigned char c) { return isLine(c) && c != 0xCD && c != 0xC4; }
bool isFrameGlyph(unsigned char c) {
    return isLine(c) || (c >= 0xB0 && c <= 0xB2) || (c >= 0xDB && c <= 0xDF) || c == 0xFE;
}

std::string glyph(unsigned char c) { return utf8(std::string(1, static_cast<char>(c))); }

// The first and last column of a row that hold a frame glyph (0, 0: none).
std::pair<int, int> frameEdges(const std::string& row) {
    std::pair<int, int> edges{0, 0};
    for (int column = 1; column <= static_cast<int>(row.size()); ++column) {
        if (!isFrameGlyph(static_cast<unsigned char>(row[column - 1]))) continue;
        if (edges.first == 0) edges.first = column;
        edges.second = column;
    }
    return edges;
}

// Whether `text` stands whole on one row of `rows`.
bool onOneRow(const Screen& rows, const std::string& text) {
    for (const std::string& row : rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

class EnglishScreenTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    void TearDown() override {
        stopConsole();
        useLanguage("fi");
    }
};

TEST_P(EnglishScreenTest, KeepsTheFinnishFramesAndRowsWithEveryTextTranslatedWhole) {
    const ScreenCase& c = GetParam();
    TempDir finnishDir, englishDir;
    const Screen finnish = drawIn(c, "fi", finnishDir);
    const Screen english = drawIn(c, "en", englishDir);
    ASSERT_EQ(finnish.size(), static_cast<std::size_t>(ScreenRows));
    ASSERT_EQ(english.size(), static_cast<std::size_t>(ScreenRows));
    const std::string finnishText = asText(finnish), englishText = asText(english);
    SCOPED_TRACE("Finnish:\n" + finnishText + "English:\n" + englishText);

    // Each box's outline stands where it stands in Finnish, and English
    // text covers none of it; where a Finnish text ran over an edge, the
    // English one may show it. Each row's frame or background reaches as
    // far as in Finnish, and no text runs on to column 80 and the next row.
    for (int row = 0; row < ScreenRows; ++row) {
        for (int column = 0; column < ScreenColumns; ++column) {
            auto fi = static_cast<unsigned char>(finnish[row][column]);
            auto en = static_cast<unsigned char>(english[row][column]);
            if (isBoxOutline(fi)) {
                EXPECT_EQ(glyph(en), glyph(fi)) << "the outline at row " << row + 1 << ", column " << column + 1;
            } else if (isBoxOutline(en)) {
                EXPECT_NE(fi, ' ') << "a box moved to row " << row + 1 << ", column " << column + 1;
            }
        }
        const auto [first, last] = frameEdges(finnish[row]);
        if (first > 0) {
            EXPECT_EQ(glyph(static_cast<unsigned char>(english[row][first - 1])), glyph(static_cast<unsigned char>(finnish[row][first - 1])))
                << "the left end of row " << row + 1;
            EXPECT_EQ(glyph(static_cast<unsigned char>(english[row][last - 1])), glyph(static_cast<unsigned char>(finnish[row][last - 1])))
                << "the right end of row " << row + 1;
        }
        if (finnish[row][ScreenColumns - 1] == ' ') {
            EXPECT_EQ(english[row][ScreenColumns - 1], ' ') << "row " << row + 1 << " runs to column 80";
        }
    }

    useLanguage("en");
    for (const Shown& shown : c.texts) {
        const std::string finnishWhole(textWith(shown.text.finnish, shown.fill).view());
        const std::string englishWhole(textWith(translate(shown.text), shown.fill).view());
        EXPECT_NE(translate(shown.text), shown.text.finnish) << "not translated: " << shown.text.source;
        EXPECT_TRUE(onOneRow(finnish, finnishWhole)) << "not on the Finnish screen: " << utf8(finnishWhole);
        EXPECT_TRUE(onOneRow(english, englishWhole)) << "not whole on one row: " << utf8(englishWhole);
    }
    useLanguage("fi");
    EXPECT_EQ(testing_support::finnishTextsIn(englishText), std::vector<std::string>{});
}

// Translations far longer than any room, on the screens whose boxes are
// laid out around their texts (the heading, question and transition
// boxes): every box still closes on each of its rows, the text cut at its
// edge. (The title screen and the notices keep their Finnish layout, and a
// translation has to fit it.)
TEST_P(EnglishScreenTest, TranslationsTooLongForTheirBoxesLeaveEveryBoxClosed) {
    const ScreenCase& c = GetParam();
    const std::string_view fixedBoxes[] = {"Title", "NameCut", "FolderMissing", "StartPlaceIsAFolder",
                                                         "OtherProjectsInTheFolder", "PlaceWrittenMeanwhile",
                                                         "PlaceFilledMeanwhile"};
    if (std::find(std::begin(fixedBoxes), std::end(fixedBoxes), c.name) !=
        std::end(fixedBoxes))
        GTEST_SKIP() << "a screen of fixed boxes";
    TempDir catalogueDir, dir;
    const std::filesystem::path folder = testing_support::catalogueFolder(
        catalogueDir.path, [](std::string_view english) { return std::string(english) + std::string(70, 'x'); });
    ASSERT_FALSE(folder.empty()) << testing_support::readBytes(catalogueDir.path / "msgfmt.log");
    const Screen shown = drawIn(c, "en", dir, folder.string());
    SCOPED_TRACE(asText(shown));
    for (int row = 0; row < static_cast<int>(shown.size()); ++row) {
        const std::string glyphs = utf8(shown[row]);
        auto count = [&](std::string_view g) {
            std::size_t n = 0;
            for (std::size_t at = glyphs.find(g); at != std::string::npos; at = glyphs.find(g, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("╔"), count("╗")) << "row " << row + 1;
        EXPECT_EQ(count("╚"), count("╝")) << "row " << row + 1;
        EXPECT_EQ(count("║") % 2, 0u) << "row " << row + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, EnglishScreenTest, ::testing::ValuesIn(screenCases()), CaseName());

}  // namespace

// ---- The keys an English screen names, and its reasons ---------------------------

class MakerInEnglish : public MakerTest {
protected:
    void SetUp() override {
        MakerTest::SetUp();
        ASSERT_TRUE(useLanguage("en"));
    }
    void TearDown() override {
        MakerTest::TearDown();
        useLanguage("fi");
    }
};

// The transition prompt names E (the end) and B (the browser, where Q picks);
// every other key takes the suggestion, the Finnish L and P too.
TEST_F(MakerInEnglish, TheTransitionPromptAnswersEAndB) {
    struct Case {
        const char* keys;
        int target;
    } cases[] = {{"E", 999}, {"e", 999}, {"B66q", 2}, {"b666Q", 3}, {"L", 1}, {"P", 1}, {"\r", 1}};
    const std::string start = placeBytes({"You stand at a crossing."}, {"Go back."}, {0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        writePlaceFile(0, start);
        state.currentPlace = 0;
        state.placeRecord = readPlace(state.projectName, 0);
        ScriptRun run = runScript(std::string("Go on.\r") + c.keys, [&] { addChoice(state); });
        ASSERT_EQ(run.stop, Stop::Returned);
        EXPECT_EQ(state.currentPlace, c.target);
        EXPECT_EQ(placeFileBytes(0), placeBytes({"You stand at a crossing."}, {"Go back.", "Go on."}, {0, c.target}));
        stopConsole();
    }
}

// A new project beside other projects: Y starts it, N asks for the name
// again; the Finnish K and E do nothing.
TEST_F(MakerInEnglish, TheNewProjectQuestionAnswersYAndN) {
    testing_support::writeBytes(dir.file("OTHER.0"), placeBytes({"x"}, {"y"}, {999}));
    const std::string question(translate(N_("Aloitetaanko uusi projekti?  K = kyllä,  E = anna nimi uudelleen")));
    const std::string authoring(translate(N_("Kuvaile mistä tilanteesta peli lähtee käyntiin")));
    struct Case {
        const char* key;
        const std::string* shown;  // on the screen after the key
    } cases[] = {{"Y", &authoring}, {"y", &authoring}, {"N", nullptr}, {"n", nullptr}, {"K", &question}, {"E", &question}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ScriptRun run = runScript(projectLine() + c.key, [&] { runMaker(state); });
        EXPECT_EQ(run.stop, Stop::ScriptUsedUp);
        const std::string screen = console_test::screenText();
        if (c.shown != nullptr) {
            EXPECT_NE(screen.find(*c.shown), std::string::npos) << utf8(screen);
        } else {  // the title screen again, waiting for the name, with no list
            EXPECT_EQ(screen.find(question), std::string::npos) << utf8(screen);
            EXPECT_EQ(screenModel().cursorRow, 13);
        }
        stopConsole();
    }
    EXPECT_FALSE(placeOnDisk(0));
}

// GAME OVER names A and B in English too.
TEST_F(MakerInEnglish, GameOverAnswersAAndB) {
    state.currentPlace = EndPlace;
    ScriptRun again = runScript("xA", [&] { gameOverPrompt(state); });
    EXPECT_EQ(again.stop, Stop::Returned);
    EXPECT_EQ(state.currentPlace, 0);
    stopConsole();
    ScriptRun quit = runScript("xb", [&] { gameOverPrompt(state); });
    EXPECT_EQ(quit.stop, Stop::Ended);
    EXPECT_EQ(quit.exitCode, 0);
}

// A failed write: R tries again, G gives the place up (the program ends with
// the write's runtime error); the Finnish Y and H do nothing. The child's
// files may not grow past 40 bytes, so every try fails.
std::filesystem::path gFolder;
const char* gAnswers = "";

void answerFailedWrite() {
    child_run::limitFileSize(40);
    useLanguage("en");
    testing_support::CurrentDirectory here(gFolder);
    MakerState state;
    state.projectName.assign("LUOLA");
    state.currentPlace = 4;
    state.placeRecord = readPlace(state.projectName, 4);
    ScriptRun run = console_test::runScript(std::string("New.\r\r") + gAnswers, [&] { addChoice(state); });
    if (run.stop != Stop::Ended) endProgram(200);  // still waiting for an answer
    endProgram(run.exitCode);
}

TEST_F(MakerInEnglish, AFailedWriteAnswersRAndG) {
    writePlaceFile(4, placeBytes({"An old place whose file is longer than the limit."}, {"Old."}, {5}));
    const std::string old = placeFileBytes(4);
    struct Case {
        const char* answers;
        int exitCode;
    } cases[] = {{"G", 101}, {"g", 101}, {"RG", 101}, {"R", 200}, {"Y", 200}, {"H", 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        gFolder = dir.path;
        gAnswers = c.answers;
        child_run::Outcome outcome = child_run::run(answerFailedWrite);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.output;
        EXPECT_EQ(placeFileBytes(4), old);
    }
}

// Why a place file cannot be written, in English for every cause: the file
// or its folder named in quotes as it is, a "%1" of its own included.
int marks(std::string_view text) {
    int count = 0;
    for (std::size_t at = text.find("%1"); at != std::string_view::npos; at = text.find("%1", at + 2)) ++count;
    return count;
}

TEST_F(MakerInEnglish, EveryReasonANameCannotBeWrittenNamesItAsItIs) {
    const std::string file = "odd%1/LUOLA%1.3";
    struct Case {
        WriteCheck check;
        const char* named;
    } cases[] = {{WriteCheck::NoFolder, "\"odd%1\""},      {WriteCheck::NotAFolder, "\"odd%1\""},
                 {WriteCheck::FolderClosed, "\"odd%1\""},  {WriteCheck::Folder, "\"odd%1/LUOLA%1.3\""},
                 {WriteCheck::NotAFile, "\"odd%1/LUOLA%1.3\""}, {WriteCheck::NoAccess, "\"odd%1/LUOLA%1.3\""},
                 {WriteCheck::BadName, "\"odd%1/LUOLA%1.3\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.check));
        ASSERT_TRUE(useLanguage("fi"));
        const std::string finnish(writeCheckText(c.check, file).view());
        ASSERT_TRUE(useLanguage("en"));
        const std::string english(writeCheckText(c.check, file).view());
        for (const std::string& text : {finnish, english}) {
            EXPECT_NE(text.find(c.named), std::string::npos) << text;
            EXPECT_EQ(marks(text), marks(c.named)) << "a mark of the sentence is left: " << text;
        }
        EXPECT_EQ(testing_support::finnishTextsIn(utf8(english)), std::vector<std::string>{}) << english;
        EXPECT_NE(english, finnish);
    }
    for (WriteCheck fine : {WriteCheck::Free, WriteCheck::Replaceable}) EXPECT_TRUE(writeCheckText(fine, file).empty());
}
