// The real check-project on small projects, each a game of a few places
// that shows one kind of problem; the sample game; JSON; the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/utf8.h"
#include "game/place_file.h"
#include "tests/check/check_test_support.h"
#include "tests/support/test_files.h"

using namespace check_testing;
using testing_support::cp437;
using testing_support::repeated;
using testing_support::TempDir;

namespace {

// The findings of a report: every line but the heading lines (project,
// places, highest number), the sections without findings and the verdict.
std::vector<std::string> findings(const CheckRun& run) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i + 1 < run.lines.size(); ++i) {
        const std::string& line = run.lines[i];
        if (line.starts_with("Projekti: ") || line.starts_with("Paikat (") || line.starts_with("Suurin numero: ") ||
            line.ends_with(": ei yhtään."))
            continue;
        lines.push_back(line);
    }
    return lines;
}

struct Case {
    std::string name;
    ProjectFiles files;
    std::vector<std::string> expected;  // the findings, in order
};

std::vector<Case> cases() {
    std::vector<Choice> ten;
    for (int k = 1; k <= 9; ++k) ten.push_back({"Valinta " + std::to_string(k) + ".", "999"});
    ten.push_back({"Kymmenes.", "1"});

    std::vector<std::string> tenLines(10, "Rivi.");
    std::vector<Choice> fiveChoices(5, Choice{"Loppuun.", "999"});

    std::string alternating;
    for (int i = 0; i < 40; ++i) alternating += std::string("a") + '\x01';

    std::string lfOnly = place({"Alku."}, {{"Loppuun.", "999"}});
    for (std::size_t end; (end = lfOnly.find("\r\n")) != std::string::npos;) lfOnly.erase(end, 1);

    std::string thirtyLines = place({"Alku."}, {{"Loppuun.", "999"}});
    thirtyLines.resize(thirtyLines.size() - 5 * 3);  // the last five target lines "0" CR LF

    return {
        {"ValmisPeli", {{0, place({"Alku."}, {{"Loppuun.", "999"}})}}, {}},
        {"Kirjoittamatta",
         {{0, place({"Alku."}, {{"Sisään.", "1"}})},
          {1, place({"Luola."}, {{"Ulos.", "999"}, {"Syvemmälle\x1b[2J.", "2"}})}},
         {"Kirjoittamatta (1):", " - paikka 2: paikan 1 valinta 2 \"Syvemmälle?[2J.\", näppäile 12"}},
        {"LyhinKävely",
         {{0, place({"Alku."}, {{"Pitkä tie.", "1"}, {"Oikotie.", "3"}})},
          {1, place({"Tie."}, {{"Eteen.", "2"}})},
          {2, place({"Tie jatkuu."}, {{"Eteen.", "3"}})},
          {3, place({"Kuilun reuna."}, {{"Loppuun.", "999"}, {"Kuiluun.", "5"}})}},
         {"Kirjoittamatta (1):", " - paikka 5: paikan 3 valinta 2 \"Kuiluun.\", näppäile 22"}},
        {"KirjoittamattaValinnan10Takana",
         {{0, place({"Alku."}, ten)}},
         {"Kirjoittamatta (1):", " - paikka 1: paikan 0 valinta 10 \"Kymmenes.\", makerissa ei voi valita valintaa 10"}},
        {"KirjoittamattaPaikanTakana, johon ei pääse",
         {{0, place({"Alku."}, {{"Loppuun.", "999"}})}, {1, place({"Erillinen."}, {{"Eteen.", "2"}})}},
         {"Kirjoittamatta (1):", " - paikka 2: paikan 1 valinta 1 \"Eteen.\", paikkaan 1 ei pääse paikasta 0",
          "Paikat, joihin ei pääse paikasta 0 (1): 1"}},
        {"KirjoittamattaPaikanTakana, johon vie vain valinta 10",
         {{0, place({"Alku."}, ten)}, {1, place({"Kymmenes paikka."}, {{"Eteen.", "2"}})}},
         {"Kirjoittamatta (1):",
          " - paikka 2: paikan 1 valinta 1 \"Eteen.\", paikkaan 1 pääsee vain valinnalla 10, jota makerissa ei voi "
          "valita"}},
        {"EiPääse",
         {{0, place({"Alku."}, {{"Loppuun.", "999"}})}, {1, place({"Erillinen."}, {{"Loppuun.", "999"}})}},
         {"Paikat, joihin ei pääse paikasta 0 (1): 1"}},
        {"SilmukkaIlmanUlospääsyä",
         {{0, place({"Alku."}, {{"Eteen.", "1"}})}, {1, place({"Kehä."}, {{"Takaisin.", "0"}})}},
         {"Paikat, joista ei pääse loppuun 999 (2): 0, 1"}},
        {"KohteetEivätNumeroita",
         {{0, place({"Alku."}, {{"Loppuun.", "999"}, {"Kummaan.", "abc"}, {"Nollaan.", "00"}, {"Kauas.", "1000"}})}},
         {"Kohteet, jotka eivät ole numeroita 0-999 (3):",
          " - paikan 0 valinta 2: \"abc\" ei ole luku (luetaan 0)",
          " - paikan 0 valinta 3: \"00\" ei ole kirjoitettu kuten maker kirjoittaa numeron (luetaan 0)",
          " - paikan 0 valinta 4: \"1000\" ei ole väliltä 0-999 (luetaan 1000; käännetty peli päättyy siihen)"}},
        {"RivinvaihtonaLF",
         {{0, lfOnly}},
         {"Tiedostot, joita maker ei olisi kirjoittanut (1):", " - LUOLA.0 rivi 1: rivinvaihtona pelkkä LF"}},
        // The 36th line is UTF-8, and so is the file: the form of a file is
        // that of its whole text, past the 35th line too.
        {"YliRiviä",
         {{0, place({"Alku."}, {{"Loppuun.", "999"}}) + "Ylimääräinen\r\n"}},
         {"Tiedostot, joita maker ei olisi kirjoittanut (1):", " - LUOLA.0 36 riviä, yli 35: loput jäävät lukematta",
          "Paikat, joiden tiedostot ovat UTF-8:aa (maker tallentaa ne samoin) (1): 0"}},
        {"AlleRiviä",
         {{0, thirtyLines}},
         {"Tiedostot, joita maker ei olisi kirjoittanut (1):", " - LUOLA.0 vain 30 riviä, ei 35"}},
        {"PitkäRivi",
         {{0, place({repeated("a", 90)}, {{"Loppuun.", "999"}})}},
         {"Tiedostot, joita maker ei olisi kirjoittanut (1):", " - LUOLA.0 rivi 1: 90 merkkiä, yli 80: loppu katkeaa"}},
        {"PaikkaNollaPuuttuu",
         {{1, place({"Jossain."}, {{"Loppuun.", "999"}})}},
         {"Paikat, joihin ei pääse paikasta 0 (1): 1", "Tiedostot, joita maker ei olisi kirjoittanut (1):",
          " - LUOLA.0 paikka 0, josta peli alkaa, puuttuu"}},
        {"AukkoValinnoissa",
         {{0, place({"Alku."}, {{"Loppuun.", "999"}, {"", "0"}, {"Myös loppuun.", "999"}})}},
         {"Tiedostot, joita maker ei olisi kirjoittanut (1):",
          " - LUOLA.0 rivi 17: tyhjä valinta, jonka jälkeen on valintoja", "Mikä rikkoisi käännetyn pelin (1):",
          " - Pascal ja BASIC: paikan 0 valinta 3 tulee tyhjän valinnan jälkeen, eikä peli seuraa sitä"}},
        {"BasicRivinumerotJaLaskimenLuovutus",
         {{0, place({"Alku."}, {{"Kauas.", "700"}})}, {700, place({"Kaukana."}, {{"Loppuun.", "999"}})}},
         {"Mikä rikkoisi käännetyn pelin (3):", " - BASIC: paikan 700 rivinumerot menevät yli 65529 (viimeinen 70008)",
          " - TI-85: kääntäjä luovuttaa puuttuvan numeron 500 kohdalla, ja 1 paikka jää pois",
          " - TI-86: kääntäjä luovuttaa puuttuvan numeron 13 kohdalla, ja 1 paikka jää pois (eikä loppunimiötä P999 "
          "tule)"}},
        {"BasicRivinumerotVäreillä",
         {{0, place({"Alku."}, {{"Kauas.", "655"}})}, {655, place(tenLines, fiveChoices)}},
         {"Mikä rikkoisi käännetyn pelin (3):",
          " - BASIC: paikan 655 rivinumerot menevät väreillä tai vierityksellä yli 65529 (viimeinen jopa 65543)",
          " - TI-85: kääntäjä luovuttaa puuttuvan numeron 500 kohdalla, ja 1 paikka jää pois",
          " - TI-86: kääntäjä luovuttaa puuttuvan numeron 13 kohdalla, ja 1 paikka jää pois (eikä loppunimiötä P999 "
          "tule)"}},
        {"BasicRiviKatkeaa",
         {{0, place({alternating}, {{"Loppuun.", "999"}})}},
         {"Mikä rikkoisi käännetyn pelin (1):", " - BASIC: paikan 0 rivi 1 ei mahdu 255 merkin ohjelmariville vaan katkeaa"}},
        {"LaskimenValikkoJättääPois",
         {{0, place({"Alku."}, {{"1.", "999"}, {"2.", "999"}, {"3.", "999"}, {"4.", "999"}, {"5.", "999"}, {"", "0"},
                                {"7.", "999"}})}},
         {"Tiedostot, joita maker ei olisi kirjoittanut (1):",
          " - LUOLA.0 rivi 21: tyhjä valinta, jonka jälkeen on valintoja", "Mikä rikkoisi käännetyn pelin (2):",
          " - Pascal ja BASIC: paikan 0 valinta 7 tulee tyhjän valinnan jälkeen, eikä peli seuraa sitä",
          " - TI-85: paikan 0 valinta 7 jää pois valikosta, koska valintaa 6 ei ole"}},
        {"LaskimenEnsimmäinenKohta",
         {{0, place({"Alku."}, {{" ", "999"}, {"Loppuun.", "999"}})}},
         {"Tiedostot, joita maker ei olisi kirjoittanut (1):", " - LUOLA.0 rivi 16: valintana pelkkä välilyönti",
          "Mikä rikkoisi käännetyn pelin (1):",
          " - TI-85 ja TI-86: paikan 0 valinta 1 on tyhjä, mutta valikossa on silti kohta 1, joka vie paikkaan 999"}},
    };
}

}  // namespace

