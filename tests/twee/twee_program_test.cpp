// The real twee on real files: the sample game out to Twee 3, read by the
// field's own tool extwee, compiled by it to Twine 2 HTML and brought back
// byte for byte; round trips of a Twine story; the map's layout; what the
// export tells and what the import refuses; and a story made in the field
// walked in the maker, compiled by all five compilers and played under Free
// Pascal.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "tests/support/test_files.h"
#include "tests/support/tmux_session.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// PeerDir holds the node_modules with extwee; TestsDir, on the next line, holds the script
// extwee_story.mjs and the fixtures.
const fs::path PeerDir = TWEE_PEER_DIR;
const fs::path TestsDir = TWEE_TESTS_DIR;

struct TweeRun {
    int exitCode = -1;
    std::string out;  // standard output, CR LF turned into LF
    std::string err;
};

std::string withoutCr(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// `command` by /bin/sh in `dir` in a UTF-8 locale (every command of a
// pipeline); its output caught outside `dir`.
TweeRun runIn(const fs::path& dir, const std::string& command) {
    // A directory of its own for out and err, because several tests list dir afterwards and expect
    // nothing there but their own files and what twee wrote.
    TempDir capture;
    TweeRun run;
    // LC_ALL is exported first, as an assignment in front of the command would reach just the
    // first program of a pipeline. The redirections stand at the end and so catch the output of a
    // pipeline's last program.
    run.exitCode = runCommand(dir, "LC_ALL=C.UTF-8; export LC_ALL; " + command + " >" +
                                       shellQuote(capture.path / "out") + " 2>" + shellQuote(capture.path / "err"));
    run.out = withoutCr(readBytes(capture.path / "out"));
    run.err = readBytes(capture.path / "err");
    return run;
}

std::string words(const std::vector<std::string>& arguments) {
    std::string all;
    for (const std::string& a : arguments) all += " " + shellQuote(a);
    return all;
}

// environment goes before the program as shell text, without quoting, so that it works as an
// assignment such as PATH=/nonexistent; a value with special characters has to be quoted by the
// caller. twee is started by its full path and is found whatever PATH says.
TweeRun twee(const fs::path& dir, const std::vector<std::string>& arguments, const std::string& environment = {}) {
    return runIn(dir, environment + " " + shellQuote(binaryDir() / "twee") + words(arguments));
}

// The place files of a project in `dir`, by name.
std::map<std::string, std::string> placeFiles(const fs::path& dir, const std::string& project) {
    std::map<std::string, std::string> files;
    // A place file ends in a dot and digits, which keeps PELI.twee and PELI.html out of the
    // comparison.
    static const std::regex placeName(R"(\.(\d+)$)");
    for (const std::string& name : directoryEntries(dir))
        if (name.starts_with(project + ".") && std::regex_search(name, placeName))
            files[name] = readBytes(dir / name);
    return files;
}

void copySample(const fs::path& dir) {
    for (int n = 0; n <= 5; ++n)
        fs::copy_file(sourceDir() / "examples" / ("LUOLA." + std::to_string(n)), dir / ("LUOLA." + std::to_string(n)));
}

// ---- extwee -------------------------------------------------------------------

struct PeerPassage {
    std::string name, tags, position, size;
    std::vector<std::string> text;
    std::vector<std::string> links;
};

struct PeerStory {
    std::string name, ifid, format, formatVersion, start;
    std::vector<PeerPassage> passages;
};

// Gives at least one field, for an empty line too, so f[0] can be read without a check. Two tabs
// in a row give an empty field, which keeps the later fields in their places.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab - at));
        if (tab == std::string::npos) return fields;
        at = tab + 1;
    }
}

// The story in `file` as extwee reads it (extwee_story.mjs).
PeerStory extweeRead(const fs::path& file) {
    TweeRun run = runIn(file.parent_path(), "node " + shellQuote(TestsDir / "extwee_story.mjs") + " " +
                                            shellQuote(PeerDir) + " " + shellQuote(file));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    PeerStory story;
    std::istringstream lines(run.out);
    // The script prints one record to a line, with tabs between the fields. The story line
    // replaces the whole record and so has to come before the passages; a text or link line
    // belongs to the last passage begun. Text is taken with substr(5), past the word text and its
    // tab, so tabs inside it stay.
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f = splitTabs(line);
        if (f[0] == "story" && f.size() == 6) story = PeerStory{f[1], f[2], f[3], f[4], f[5], {}};
        else if (f[0] == "passage" && f.size() == 5) story.passages.push_back(PeerPassage{f[1], f[2], f[3], f[4], {}, {}});
        else if (f[0] == "text" && !story.passages.empty()) story.passages.back().text.push_back(line.substr(5));
        else if (f[0] == "link" && !story.passages.empty()) story.passages.back().links.push_back(f[1]);
    }
    return story;
}

