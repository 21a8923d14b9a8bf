// The places as the front end hands them to the generators: the quote
// filter, the scan of the place numbers, the loading of one place from a
// real file, and the list of what would break the generated game.
#include <cstring>
#include <string>

#include "common/console.h"
#include "tests/compilers/frontend/front_end_fixture.h"

using namespace frontend_test;
using testing_support::cp437;
using testing_support::crlfLines;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// The filter replaces the quote that would end a string in the generated language: ' becomes " for
// Pascal, and " becomes ' for BASIC. It works one character for one, so a text never grows.
TEST_F(FrontEndTest, QuoteFilterOfBothLanguages) {
    struct Case {
        TargetLanguage language;
        std::string text;
        std::string filtered;
    };
    // Pairs show that each quote is replaced by itself: '' becomes two double quotes, not one. The
    // other language's quote, control characters and the backtick pass unchanged, and an empty
    // text stays empty.
    const Case cases[] = {
        {TargetLanguage::Pascal, "Kyltissä lukee 'Vaara'.", "Kyltissä lukee \"Vaara\"."},
        {TargetLanguage::Pascal, "Hän sanoi \"ei\" ja ''", "Hän sanoi \"ei\" ja \"\""},
        {TargetLanguage::Basic, "Kyltissä lukee \"Vaara\".", "Kyltissä lukee 'Vaara'."},
        {TargetLanguage::Basic, "It's \"\"", "It's ''"},
        {TargetLanguage::Pascal, "", ""},
        {TargetLanguage::Basic, "\x01\x1a\x7f ÄÖ`~", "\x01\x1a\x7f ÄÖ`~"},
    };
    for (const Case& c : cases) {
        // Both sides go through cp437 because the filter works on code page bytes, where ä is one
        // byte and not two as in UTF-8.
        NameText filtered = quoteFilter(c.language, makeText<NameCapacity>(cp437(c.text)));
        EXPECT_EQ(std::string(filtered.view()), cp437(c.filtered)) << c.text;
    }
    // A full 255-character text keeps its length.
    NameText full = quoteFilter(TargetLanguage::Pascal, makeText<NameCapacity>(std::string(255, '\'')));
    // 255 is the fullest text tried here, and every character in it is replaced, so a filter that
    // doubled quotes instead would show at once.
    EXPECT_EQ(std::string(full.view()), std::string(255, '"'));
}

class PlaceFiles : public FrontEndTest {
protected:
    TempDir dir;
    // The project name is the full path inside the temporary directory, so the tests need no
    // change of current directory. It is initialized from dir, which must therefore stay declared
    // before it.
    Project project = makeText<NameCapacity>(dir.file("LUOLA"));

    // The number is written without leading zeros, as in LUOLA.0 and LUOLA.999.
    void writePlaceFile(int number, std::string_view bytes) {
        writeBytes(dir.path / ("LUOLA." + std::to_string(number)), bytes);
    }
    // Gives the flags in the form the walk test uses for its loaded numbers, a blank after each as
    // in "0 3 7 ", so that one expected string checks both.
    std::string flagged() {
        std::string numbers;
        for (int n = 0; n < PresentPlaceCount; ++n)
            if (compile.presentPlaces[n]) numbers += std::to_string(n) + " ";
        return numbers;
    }
};