TEST(CheckProject, EachFixtureShowsItsOneKindOfProblem) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeProject(dir.path, "LUOLA", c.files);
        CheckRun run = runCheck(dir.path, {"LUOLA"});
        EXPECT_EQ(findings(run), c.expected) << run.errors;
        EXPECT_EQ(run.exitCode, c.expected.empty() ? 0 : 1);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back(), c.expected.empty() ? "Peli on valmis, eikä siinä ole korjattavaa."
                                                      : "Pelissä on korjattavaa.");
        // No byte of a place file reaches the output as a control byte.
        for (char byte : run.output)
            EXPECT_TRUE(static_cast<unsigned char>(byte) >= 32 || byte == '\r' || byte == '\n') << int(byte);
        EXPECT_EQ(run.errors, "");
    }
}

TEST(CheckProject, SampleGameIsCleanAndWritesNothing) {
    std::filesystem::path sample = testing_support::sourceDir() / "examples";
    auto before = testing_support::directoryEntries(testing_support::sourceDir());
    auto samples = testing_support::directoryEntries(sample);
    CheckRun run = runCheck(testing_support::sourceDir(), {"examples/LUOLA"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(hasLine(run, "Paikat (6): 0-5"));
    EXPECT_TRUE(hasLine(run, "Suurin numero: 5"));
    EXPECT_TRUE(findings(run).empty());
    EXPECT_EQ(testing_support::directoryEntries(sample), samples);
    EXPECT_EQ(testing_support::directoryEntries(testing_support::sourceDir()), before);

    // The README shows this report as it is.
    std::string shown = "    $ build/bin/check-project examples/LUOLA\n";
    for (const std::string& line : run.lines) shown += "    " + line + "\n";
    EXPECT_NE(testing_support::readBytes(testing_support::sourceDir() / "README.md").find(shown), std::string::npos)
        << shown;
}

TEST(CheckProject, JsonHoldsTheSameReport) {
    TempDir dir;
    writeProject(dir.path, "LUOLA",
                 {{0, place({"Alku."}, {{"Sisään.", "1"}, {"Outoon.", "x\"y"}})},
                  {1, place({"Luola."}, {{"Ulos.", "999"}, {"Syvemmälle.", "2"}, {"", "0"}, {"Ohi.", "999"}})},
                  {4, place({std::string(81, 'a')}, {{"Kehä.", "4"}})}});
    CheckRun run = runCheck(dir.path, {"--json", "LUOLA"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output,
              "{\"project\":\"LUOLA\",\"places\":[0,1,4],\"highest\":4,"
              "\"unwritten\":[{\"place\":1,\"choice\":2,\"target\":2,\"walk\":\"12\"}],"
              "\"unreachable\":[4],\"noWayOut\":[4],"
              "\"badTargets\":[{\"place\":0,\"choice\":2,\"target\":\"x\\\"y\",\"reads\":0,"
              "\"kind\":\"notNumber\",\"reason\":\"\\\"x\\\"y\\\" ei ole luku (luetaan 0)\"}],"
              "\"oddFiles\":[{\"place\":1,\"file\":\"LUOLA.1\",\"line\":18,\"kind\":\"choiceGap\","
              "\"reason\":\"rivi 18: tyhj\\u00e4 valinta, jonka j\\u00e4lkeen on valintoja\"},{\"place\":4,\"file\":\"LUOLA.4\",\"line\":1,\"kind\":\"longLine\","
              "\"reason\":\"rivi 1: 81 merkki\\u00e4, yli 80: loppu katkeaa\"}],"
              "\"targetProblems\":[{\"compilers\":[\"pascal\",\"basic\"],\"place\":1,\"choice\":4,"
              "\"kind\":\"notFollowed\",\"reason\":\"paikan 1 valinta 4 tulee tyhj\\u00e4n valinnan j\\u00e4lkeen, "
              "eik\\u00e4 peli seuraa sit\\u00e4\"}],"
              "\"complete\":false}\r\n");
}

TEST(CheckProject, Utf8FilesAreToldAndAreNoProblem) {
    // Place 0 as an editor saves it in UTF-8, with a line of 80 characters
    // that is 160 bytes; place 2 the same with a byte-order mark; place 1
    // in code page 437.
    const std::string eighty = repeated("ä", 80);
    const std::string utf8Place = testing_support::utf8(place({eighty}, {{"Mökkiin.", "1"}, {"Ohi.", "2"}}));
    TempDir dir;
    writeProject(dir.path, "LUOLA",
                 {{0, utf8Place}, {1, place({"Mökki."}, {{"Loppuun.", "999"}})}, {2, "\xEF\xBB\xBF" + utf8Place}});
    CheckRun run = runCheck(dir.path, {"LUOLA"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(findings(run),
              std::vector<std::string>{"Paikat, joiden tiedostot ovat UTF-8:aa (maker tallentaa ne samoin) (2): 0, 2"});
    EXPECT_EQ(run.lines.back(), "Peli on valmis, eikä siinä ole korjattavaa.");

    run = runCheck(dir.path, {"--json", "LUOLA"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find(R"("oddFiles":[],"utf8Places":[0,2],"targetProblems":[],"complete":true})"),
              std::string::npos)
        << run.output;
}

TEST(CheckProject, ProjectNameAsTheMakerWroteItsFiles) {
    // Typed in UTF-8, the name is code page 437 for the maker, whose files
    // carry it in UTF-8 again.
    TempDir dir;
    std::filesystem::create_directory(dir.path / "pelit");
    writeProject(dir.path / "pelit", "MÖKKI", {{0, place({"Alku."}, {{"Loppuun.", "999"}})}});
    CheckRun run = runCheck(dir.path, {"pelit/MÖKKI"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(hasLine(run, "Projekti: pelit/MÖKKI"));
    EXPECT_TRUE(hasLine(run, "Paikat (1): 0"));

    // A longer name is cut where the maker cuts it.
    const std::string longName = "pelit/" + std::string(80, 'A');
    const std::string cutName = longName.substr(0, ProjectNameLimit);
    writeProject(dir.path, cutName, {{0, place({"Alku."}, {{"Loppuun.", "999"}})}});
    run = runCheck(dir.path, {longName});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(hasLine(run, "Projekti: " + cutName));

    // A character that code page 437 lacks cannot be typed into the maker.
    run = runCheck(dir.path, {"PELI€"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("merkki"), std::string::npos) << run.errors;
}

TEST(CheckProject, Usage) {
    TempDir dir;
    // --help and --version as the kit's other programs give them: UTF-8 in
    // a UTF-8 locale, piped too, code page 437 otherwise.
    const std::string usage = "Käyttö: check-project [--json] [--dot TIEDOSTO] [--svg TIEDOSTO]";
    CheckRun help = runCheck(dir.path, {"--help"}, "LC_ALL=C.UTF-8");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.output.substr(0, help.output.find('\n')), usage);
    help = runCheck(dir.path, {"--help"}, "LC_ALL=C");
    EXPECT_EQ(help.output.substr(0, help.output.find('\n')), cp437(usage));
    CheckRun version = runCheck(dir.path, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.output.starts_with("check-project (Tarinakone) ")) << version.output;

    const std::vector<std::string> bad[] = {
        {},                      // no project
        {"A", "B"},              // two projects
        {"--kartta", "A"},       // no such option
        {"A", "--dot"},          // no file name
        {"--dot", "a.dot", "--dot", "b.dot", "A"},
    };
    for (const auto& arguments : bad) {
        CheckRun run = runCheck(dir.path, arguments);
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        EXPECT_TRUE(run.errors.starts_with("check-project: ")) << run.errors;
        EXPECT_EQ(run.output, "");
    }
    EXPECT_TRUE(testing_support::directoryEntries(dir.path).empty());
}

// -h is --help; run under its installed name, the program names itself so,
// and the usage's second line stays under the options of the first.
TEST(CheckProject, NamesItselfByTheNameItWasRunAs) {
    TempDir dir;
    CheckRun help = runCheck(dir.path, {"--help"});
    EXPECT_EQ(runCheck(dir.path, {"-h"}).output, help.output);
    std::filesystem::create_symlink(testing_support::binaryDir() / "check-project", dir.path / "tarinakone-check");
    EXPECT_EQ(testing_support::runCommand(dir.path, "LC_ALL=C.UTF-8 ./tarinakone-check -h >out 2>err"), 0);
    std::string expected = help.output;
    expected.replace(0, help.output.find('\n'),
                     "Käyttö: tarinakone-check [--json] [--dot TIEDOSTO] [--svg TIEDOSTO]");
    expected.insert(expected.find('\n') + 1, std::string(std::string("tarinakone-check").size() -
                                                          std::string("check-project").size(), ' '));
    EXPECT_EQ(testing_support::readBytes(dir.path / "out"), expected);
    EXPECT_EQ(testing_support::runCommand(dir.path, "LC_ALL=C.UTF-8 ./tarinakone-check --version >out 2>err"), 0);
    EXPECT_TRUE(testing_support::readBytes(dir.path / "out").starts_with("tarinakone-check (Tarinakone) "));
}

// A name with no place file at all is no project: exit 2 and a line that
// says so, nothing on standard output; a name that ends in a place number
// gets the name without it suggested.
TEST(CheckProject, AProjectWithNoPlaceFileIsNoProject) {
    TempDir dir;
    writeProject(dir.path, "LUOLA", {{0, place({"Alku."}, {{"Loppuun.", "999"}})}});
    std::filesystem::create_directory(dir.path / "kansio");
    const struct {
        const char* argument;
        const char* line;
    } cases[] = {
        {"NOPE", "check-project: projektia ei ole: NOPE (ei yhtään paikkatiedostoa)\n"},
        {"LUOLA.0", "check-project: projektia ei ole: LUOLA.0 (ei yhtään paikkatiedostoa); tarkoititko LUOLA?\n"},
        {"./LUOLA.998", "check-project: projektia ei ole: ./LUOLA.998 (ei yhtään paikkatiedostoa); tarkoititko ./LUOLA?\n"},
        {"LUOLA.x", "check-project: projektia ei ole: LUOLA.x (ei yhtään paikkatiedostoa)\n"},
        {"kansio/.0", "check-project: projektia ei ole: kansio/.0 (ei yhtään paikkatiedostoa)\n"},
    };
    for (const auto& c : cases) {
        CheckRun run = runCheck(dir.path, {"--dot", "kartta.dot", c.argument});
        EXPECT_EQ(run.exitCode, 2) << c.argument;
        EXPECT_EQ(run.output, "") << c.argument;
        EXPECT_EQ(run.errors, c.line);
    }
    EXPECT_EQ(testing_support::directoryEntries(dir.path), (std::vector<std::string>{"LUOLA.0", "kansio"}));
    EXPECT_EQ(runCheck(dir.path, {"LUOLA"}).exitCode, 0);
}

// "-" as a map file is standard output: the map alone goes there (no
// report, no file named "-"), and the exit code still tells.
TEST(CheckProject, AMapFileDashIsStandardOutput) {
    TempDir dir;
    writeProject(dir.path, "LUOLA", {{0, place({"Alku."}, {{"Loppuun.", "999"}})}});
    CheckRun file = runCheck(dir.path, {"--dot", "kartta.dot", "LUOLA"});
    CheckRun dash = runCheck(dir.path, {"--dot", "-", "LUOLA"});
    EXPECT_EQ(dash.exitCode, 0) << dash.errors;
    EXPECT_EQ(dash.output, testing_support::readBytes(dir.path / "kartta.dot"));
    EXPECT_EQ(testing_support::directoryEntries(dir.path), (std::vector<std::string>{"LUOLA.0", "kartta.dot"}));
    CheckRun two = runCheck(dir.path, {"--dot", "-", "--svg", "-", "LUOLA"});
    EXPECT_EQ(two.exitCode, 2);
    EXPECT_EQ(two.output, "");
}

// No control character reaches the terminal from an argument: neither a
// C1 byte on its own nor a C1 character in UTF-8.
TEST(CheckProject, AnArgumentIsShownWithoutControlCharacters) {
    TempDir dir;
    for (const char* argument : {"A\x9b" "31mB", "A\xc2\x9b" "31mB", "A\x1b[31mB"}) {
        CheckRun run = runCheck(dir.path, {argument});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.ends_with(": A?31mB\n") || run.errors.ends_with(": A?[31mB\n")) << run.errors;
        for (std::size_t i = 0; i < run.errors.size();) {
            char32_t cp = 0;
            ASSERT_TRUE(utf8Next(run.errors, i, cp)) << i;
            EXPECT_TRUE(cp == '\n' || (cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0))) << i;
        }
    }
}

TEST(CheckProject, MapFilesAreWrittenWholeOrNotAtAll) {
    TempDir dir;
    writeProject(dir.path, "LUOLA", {{0, place({"Alku."}, {{"Loppuun.", "999"}})}});

    // Over an existing file: replaced, with no temporary file left.
    testing_support::writeBytes(dir.path / "kartta.dot", "vanha");
    CheckRun run = runCheck(dir.path, {"--dot", "kartta.dot", "LUOLA"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(testing_support::readBytes(dir.path / "kartta.dot").starts_with("digraph \"LUOLA\" {\n"));
    EXPECT_EQ(testing_support::directoryEntries(dir.path),
              (std::vector<std::string>{"LUOLA.0", "kartta.dot"}));

    // A full device: the message and exit 2, and the device stays a device.
    run = runCheck(dir.path, {"--dot", "/dev/full", "LUOLA"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("/dev/full"), std::string::npos) << run.errors;
    struct stat info;
    ASSERT_EQ(stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    // A folder that does not exist: nothing is written anywhere.
    run = runCheck(dir.path, {"--dot", "ei/kartta.dot", "LUOLA"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(testing_support::directoryEntries(dir.path),
              (std::vector<std::string>{"LUOLA.0", "kartta.dot"}));
}

TEST(CheckProject, LineEndsThatTheReaderSmoothsOver) {
    // Each file reads as the same place; only its bytes tell how it was made.
    const std::string plain = place({"Alku."}, {{"Loppuun.", "999"}});
    const std::string withoutLast = plain.substr(0, plain.size() - 2);
    struct Case {
        std::string bytes;
        std::string oddFiles;
    } cases[] = {
        {withoutLast, R"([{"place":0,"file":"LUOLA.0","line":35,"kind":"noLastLineEnd",)"},
        {withoutLast + "\r", R"([{"place":0,"file":"LUOLA.0","line":35,"kind":"loneCarriageReturn",)"},
        {withoutLast + "\x1a" + "\r\nrest", R"([{"place":0,"file":"LUOLA.0","line":35,"kind":"ctrlZ",)"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writeProject(dir.path, "LUOLA", {{0, c.bytes}});
        CheckRun run = runCheck(dir.path, {"--json", "LUOLA"});
        EXPECT_EQ(run.exitCode, 1);
        std::size_t odd = run.output.find("\"oddFiles\":");
        ASSERT_NE(odd, std::string::npos) << run.output;
        EXPECT_EQ(run.output.substr(odd + 11, c.oddFiles.size()), c.oddFiles) << run.output;
        EXPECT_NE(run.output.find("\"targetProblems\":[]"), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '{'), 2) << run.output;  // the object and one finding
    }
}

namespace {

// Every open that succeeds of a name in `folder` (the folder's own under
// ""), as inotify reports them from the watch on. The closes are watched
// too: inotify makes one event of the same event twice in a row, so that
// an open after the close of the same file would not count.
struct OpenWatch {
    int fd = -1;
    explicit OpenWatch(const std::filesystem::path& folder) : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd, 0);
        EXPECT_GE(inotify_add_watch(fd, folder.c_str(), IN_OPEN | IN_CLOSE), 0);
    }
    ~OpenWatch() { close(fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // The opens by name since the last call; the events of a run that has
    // ended are all queued.
    std::map<std::string, int> opens() const {
        std::map<std::string, int> counts;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                EXPECT_EQ(event->mask & IN_Q_OVERFLOW, 0u);
                if (event->mask & IN_OPEN) ++counts[event->len > 0 ? std::string(event->name) : std::string()];
                at += sizeof(inotify_event) + event->len;
            }
        }
        return counts;
    }
};

}  // namespace

TEST(CheckProject, ListsTheFolderOnceAndOpensEachPlaceFileOnce) {
    const std::string clean = place({"Alku."}, {{"Loppuun.", "999"}});
    struct Case {
        std::string project;    // as typed
        std::string folder;     // the project's folder in the temporary one
        std::string prefix;     // of the place files' names there (UTF-8)
        std::vector<int> places;
        std::vector<std::string> otherFiles;  // no place file of the project, never opened
        std::string placesLine;
    } cases[] = {
        {"LUOLA", "", "LUOLA", {0, 1, 2, 5, 999},
         {"LUOLA.05", "LUOLA.1000", "LUOLA.x", "LUOLA.", "LUOLA", "LUOLAT.1", "XLUOLA.1", "LUOLA.3 ", "luola.3",
          "MUU.4"},
         "Paikat (5): 0-2, 5, 999"},
        {"pelit/MÖKKI", "pelit", "MÖKKI", {0, 1}, {"MOKKI.1", "MÖKKI.01", "MÖKKI.2.bak"}, "Paikat (2): 0, 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        TempDir dir;
        const std::filesystem::path folder = dir.path / c.folder;
        std::filesystem::create_directories(folder);
        ProjectFiles files;
        for (int n : c.places) files[n] = clean;
        writeProject(folder, c.prefix, files);
        for (const std::string& name : c.otherFiles) testing_support::writeBytes(folder / name, clean);
        // Names of places that are no files: never opened, nothing blocks.
        std::filesystem::create_directory(folder / (c.prefix + ".7"));
        ASSERT_EQ(mkfifo((folder / (c.prefix + ".8")).c_str(), 0666), 0);

        OpenWatch watch(folder);
        CheckRun run = runCheck(dir.path, {c.project});
        std::map<std::string, int> expected{{"", 1}};  // the one listing of the folder
        for (int n : c.places) expected[c.prefix + "." + std::to_string(n)] = 1;
        EXPECT_EQ(watch.opens(), expected);
        EXPECT_TRUE(hasLine(run, c.placesLine)) << run.output;
        EXPECT_EQ(run.errors, "");
    }
}

TEST(CheckProject, FolderThatCannotBeListedGivesTheSameReport) {
    // A folder that nobody may list but anybody may pass through: its place
    // files still open, and the check finds them by their numbers.
    TempDir dir;
    chmod(dir.path.c_str(), 0755);
    const std::filesystem::path folder = dir.path / "salainen";
    std::filesystem::create_directory(folder);
    writeProject(folder, "LUOLA",
                 {{0, place({"Alku."}, {{"Sisään.", "2"}, {"Ohi.", "3"}})},
                  {2, place({std::string(90, 'a')}, {{"Loppuun.", "999"}})}});
    // Words in front: root reads every folder, so root runs the check as
    // nobody; another user runs it as is, the folder being its own.
    const std::string nobody = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "env";
    CheckRun listed = runCheck(dir.path, {"salainen/LUOLA"}, nobody);
    chmod(folder.c_str(), 0311);
    CheckRun unlisted = runCheck(dir.path, {"salainen/LUOLA"}, nobody);
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(listed.exitCode, 1) << listed.errors;
    EXPECT_TRUE(hasLine(listed, "Paikat (2): 0, 2")) << listed.output;
    EXPECT_EQ(unlisted.output, listed.output);
    EXPECT_EQ(unlisted.exitCode, listed.exitCode);
    EXPECT_EQ(unlisted.errors, "");
}