// extwee's Twine 2 HTML of a Twee file, with the tests' story format.
void extweeCompile(const fs::path& twee, const fs::path& html) {
    TweeRun run = runIn(twee.parent_path(), "node " + shellQuote(PeerDir / "node_modules/extwee/src/extwee.js") +
                                            " -c -i " + shellQuote(twee) + " -o " + shellQuote(html) + " -s " +
                                            shellQuote(TestsDir / "fixtures/story-format.js"));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
}

// ---- Place files as a test reads them -------------------------------------------------------

struct ShownPlace {
    std::vector<std::string> description;  // up to the last line that holds anything, UTF-8
    std::vector<std::pair<std::string, std::string>> choices;  // text, target
};

ShownPlace shownPlace(const std::string& bytes) {
    std::vector<std::string> lines = splitCrlfLines(bytes);
    ShownPlace place;
    int last = 0;
    for (int i = 0; i < 15; ++i)
        if (!lines[i].empty()) last = i + 1;
    for (int i = 0; i < last; ++i) place.description.push_back(utf8(lines[i]));
    for (int k = 0; k < 10; ++k)
        if (!lines[15 + k].empty()) place.choices.push_back({utf8(lines[15 + k]), lines[25 + k]});
    return place;
}

// The way back from shownPlace: takes UTF-8, turns it into code page 437 and gives the bytes of a
// place file. The pairs are split into two lists in which the same index means the same choice.
std::string placeBytes(const std::vector<std::string>& description,
                       const std::vector<std::pair<std::string, std::string>>& choices) {
    PlaceLines lines;
    lines.description = description;
    for (const auto& [text, target] : choices) {
        lines.choices.push_back(text);
        lines.targets.push_back(target);
    }
    return placeFileBytes(placeInCp437(lines));
}

struct Box {
    long left, top;
};

// The passages' positions of a Twee file, by name.
std::map<std::string, Box> positionsOf(const std::string& twee) {
    std::map<std::string, Box> boxes;
    // Matches a header that is a number with a position and a size of 100,100 and nothing else.
    // Any other header is missing from the result, so a test that counts the boxes also checks the
    // form of the headers.
    static const std::regex header(R"re(^:: (\d+) \{"position":"(\d+),(\d+)","size":"100,100"\}$)re");
    std::istringstream lines(twee);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, header)) boxes[m[1]] = Box{std::stol(m[2]), std::stol(m[3])};
    }
    return boxes;
}