TEST_F(PlaceFiles, WalkLoadsAndFlagsThePlacesThatExistInTheRange) {
    for (int n : {0, 3, 7}) writePlaceFile(n, crlfLines({"Paikka", "Mene"}));
    std::filesystem::create_directory(dir.path / "LUOLA.5");  // a directory is no place
    writePlaceFile(999, crlfLines({"Loppu"}));
    struct Case {
        std::int16_t highest;
        std::string expected;
    };
    // The highest number belongs to the range: 7 still finds place 7, while 6 stops after 3. A
    // negative number finds nothing, and numbers above 999 find the same places as 999 itself, up
    // to the largest 16-bit value.
    const Case cases[] = {
        {9, "0 3 7 "}, {7, "0 3 7 "}, {6, "0 3 "}, {0, "0 "}, {-1, ""}, {-32768, ""},
        {998, "0 3 7 "}, {999, "0 3 7 999 "}, {1500, "0 3 7 999 "}, {32767, "0 3 7 999 "},
    };
    compile.project = project;
    for (const Case& c : cases) {
        // The flags of the case before are not cleared here. The step from "0 3 7 " to "0 3 "
        // therefore passes only if the walk starts them anew.
        compile.highestNumber = c.highest;
        std::string loaded;
        ScriptRun run = runScript("", [&] {
            PlaceNumber number;
            PlaceText place;
            // The first call already loads a place, hence the do loop that records before it asks
            // for the next. When there is no place this call ends the run, the loop is not reached
            // and the string stays empty.
            loadFirstPresentPlace(compile, ".pas", number, place);
            do loaded += std::to_string(number) + " ";
            while (loadNextPresentPlace(compile, number, place));
        });
        EXPECT_EQ(loaded, c.expected) << c.highest;
        // A place that is loaded but not flagged would later be reported as a missing target, so
        // both lists must agree.
        EXPECT_EQ(flagged(), c.expected) << c.highest;
        // No place: the run ends before any output file.
        EXPECT_EQ(run.exitCode, c.expected.empty() ? NoPlaceCode : -1) << c.highest;
    }
}

TEST_F(PlaceFiles, LoadedPlaceHoldsFilteredTextsAndRawTargets) {
    // The 80th character is a lone b, so a cut one character early or late changes the result. The
    // second line, at 300, is also longer than 255, and the lines after both show that no cut-off
    // rest spills into the next text.
    const std::string line100 = std::string(79, 'a') + "b" + std::string(20, 'c');
    const std::string line300 = std::string(80, 'd') + std::string(220, 'e');
    writePlaceFile(3, cp437(crlfLines({"Kyltissä lukee 'Vaara'.", line100, "Seuraava rivi", " ", "", line300,
                                 "Kuudes \"rivi\"", "", "", "", "", "", "", "", "Viimeinen",
                                 "Mene 'sisään'.", "", "Sano \"hei\"", "", "", "", "", "", "", "Kymmenes",
                                 "12", "0;halt", "1'", "\"4\"", " 7", "", "", "", "", "999",
                                 "ylimääräinen rivi"})));
    struct Case {
        TargetLanguage language;
        std::string firstLine;
        std::string sixthLine;
        std::string firstChoice;
        std::string thirdChoice;
    };
    const Case cases[] = {
        {TargetLanguage::Pascal, "Kyltissä lukee \"Vaara\".", "Kuudes \"rivi\"", "Mene \"sisään\".", "Sano \"hei\""},
        {TargetLanguage::Basic, "Kyltissä lukee 'Vaara'.", "Kuudes 'rivi'", "Mene 'sisään'.", "Sano 'hei'"},
    };
    for (const Case& c : cases) {
        // The file is loaded again for each language, because the quotes are filtered while
        // loading and the file itself keeps them as written.
        compile.language = c.language;
        PlaceText place = loadPlace(compile.language, project, 3);
        EXPECT_EQ(std::string(place.description[0].view()), cp437(c.firstLine));
        EXPECT_EQ(std::string(place.description[1].view()), line100.substr(0, 80));
        EXPECT_EQ(std::string(place.description[2].view()), "Seuraava rivi");
        // A line of one blank keeps its blank, whereas the empty line after it has length 0; the
        // two must not be mixed up.
        EXPECT_EQ(std::string(place.description[3].view()), " ");
        EXPECT_EQ(place.description[4].length, 0u);
        EXPECT_EQ(std::string(place.description[5].view()), line300.substr(0, 80));
        EXPECT_EQ(std::string(place.description[6].view()), cp437(c.sixthLine));
        EXPECT_EQ(std::string(place.description[14].view()), "Viimeinen");
        EXPECT_EQ(std::string(place.choices[0].view()), cp437(c.firstChoice));
        EXPECT_EQ(place.choices[1].length, 0u);
        EXPECT_EQ(std::string(place.choices[2].view()), cp437(c.thirdChoice));
        EXPECT_EQ(std::string(place.choices[9].view()), "Kymmenes");
        // Target lines exactly as the file holds them, never filtered.
        const char* targets[] = {"12", "0;halt", "1'", "\"4\"", " 7", "", "", "", "", "999"};
        // The targets include both kinds of quote, so whichever language is set, one of them would
        // be changed if the filter were applied here.
        for (int i = 0; i < ChoiceSlots; ++i)
            EXPECT_EQ(std::string(place.targetTexts[i].view()), targets[i]) << i;
    }
}

TEST_F(PlaceFiles, ShortFileGivesEmptyTextsAndALongTargetIsCut) {
    // The file ends after its 26th line, the first target. That target has 100 characters and
    // keeps the first 80.
    writePlaceFile(0, crlfLines({"Yksi", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                 "Mene", "Tule", "", "", "", "", "", "", "", "",
                                 std::string(100, '1')}));
    PlaceText place = loadPlace(compile.language, project, 0);
    EXPECT_EQ(std::string(place.description[0].view()), "Yksi");
    EXPECT_EQ(std::string(place.choices[1].view()), "Tule");
    EXPECT_EQ(std::string(place.targetTexts[0].view()), std::string(80, '1'));
    // Targets past the end of the file read as empty texts instead of ending the run.
    for (int i = 1; i < ChoiceSlots; ++i) EXPECT_EQ(place.targetTexts[i].length, 0u) << i;
}

TEST_F(PlaceFiles, MissingFileWhenLoadingIsFatal) {
    // Unlike a file that is too short, a file that is not there ends the run, so the call needs
    // runScript to catch the end and its exit code.
    ScriptRun result = runScript("", [this] { loadPlace(compile.language, project, 4); });
    EXPECT_EQ(result.stop, Stop::Ended);
    EXPECT_EQ(result.exitCode, 2);
}

// ---- What would break the generated game --------------------------------------

PlaceText placeWithChoices(std::initializer_list<std::pair<const char*, const char*>> choices) {
    PlaceText place;
    // Slots fill from the first, and the report counts them from 1, so the second pair is choice
    // 2. A pair with an empty choice still uses up its slot, which is how the tests make a gap.
    // The list must not be longer than ChoiceSlots.
    int i = 0;
    for (auto [choice, target] : choices) {
        place.choices[i].assign(choice);
        place.targetTexts[i].assign(target);
        ++i;
    }
    return place;
}

// The report goes below the last screen as lines of their own: the
// screen stays as it was, row for row.
TEST_F(FrontEndTest, ReportIsASummaryLineWhenEveryTargetWasCompiled) {
    startScriptedConsole("");
    // Every row gets text, so that a scroll or a write by the report would show in the comparison
    // of the cells.
    for (int r = 1; r <= ScreenRows; ++r) {
        gotoXY(1, r);
        writeText("screen content");
    }
    compile.project.assign("LUOLA");
    // No walk runs here, so the flags are set by hand; the report judges targets by them.
    compile.presentPlaces[0] = compile.presentPlaces[4] = true;
    compile.highestNumber = 4;
    // Place 0: to 4, to the end, to a text that reads as 0; after the gap a
    // choice to a missing place, which the game never takes.
    noteCompiledPlace(compile, 0, placeWithChoices({{"a", "4"}, {"b", "999"}, {"c", "abc"}, {"", "0"}, {"d", "5"}}));
    // The gap comes first here, so neither 7 nor 8 is listed although both places are missing.
    noteCompiledPlace(compile, 4, placeWithChoices({{"", "7"}, {"e", "8"}}));
    ScreenModel before = screenModel();
    EXPECT_EQ(desktopReport(compile, ".pas"), "Käännetty 2 paikkaa tiedostoon LUOLA.pas.\r\n");
    EXPECT_EQ(std::memcmp(before.cells, screenModel().cells, sizeof before.cells), 0);
    stopConsole();

    startScriptedConsole("");
    // Clearing empties the count and the list but not the project name or the flags, which belong
    // to the compile. The count of one also takes the singular wording.
    clearCompileReport(compile.report);
    noteCompiledPlace(compile, 0, placeWithChoices({{"a", "999"}}));
    EXPECT_EQ(desktopReport(compile, ".bas"), "Käännetty 1 paikka tiedostoon LUOLA.bas.\r\n");
}