std::string ifidOf(const std::string& twee) {
    std::smatch m;
    static const std::regex ifid(R"re("ifid": "([^"]*)")re");
    return std::regex_search(twee, m, ifid) ? std::string(m[1]) : std::string();
}

}  // namespace

TEST(TweeExport, SampleGameGoesThroughExtweeAndComesBackByteForByte) {
    TempDir dir;
    copySample(dir.path);
    TweeRun exported = twee(dir.path, {"export", "LUOLA"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, "Viety 6 paikkaa tiedostoon LUOLA.twee.\n");
    EXPECT_EQ(exported.err, "") << "dot lays the map out";

    // extwee reads the story data, every passage by its number and every
    // link as the kit wrote them.
    PeerStory story = extweeRead(dir.path / "LUOLA.twee");
    EXPECT_EQ(story.name, "LUOLA");
    // The pattern of a name-based UUID: the third group opens with 5, the fourth with 8, 9, A or
    // B, and the letters are capitals.
    EXPECT_TRUE(std::regex_match(story.ifid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-5[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << story.ifid;
    EXPECT_EQ(story.format, "Harlowe");
    EXPECT_EQ(story.formatVersion, "3.3.9");
    EXPECT_EQ(story.start, "0");
    ASSERT_EQ(story.passages.size(), 7u);
    for (int n = 0; n <= 5; ++n) {
        SCOPED_TRACE("place " + std::to_string(n));
        const PeerPassage& passage = story.passages[n];
        EXPECT_EQ(passage.name, std::to_string(n));
        EXPECT_EQ(passage.size, "100,100");
        ShownPlace place = shownPlace(readBytes(dir.path / ("LUOLA." + std::to_string(n))));
        // A passage has the lines of the description, one empty line and then a link for each
        // choice, its text before the arrow and its target after it. The expected lines are built
        // from the place file itself, so the sample can change its texts without a change here.
        std::vector<std::string> expected = place.description;
        expected.push_back("");
        std::vector<std::string> targets;
        for (const auto& [text, target] : place.choices) {
            expected.push_back("[[" + text + "->" + target + "]]");
            targets.push_back(target);
        }
        EXPECT_EQ(passage.text, expected);
        EXPECT_EQ(passage.links, targets);
    }
    EXPECT_EQ(story.passages[6].name, "999");
    EXPECT_EQ(story.passages[6].text, std::vector<std::string>{"GAME OVER"});

    // Back from the Twee file and from extwee's Twine 2 HTML.
    extweeCompile(dir.path / "LUOLA.twee", dir.path / "LUOLA.html");
    for (std::string file : {"LUOLA.twee", "LUOLA.html"}) {
        SCOPED_TRACE(file);
        // Each import needs an empty directory, since twee refuses a project that has places.
        TempDir back;
        TweeRun imported = twee(back.path, {"import", (dir.path / file).string(), "LUOLA"});
        EXPECT_EQ(imported.exitCode, 0) << imported.out << imported.err;
        EXPECT_TRUE(imported.out.ends_with("\nKaikki tuli mukaan.\n")) << imported.out;
        EXPECT_EQ(placeFiles(back.path, "LUOLA"), placeFiles(dir.path, "LUOLA"));
    }

    // Another export of the same game is the same file.
    std::string first = readBytes(dir.path / "LUOLA.twee");
    ASSERT_EQ(twee(dir.path, {"export", "LUOLA", "toinen.twee"}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.path / "toinen.twee"), first);
    // A lone - as the file sends the story to standard output. runIn takes the CRs out of what it
    // caught, while first is as the file has it, so the two can be equal only if the file has
    // none.
    TweeRun toOutput = runIn(dir.path, shellQuote(binaryDir() / "twee") + " export LUOLA - | cat");
    EXPECT_EQ(toOutput.exitCode, 0);
    EXPECT_EQ(toOutput.out, first);
}

TEST(TweeExport, EveryCharacterOfThePlaceFilesGoesOutAsItselfAndComesBack) {
    // Every printable code page 437 character, as the maker takes them
    // (the blank in the middle: extwee trims a passage's text).
    std::string all;
    // The 222 bytes from 33 to 255 without 127, and one blank after the byte 100: 223 characters,
    // which the cut at 80 turns into lines of 80, 80 and 63.
    for (int byte = 33; byte < 256; ++byte) {
        if (byte != 127) all.push_back(static_cast<char>(byte));
        if (byte == 100) all.push_back(' ');
    }
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < all.size(); at += 80) lines.push_back(all.substr(at, 80));
    lines.push_back(" ");
    lines.push_back(cp437("  sisennetty rivi ja välilyöntejä lopussa   "));
    TempDir dir;
    // The texts are already in code page 437, so placeInCp437 is not called. Some choices hold the
    // link signs themselves: a->b with the target 999 goes out as [[a->b->999]], and the reader
    // splits it at the rightmost arrow.
    PlaceLines place{lines, {all.substr(100, 80), "'\"<>&", "a->b", "x|y", "z<-w"}, {"1", "0", "999", "2", "3"}};
    writeBytes(dir.path / "PELI.0", placeFileBytes(place));
    TweeRun exported = twee(dir.path, {"export", "PELI"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;

    PeerStory story = extweeRead(dir.path / "PELI.twee");
    ASSERT_EQ(story.passages.size(), 2u);
    EXPECT_EQ(story.passages[0].text[0], utf8(lines[0]));
    EXPECT_EQ(story.passages[0].text[2], utf8(lines[2]));
    EXPECT_EQ(story.passages[0].links, (std::vector<std::string>{"1", "0", "999", "2", "3"}));

    TempDir back;
    TweeRun imported = twee(back.path, {"import", (dir.path / "PELI.twee").string(), "PELI"});
    EXPECT_EQ(imported.exitCode, 0) << imported.out;
    EXPECT_EQ(readBytes(back.path / "PELI.0"), readBytes(dir.path / "PELI.0"));
}

TEST(TweeExport, TextsThatWouldNotComeBackAreTold) {
    struct Case {
        std::string description, choice;
        std::string told;  // on standard error
    };
    // Each of the first six rows has one thing that would not come back as it is, or lacks a
    // choice; the last has no such thing and must give exit code 0 and no message.
    const std::vector<Case> cases = {
        {":: ei otsikko", "Eteen.", "twee: paikka 0: rivi alkaa merkeillä ::"},
        {"Ovi [[auki]] on.", "Eteen.", "twee: paikka 0: kuvauksessa on [[ ]], josta tuonti tekisi valinnan"},
        {"(huom: tämä)", "Eteen.", "twee: paikka 0: kuvauksen rivi 1 ei palaisi"},
        {"Kuvaus.", "a]]b", "twee: paikka 0: valinnan 1 tekstissä on ]] tai ]["},
        {"Kuvaus.", "\x01", "twee: paikka 0: valinta 1 ei palaisi"},
        {"Kuvaus.", "", "twee: paikka 0: paikassa ei ole valintaa"},
        {"Kuvaus.", "Eteen.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description + " / " + c.choice);
        TempDir dir;
        std::vector<std::pair<std::string, std::string>> choices;
        if (!c.choice.empty()) choices.push_back({c.choice, "999"});
        writeBytes(dir.path / "PELI.0", placeBytes({c.description}, choices));
        TweeRun exported = twee(dir.path, {"export", "PELI"});
        // 1 means that the export was made but something in it was told: the file has to be there
        // in every row.
        EXPECT_EQ(exported.exitCode, c.told.empty() ? 0 : 1);
        EXPECT_TRUE(c.told.empty() ? exported.err.empty() : exported.err.starts_with(c.told)) << exported.err;
        EXPECT_TRUE(fs::exists(dir.path / "PELI.twee"));
    }
}

TEST(TweeExport, IfidStaysWithTheGameAndDiffersBetweenGames) {
    // Makes a game of one place in a directory of its own, exports it to standard output and gives
    // the ifid. The project lies in the folder kansio, so its name is given with a path.
    auto ifid = [](const std::string& project, const std::vector<std::string>& description, const std::string& choice) {
        TempDir dir;
        fs::create_directory(dir.path / "kansio");
        writeBytes(dir.path / "kansio" / (project + ".0"), placeBytes(description, {{choice, "999"}}));
        TweeRun run = twee(dir.path, {"export", "kansio/" + project, "-"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ifidOf(run.out);
    };
    std::string game = ifid("PELI", {"Alku."}, "Loppuun.");
    // The ifid follows the project's name and the description of place 0. Here just the text of
    // the choice differs, and the ifid is the same; in the next two lines the name and then the
    // description differ.
    EXPECT_EQ(game, ifid("PELI", {"Alku."}, "Toinen valinta."));  // a choice added
    EXPECT_NE(game, ifid("MUU", {"Alku."}, "Loppuun."));
    EXPECT_NE(game, ifid("PELI", {"Toinen alku."}, "Loppuun."));
}

TEST(TweeExport, StoryMapHasTheShapeOfTheKitsMapOrAGridWithoutDot) {
    TempDir dir;
    // Place 0 leads to 1 and 2, both of them lead to 3, and 3 to the end. Place 7 is named as a
    // target but has no file, so it gets no box.
    writeBytes(dir.path / "PELI.0", placeBytes({"Risteys."}, {{"Vasen.", "1"}, {"Oikea.", "2"}}));
    writeBytes(dir.path / "PELI.1", placeBytes({"Vasen."}, {{"Eteen.", "3"}}));
    writeBytes(dir.path / "PELI.2", placeBytes({"Oikea."}, {{"Eteen.", "3"}, {"Kesken.", "7"}}));
    writeBytes(dir.path / "PELI.3", placeBytes({"Aukio."}, {{"Loppuun.", "999"}}));
    ASSERT_EQ(twee(dir.path, {"export", "PELI"}).exitCode, 0);
    std::map<std::string, Box> boxes = positionsOf(readBytes(dir.path / "PELI.twee"));
    ASSERT_EQ(boxes.size(), 5u);
    for (const auto& [name, box] : boxes) {
        EXPECT_EQ(box.left % 25, 0) << name;
        EXPECT_EQ(box.top % 25, 0) << name;
        for (const auto& [other, otherBox] : boxes) {
            if (other == name) continue;
            // The boxes are 100 by 100: two are clear of each other when their corners are at
            // least 100 apart in one direction, so either is enough.
            EXPECT_TRUE(std::abs(box.left - otherBox.left) >= 100 || std::abs(box.top - otherBox.top) >= 100)
                << name << " and " << other << " overlap";
        }
    }
    // Rank by rank, as dot draws the kit's map.
    EXPECT_LT(boxes["0"].top, boxes["1"].top);
    EXPECT_EQ(boxes["1"].top, boxes["2"].top);
    EXPECT_NE(boxes["1"].left, boxes["2"].left);
    EXPECT_LT(boxes["1"].top, boxes["3"].top);
    EXPECT_LT(boxes["3"].top, boxes["999"].top);

    TweeRun withoutDot = twee(dir.path, {"export", "PELI", "ruudukko.twee"}, "PATH=/nonexistent");
    EXPECT_EQ(withoutDot.exitCode, 0);
    EXPECT_TRUE(withoutDot.err.starts_with("twee: Graphvizin dot-ohjelmaa ei löydy")) << withoutDot.err;
    std::map<std::string, Box> grid = positionsOf(readBytes(dir.path / "ruudukko.twee"));
    // The grid goes 150 from column to column, starting from 100: place 3 lies at 100 + 3 * 150 =
    // 550. The end is on the first row as well.
    EXPECT_EQ(grid["0"].left, 100);
    EXPECT_EQ(grid["3"].left, 550);
    EXPECT_EQ(grid["999"].top, 100);

    // A dot that fails, and one that never ends (as on a game of hundreds
    // of places with ten choices each): the grid, and the export is done.
    struct Case {
        std::string dot, told;
    };
    // exec puts sleep in the place of the shell, so that the process called dot is the sleeper
    // itself and no child is left behind when it is ended. Its 120 seconds are well past the 20
    // that the message names.
    for (const Case& c : {Case{"exit 1", "twee: Graphvizin dot-ohjelma ei asetellut karttaa"},
                          Case{"exec sleep 120", "twee: Graphvizin dot-ohjelma ei saanut karttaa valmiiksi 20 sekunnissa"}}) {
        TempDir tools;
        writeBytes(tools.path / "dot", "#!/bin/sh\n" + c.dot + "\n");
        fs::permissions(tools.path / "dot", fs::perms::owner_all);
        // The file of the run before has the same grid, so it has to go: otherwise an export that
        // wrote nothing would pass.
        fs::remove(dir.path / "ruudukko.twee");
        // The made-up dot comes first in PATH; the system's directories follow, as the script
        // needs sleep.
        TweeRun run = twee(dir.path, {"export", "PELI", "ruudukko.twee"}, "PATH=" + shellQuote(tools.path) + ":/usr/bin:/bin");
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.err.starts_with(c.told)) << run.err;
        EXPECT_EQ(positionsOf(readBytes(dir.path / "ruudukko.twee"))["3"].left, 550);
    }
}

TEST(TweeImport, NeverWritesIntoAProjectThatHasPlaces) {
    // The name of the file is enough to stop the import: oma is not the content of a place, and
    // 999 is the number of the end.
    for (std::string existing : {"PELI.7", "PELI.999"}) {
        SCOPED_TRACE(existing);
        TempDir dir;
        writeBytes(dir.path / existing, "oma\r\n");
        writeBytes(dir.path / "tarina.twee", ":: Alku\nTeksti.\n");
        TweeRun run = twee(dir.path, {"import", "tarina.twee", "PELI"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "twee: projektissa on jo paikkoja, eikä tuonti korvaa niitä: " + existing + "\n");
        EXPECT_EQ(directoryEntries(dir.path), (std::vector<std::string>{existing, "tarina.twee"}));
        EXPECT_EQ(readBytes(dir.path / existing), "oma\r\n");
    }
}

TEST(TweeImport, FilesThatAreNoStoryGetALineAndNothingIsWritten) {
    struct Case {
        std::string bytes, told;
    };
    const std::vector<Case> cases = {
        {":: Alku\nHyvä rivi.\nHuono \xE4 rivi.\n", "twee: tarina.twee: rivi 3: teksti ei ole UTF-8-merkkejä\n"},
        {"\n\n::  [tagi]\nTeksti.\n", "twee: tarina.twee: rivi 3: kohdan otsikosta puuttuu nimi\n"},
        {":: Alku [tagi\n", "twee: tarina.twee: rivi 1: kohdan otsikon tunnisteilta [ puuttuu loppu ]\n"},
        {"Pelkkää tekstiä.\n", "twee: tarina.twee: ei ole Twee 3 -tarina"},
        {"<html><tw-storydata name=\"x\">\n<tw-passagedata name=\"A\">", "twee: tarina.twee: rivi 2: Twine 2 HTML"},
        {":: StoryTitle\nVain nimi\n", "twee: tarinassa ei ole yhtään kohtaa, josta tulisi paikka"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        TempDir dir;
        writeBytes(dir.path / "tarina.twee", c.bytes);
        TweeRun run = twee(dir.path, {"import", "tarina.twee", "PELI"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.starts_with(c.told)) << run.err;
        EXPECT_EQ(directoryEntries(dir.path), std::vector<std::string>{"tarina.twee"});
    }
    TempDir dir;
    TweeRun missing = twee(dir.path, {"import", "puuttuu.twee", "PELI"});
    EXPECT_EQ(missing.exitCode, 2);
    // The words in parentheses are the system's own, in English because runIn sets the C.UTF-8
    // locale.
    EXPECT_EQ(missing.err, "twee: tiedostoa ei voi lukea: puuttuu.twee (No such file or directory)\n");
}

TEST(TweeImport, ImportExportImportGivesTheSamePlacesTheSecondTime) {
    for (std::string fixture : {"kaikki-linkit.twee", "suuri-tarina.twee"}) {
        SCOPED_TRACE(fixture);
        TempDir first, second;
        TweeRun imported = twee(first.path, {"import", (TestsDir / "fixtures" / fixture).string(), "PELI"});
        // The first import tells of losses and gives 1. What it wrote must then go out and come in
        // again without any, hence 0 in both runs after it: what was left out or replaced is
        // already gone from the place files.
        ASSERT_EQ(imported.exitCode, 1) << imported.out << imported.err;
        TweeRun exported = twee(first.path, {"export", "PELI"});
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        TweeRun again = twee(second.path, {"import", (first.path / "PELI.twee").string(), "PELI"});
        EXPECT_EQ(again.exitCode, 0) << again.out;
        EXPECT_EQ(placeFiles(second.path, "PELI"), placeFiles(first.path, "PELI"));
    }
}

TEST(TweeImport, LongStoryWithItsListingAndItsCheck) {
    TempDir dir;
    TweeRun run = twee(dir.path, {"import", (TestsDir / "fixtures/suuri-tarina.twee").string(), "SAARI"});
    ASSERT_EQ(run.exitCode, 1) << run.err;
    std::map<std::string, std::string> files = placeFiles(dir.path, "SAARI");
    // 30 places from 0 to 29 and one at 31. Number 30 goes to Kääntöpuoli, a link target that the
    // story does not have.
    EXPECT_EQ(files.size(), 31u);
    for (std::string line : {
             "Tarina: \"Saariston kartta\" (Twee 3, 34 kohtaa)\n",
             "Paikat (31): 0-29, 31\n",
             "  paikka 0: \"Laituri\"\n",
             "  paikka 13: \"Kalamaja\"\n",
             "  - rivi 203: kohta \"Savusauna\" on jo aiemmin tiedostossa: tämä jätettiin pois\n",
             "  - rivi 28: linkki jätettiin pois, koska paikassa voi olla vain 10 valintaa: [[Katso karttaa->12]]\n",
             "  - rivi 43: kuvaus ei mahtunut 15 riville: 9 riviä jätettiin pois, ensimmäinen: ",
             "  - merkki U+20AC korvattiin: \"EUR\"\n",
             "  - merkki U+1F08 korvattiin: \"A\"\n",
             "  - rivi 190: linkin kohdetta \"Kääntöpuoli\" ei ole: valinta vie kirjoittamattomaan paikkaan 30\n",
             "Osa tarinasta jäi pois tai muuttui: katso yllä.\n",
         })
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;

    // The long passage fills fifteen lines of at most 80 characters.
    ShownPlace lighthouse = shownPlace(files["SAARI.3"]);
    EXPECT_EQ(lighthouse.description.size(), 15u);
    // Measured in code page 437, one byte to a character; in UTF-8 an ä counts as two.
    for (const std::string& line : lighthouse.description) EXPECT_LE(cp437(line).size(), 80u);

    // The kit's check finds the files as the maker writes them; the links
    // past the tenth leave places out of reach.
    TweeRun check = runIn(dir.path, shellQuote(binaryDir() / "check-project") + " SAARI");
    EXPECT_EQ(check.exitCode, 1);
    for (std::string line : {"Paikat (31): 0-29, 31\n", "Paikat, joista ei pääse loppuun 999: ei yhtään.\n",
                             "Kohteet, jotka eivät ole numeroita 0-999: ei yhtään.\n",
                             "Tiedostot, joita maker ei olisi kirjoittanut: ei yhtään.\n",
                             "Mikä rikkoisi käännetyn pelin: ei yhtään.\n"})
        EXPECT_NE(check.out.find(line), std::string::npos) << line << "\n" << check.out;
}

TEST(TweePeer, StoryMadeInTheFieldImportsWithTheListedLossesAndPlaysEverywhere) {
    TempDir dir;
    fs::copy_file(TestsDir / "fixtures/kaikki-linkit.twee", dir.path / "kaikki-linkit.twee");
    // The fixture is Twee; compiled by extwee it becomes Twine 2 HTML, so this import goes through
    // the other reader than the round trip of the same fixture above.
    extweeCompile(dir.path / "kaikki-linkit.twee", dir.path / "kaikki-linkit.html");
    TweeRun run = twee(dir.path, {"import", "kaikki-linkit.html", "PELI"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, readBytes(TestsDir / "fixtures/kaikki-linkit.listing"));
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(placeFiles(dir.path, "PELI").size(), 7u);
    EXPECT_EQ(readBytes(dir.path / "PELI.0"),
              placeBytes({"Seisot aukiolla. Tuuli kuljettaa \"vanhaa\" laulua - sanat ovat kreikkaa: Ωδi.",
                          "Polku haarautuu, ja  katsoo sinua."},
                         {{"Torni", "1"}, {"Kulje metsään", "2"}, {"Mene lähteelle", "3"}, {"Laskeudu luolaan", "4"},
                          {"Kysy tietä", "6"}}));
    EXPECT_EQ(readBytes(dir.path / "PELI.4"),
              placeBytes({"Luolassa on pimeää.", "Kuulet tippumista."}, {{"Syvemmälle", "5"}}));

    // Walked in the maker.
    {
        // Each key is sent after the text it answers has appeared, as a key sent sooner could meet
        // the wrong screen. The walk goes from place 0 to 1 and back, then to 4, to 5 and to the
        // end.
        TmuxSession maker(shellQuote(binaryDir() / "maker") + " --play", dir.path);
        ASSERT_TRUE(maker.waitForText("[Aloita uusi projekti]")) << maker.screenText();
        maker.sendText("PELI");
        maker.sendKey("Enter");
        ASSERT_TRUE(maker.waitForText("Seisot aukiolla.")) << maker.screenText();
        maker.sendText("1");
        ASSERT_TRUE(maker.waitForText("Tornin seinässä lukee: Dobro pozhalovat'.")) << maker.screenText();
        maker.sendText("1");
        ASSERT_TRUE(maker.waitForText("4)  Laskeudu luolaan")) << maker.screenText();
        maker.sendText("4");
        ASSERT_TRUE(maker.waitForText("Kuulet tippumista.")) << maker.screenText();
        maker.sendText("1");
        ASSERT_TRUE(maker.waitForText("1)  Loppu.")) << maker.screenText();
        maker.sendText("1");
        ASSERT_TRUE(maker.waitForText("B)Lopettaa?")) << maker.screenText();
        maker.sendText("B");
        EXPECT_EQ(maker.waitForExit(), 0) << maker.screenText();
    }

    // Compiled by all five compilers.
    const std::string answers = "xPELI\r6\r)\rEABCDEFGHIJE";
    for (std::string compiler : {"compile-pascal", "compile-basic", "compile-html"}) {
        writeBytes(dir.path / "keys", answers);
        TweeRun compiled = runIn(dir.path, shellQuote(binaryDir() / compiler) + " <keys");
        EXPECT_EQ(compiled.exitCode, 0) << compiler << compiled.out;
        EXPECT_NE(compiled.out.find("Käännetty 7 paikkaa tiedostoon PELI."), std::string::npos) << compiled.out;
    }
    for (std::string compiler : {"compile-ti85", "compile-ti86"}) {
        // These two get their answers as lines: the shell's printf turns each \n of its text into
        // a line break.
        TweeRun compiled = runIn(dir.path, "printf 'PELI\\n6\\n' | " + shellQuote(binaryDir() / compiler));
        EXPECT_EQ(compiled.exitCode, 0) << compiler << compiled.out;
        EXPECT_NE(compiled.out.find("Käännetty 7 paikkaa tiedostoon PELI.txt."), std::string::npos) << compiled.out;
    }
    for (std::string file : {"PELI.pas", "PELI.bas", "PELI.html", "PELI.txt"}) EXPECT_TRUE(fs::exists(dir.path / file));

    // The Pascal game played under Free Pascal.
    TweeRun fpc = runIn(dir.path, "fpc -Mtp -oPELI PELI.pas");
    ASSERT_EQ(fpc.exitCode, 0) << fpc.out;
    TmuxSession game(shellQuote(dir.path / "PELI"), dir.path);
    // The compiled game marks its choices with letters where the maker uses digits: the fourth is
    // D here and was 4 there. The keys below go to the forest and back, then down by D, A and A to
    // the end.
    ASSERT_TRUE(game.waitForText("D)  Laskeudu luolaan")) << game.screenText();
    game.sendText("B");
    ASSERT_TRUE(game.waitForText("Metsä on hiljainen.")) << game.screenText();
    ASSERT_TRUE(game.waitForText("Varjot liikkuvat.")) << game.screenText();
    game.sendText("A");
    ASSERT_TRUE(game.waitForText("D)  Laskeudu luolaan")) << game.screenText();
    game.sendText("D");
    ASSERT_TRUE(game.waitForText("Kuulet tippumista.")) << game.screenText();
    game.sendText("A");
    ASSERT_TRUE(game.waitForText("Syvä kuilu.")) << game.screenText();
    game.sendText("A");
    EXPECT_EQ(game.waitForExit(), 0) << game.screenText();
}

TEST(TweeCommandLine, UsageAndBadUsage) {
    TempDir dir;
    TweeRun help = twee(dir.path, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Käyttö: twee export PROJEKTI [TIEDOSTO]\n        twee import TIEDOSTO PROJEKTI\n"))
        << help.out;
    TweeRun version = twee(dir.path, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.starts_with("twee (Tarinakone) ")) << version.out;
    struct Case {
        std::vector<std::string> arguments;
        std::string told;
    };
    // The whole of standard error is compared with each row. All the rows run in the same empty
    // directory, so the export of PELI finds no places.
    const std::vector<Case> cases = {
        {{}, "twee: anna komento export tai import (katso --help)\n"},
        {{"export"}, "twee: anna vietävän projektin nimi (katso --help)\n"},
        {{"import", "tarina.twee"}, "twee: anna tuotava tiedosto ja projektin nimi (katso --help)\n"},
        {{"vie", "PELI"}, "twee: tuntematon komento (katso --help): vie\n"},
        {{"export", "--svg", "PELI"}, "twee: tuntematon valitsin (katso --help): --svg\n"},
        {{"export", "A", "B", "C"}, "twee: liikaa argumentteja (katso --help): C\n"},
        {{"export", "PELI\x1b[2J"}, "twee: projektin nimi: siinä on merkki, jota Tarinakone ei voi käyttää nimessä: PELI?[2J\n"},
        {{"export", "PELI"}, "twee: projektissa ei ole yhtään paikkaa: PELI\n"},
    };
    for (const Case& c : cases) {
        TweeRun run = twee(dir.path, c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.told;
        // The escape character in one of the names must not come out as it is: the message shows ?
        // in its place.
        EXPECT_EQ(run.err, c.told);
    }
    // None of the runs, help and version among them, may leave a file.
    EXPECT_TRUE(directoryEntries(dir.path).empty());
}