TEST_F(FrontEndTest, ReportListsMissingTargetsTargetsOutOfRangeAndLineOverflow) {
    compile.language = TargetLanguage::Basic;
    startScriptedConsole("");
    compile.project.assign("PELI");
    compile.presentPlaces[0] = compile.presentPlaces[3] = compile.presentPlaces[700] = true;
    compile.highestNumber = 700;
    // Only choices 2 and 4 are listed: 7 is not compiled and -1 is out of range. "0;halt" reads as
    // 0, which is there.
    noteCompiledPlace(compile, 0, placeWithChoices({{"a", "3"}, {"b", "7"}, {"c", "0;halt"}, {"d", "-1"}}));
    // $2BC is 700, a compiled place, so it is not listed. $FFFF is taken as a signed 16-bit number
    // and gives -1.
    noteCompiledPlace(compile, 3, placeWithChoices({{"a", "999"}, {"b", "1000"}, {"c", "$2BC"}, {"d", "$FFFF"}}));
    // 999999 keeps its low 16 bits: 999999 - 15 * 65536 = 16959, still above 999. $8000 becomes
    // -32768. The report shows the text and the number read from it.
    noteCompiledPlace(compile, 700, placeWithChoices({{"a", "0"}, {"b", "999999"}, {"c", "$8000"}}));
    noteBasicLineOverflow(compile.report, 700, 70012);
    EXPECT_EQ(desktopReport(compile, ".bas"),
              "Käännetty 3 paikkaa tiedostoon PELI.bas.\r\n"
              "Huom! Nämä rikkovat tai muuttavat käännetyn pelin:\r\n"
              " - paikan 0 valinta 2 vie paikkaan 7, jota ei käännetty\r\n"
              " - paikan 0 valinta 4 vie loppuun: kohde \"-1\" (-1) ei ole paikka 0-999\r\n"
              " - paikan 3 valinta 2 vie loppuun: kohde \"1000\" (1000) ei ole paikka 0-999\r\n"
              " - paikan 3 valinta 4 vie loppuun: kohde \"$FFFF\" (-1) ei ole paikka 0-999\r\n"
              " - paikan 700 valinta 2 vie loppuun: kohde \"999999\" (16959) ei ole paikka 0-999\r\n"
              " - paikan 700 valinta 3 vie loppuun: kohde \"$8000\" (-32768) ei ole paikka 0-999\r\n"
              " - paikan 700 rivinumerot menevät yli 65529 (viimeinen 70012)\r\n");

    // A new compile starts an empty list.
    stopConsole();
    startScriptedConsole("");
    clearCompileReport(compile.report);
    // With an empty list the heading goes too, leaving the summary line alone.
    EXPECT_EQ(desktopReport(compile, ".bas"), "Käännetty 0 paikkaa tiedostoon PELI.bas.\r\n");
}

TEST_F(FrontEndTest, LongListShowsTwentyAndCountsTheRest) {
    startScriptedConsole("");
    compile.project.assign("P");
    compile.presentPlaces[0] = true;
    // The same place is noted 25 times to get 25 equal problems; repeats are not merged.
    for (int place = 0; place < 25; ++place) noteCompiledPlace(compile, 0, placeWithChoices({{"a", "500"}}));
    std::vector<std::string> lines = testing_support::splitCrlfLines(desktopReport(compile, ".pas"));
    // 23 lines are the summary, the heading, 20 problems and the count of the remaining 25 - 20 =
    // 5.
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[1], "Huom! Nämä rikkovat tai muuttavat käännetyn pelin:");
    EXPECT_EQ(lines[2], " - paikan 0 valinta 1 vie paikkaan 500, jota ei käännetty");
    EXPECT_EQ(lines[21], " - paikan 0 valinta 1 vie paikkaan 500, jota ei käännetty");
    EXPECT_EQ(lines[22], " - ...ja vielä 5 muuta");
}

// A target above its place is known to be missing only when the walk has
// passed it, after later places noted theirs; it keeps its place in the
// list all the same, also when the list is full.
TEST_F(FrontEndTest, LateMissingTargetTakesItsPlaceInAFullList) {
    startScriptedConsole("");
    compile.project.assign("P");
    for (int place = 0; place <= 25; ++place) compile.presentPlaces[place] = true;
    // Two problems come from place 0: the missing 600 and the out-of-range -5. Place 1 is flagged,
    // so choice 2 gives none.
    noteCompiledPlace(compile, 0, placeWithChoices({{"a", "600"}, {"b", "1"}, {"c", "-5"}}));
    for (PlaceNumber place = 1; place <= 25; ++place) {
        // The place is noted before its shortened text, since noteShortenedText is given no place
        // number and the report names the place noted last.
        noteCompiledPlace(compile, place, placeWithChoices({{"a", "-1"}}));
        noteShortenedText(compile.report, PlaceLine::Description, 2);
    }
    std::vector<std::string> lines = testing_support::splitCrlfLines(desktopReport(compile, ".pas"));
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[2], " - paikan 0 valinta 1 vie paikkaan 600, jota ei käännetty");
    EXPECT_EQ(lines[3], " - paikan 0 valinta 3 vie loppuun: kohde \"-5\" (-5) ei ole paikka 0-999");
    EXPECT_EQ(lines[4], " - paikan 1 valinta 1 vie loppuun: kohde \"-1\" (-1) ei ole paikka 0-999");
    EXPECT_EQ(lines[5], " - paikan 1 kuvausrivi 2 lyheni, jotta ohjelman rivi pysyy 255 merkissä");
    EXPECT_EQ(lines[21], " - paikan 9 kuvausrivi 2 lyheni, jotta ohjelman rivi pysyy 255 merkissä");
    // There are 2 + 25 * 2 = 52 problems, of which 20 are shown and 32 counted.
    EXPECT_EQ(lines[22], " - ...ja vielä 32 muuta");
}

// Without place 0 the Pascal game spins forever and the BASIC game begins
// elsewhere, or at its end line when no place below 10 is there.
TEST_F(FrontEndTest, MissingStartPlaceIsListed) {
    for (TargetLanguage language : {TargetLanguage::Pascal, TargetLanguage::Basic}) {
        compile.language = language;
        startScriptedConsole("");
        clearCompileReport(compile.report);
        compile.presentPlaces[12] = true;
        compile.highestNumber = 12;
        // The only choice leads to the end, so no target adds a line of its own.
        noteCompiledPlace(compile, 12, placeWithChoices({{"a", "999"}}));
        std::vector<std::string> lines = testing_support::splitCrlfLines(desktopReport(compile, ".pas"));
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], "Huom! Nämä rikkovat tai muuttavat käännetyn pelin:");
        // No call here notes this problem: it follows from the flag of place 0 being unset, and is
        // listed for both languages.
        EXPECT_EQ(lines[2], " - paikkaa 0, josta peli alkaa, ei käännetty");
        stopConsole();
    }
}

}  // namespace
