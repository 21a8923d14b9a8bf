// Place files: naming, the number syntax of target lines, reading by the
// text rules, the existence probe, and writing the exact 35-line layout.
#include "game/place_file.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/console.h"
#include "common/cp437.h"
#include "common/text_file.h"
#include "tests/support/child_run.h"
#include "tests/support/test_files.h"

using testing_support::cp437;
using testing_support::crlfLines;
using testing_support::placeFileBytes;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// Checks place files from both sides: bytes put together by hand are read with readPlace and
// compared slot by slot, and places built in memory are written with writePlace and compared byte
// for byte with the 35-line layout. The file tests work in a TempDir, and projectIn names a
// project inside it, so that the place number alone picks the file. workedExamplePlace and
// workedExampleBytes are one place in its two forms and have to change together. Cases that end
// the program or might block run in a child process and are judged by how it ended.
Project projectIn(const TempDir& dir, std::string_view name = "LUOLA") {
    return makeText<NameCapacity>(dir.file(name));
}

// n lines "<prefix><i>" (i from 1), each ending in CR LF.
std::string numberedLines(int n, std::string_view prefix = "rivi ") {
    std::string all;
    for (int i = 1; i <= n; ++i) all += std::string(prefix) + std::to_string(i) + "\r\n";
    return all;
}

// Compares the given lines from the first slot on and requires every slot after them to be empty,
// so an empty list stands for a place without a description. Each line indexes a slot, so at most
// DescriptionLines of them may be given.
void expectDescription(const Place& place, std::initializer_list<std::string> lines) {
    int i = 0;
    for (const std::string& line : lines) {
        EXPECT_EQ(place.description[i].view(), line) << "description line " << i + 1;
        ++i;
    }
    for (; i < DescriptionLines; ++i) EXPECT_EQ(place.description[i].view(), "") << "description line " << i + 1;
}

void expectNoChoices(const Place& place, int from = 0) {
    for (int i = from; i < ChoiceSlots; ++i) {
        EXPECT_EQ(place.choices[i].view(), "") << "choice " << i + 1;
        EXPECT_EQ(place.targets[i], 0) << "target " << i + 1;
    }
}

// The worked example: three description lines, one choice to place 1.
Place workedExamplePlace() {
    // The slots not set below rely on a new Place having empty lines and targets of 0;
    // workedExampleBytes has a 0 line for each unused target.
    Place place;
    place.description[0].assign("Olet luolan suulla."_cp);
    // A line of one blank is not an empty line and has to keep its blank both when written and
    // when read.
    place.description[1].assign(" ");
    place.description[2].assign("Sisältä kuuluu ääniä."_cp);
    place.choices[0].assign("Mene sisään."_cp);
    place.targets[0] = 1;
    return place;
}

std::string workedExampleBytes() {
    std::string bytes = crlfLines({cp437("Olet luolan suulla."), " ", cp437("Sisältä kuuluu ääniä.")});
    for (int i = 4; i <= 15; ++i) bytes += "\r\n";
    bytes += cp437("Mene sisään.") + "\r\n";
    for (int i = 17; i <= 25; ++i) bytes += "\r\n";
    bytes += "1\r\n";
    // An unused slot still has a target line, and it holds a 0 rather than nothing.
    for (int i = 27; i <= 35; ++i) bytes += "0\r\n";
    return bytes;
}

}  // namespace

TEST(PlaceFileName, JoinsPrefixPointAndDecimalNumber) {
    struct Case {
        std::string prefix;
        PlaceNumber number;
        std::string name;
    } cases[] = {
        {"LUOLA", 0, "LUOLA.0"},
        {"LUOLA", 12, "LUOLA.12"},
        {"LUOLA", 998, "LUOLA.998"},
        {"A:\\PELIT\\LUOLA", 12, "A:\\PELIT\\LUOLA.12"},
        {"pelit/luola", 7, "pelit/luola.7"},
        {"", 5, ".5"},
        {"Luola ", 3, "Luola .3"},  // the prefix as typed: no trimming
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeFileName(makeText<NameCapacity>(c.prefix), c.number).view(), c.name) << c.prefix;
}

// A prefix of 253 characters and ".12" would make 256, one more than the name holds, so the last
// digit is cut. After a prefix of 255 there is no room even for the point.
TEST(PlaceFileName, LongNameIsCutTo255) {
    std::string prefix253(253, 'p');
    EXPECT_EQ(placeFileName(makeText<NameCapacity>(prefix253), 12).view(), prefix253 + ".1");
    std::string prefix255(255, 'p');
    EXPECT_EQ(placeFileName(makeText<NameCapacity>(prefix255), 12).view(), prefix255);
}

// The last two values are the ends of the signed 16-bit range. -32768 has no positive counterpart
// in 16 bits, so a formatter cannot simply negate it in that type.
TEST(FormatPlaceNumber, DecimalWithoutLeadingZerosOrBlanks) {
    struct Case {
        int value;
        std::string text;
    } cases[] = {{0, "0"}, {7, "7"}, {12, "12"}, {999, "999"}, {-1, "-1"}, {32767, "32767"}, {-32768, "-32768"}};
    for (const Case& c : cases) EXPECT_EQ(formatPlaceNumber(c.value).view(), c.text) << c.value;
}

// Text that breaks the syntax gives 0, just as a written 0 does. A number in range keeps its low
// 16 bits, taken as signed: 70000 - 65536 = 4464, and 999999999 leaves 51711, which is 51711 -
// 65536 = -13825. Decimal numbers must fit in signed 32 bits, while hexadecimal ones may use all
// 32, so $ffffffff is -1. The rows -2147483649 and 4294967297 prove the range check, since their
// low 16 bits alone would give -1 and 1.
TEST(ParsePlaceNumber, Table) {
    struct Case {
        std::string text;
        PlaceNumber value;
    } cases[] = {
        {"7", 7},
        {" 7", 7},
        {"   12", 12},
        {"7 ", 0},
        {"", 0},
        {" ", 0},
        {"\t7", 0},  // only blanks are skipped
        {"$A", 10},
        {"$a", 10},
        {"$7fff", 32767},
        {"-$A", -10},
        {"$-A", 0},
        {"-1", -1},
        {"+7", 7},
        {"+", 0},
        {"-", 0},
        {"- 7", 0},
        {"$", 0},
        {"+$", 0},
        {"$G", 0},
        {"7x", 0},
        {"1 2", 0},
        {"0012", 12},
        {"32768", -32768},
        {"65535", -1},
        {"70000", 4464},
        {"$ffffffff", -1},
        {"$10001", 1},
        {"$1ffffffff", 0},  // more than 32 bits
        {"999999999", -13825},
        {"1000000000", -13824},
        {"2147483647", -1},
        {"2147483648", 0},  // outside the signed 32-bit range
        {"-2147483647", 1},
        {"-2147483648", 0},
        {"-2147483649", 0},
        {"4294967297", 0},
        {"99999999999999999999", 0},
        {"999", 999},
    };
    for (const Case& c : cases) EXPECT_EQ(parsePlaceNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(ReadPlace, WorkedExampleBytes) {
    TempDir dir;
    writeBytes(dir.file("LUOLA.0"), workedExampleBytes());
    Place place = readPlace(projectIn(dir), 0);
    expectDescription(place, {cp437("Olet luolan suulla."), " ", cp437("Sisältä kuuluu ääniä.")});
    EXPECT_EQ(place.choices[0].view(), cp437("Mene sisään."));
    EXPECT_EQ(place.targets[0], 1);
    expectNoChoices(place, 1);
}

// A file that stops early is no error: its last five lines land in the first five choices, and
// every line after the end reads as empty, which makes the targets 0.
TEST(ReadPlace, TwentyLineFile) {
    TempDir dir;
    writeBytes(dir.file("LUOLA.3"), numberedLines(20));
    Place place = readPlace(projectIn(dir), 3);
    for (int i = 0; i < DescriptionLines; ++i) EXPECT_EQ(place.description[i].view(), "rivi " + std::to_string(i + 1));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(place.choices[i].view(), "rivi " + std::to_string(16 + i));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(place.targets[i], 0);
    expectNoChoices(place, 5);
}

TEST(ReadPlace, LfOnlyAndMixedLineEndsReadLineByLine) {
    // A place edited in an ordinary editor: LF line ends, or a mix of LF,
    // CR LF and CR.
    const char* ends[] = {"\n", "\r\n", "\r"};
    for (int mix = 0; mix < 2; ++mix) {
        SCOPED_TRACE(mix == 0 ? "LF alone" : "mixed");
        TempDir dir;
        std::string text;
        for (int i = 1; i <= 35; ++i)
            text += (i <= 25 ? "line " + std::to_string(i) : std::to_string(i - 25)) + ends[mix == 0 ? 0 : i % 3];
        writeBytes(dir.file("LUOLA.0"), text);
        Place place = readPlace(projectIn(dir), 0);
        for (int i = 0; i < DescriptionLines; ++i)
            EXPECT_EQ(place.description[i].view(), "line " + std::to_string(i + 1));
        for (int i = 0; i < ChoiceSlots; ++i) {
            EXPECT_EQ(place.choices[i].view(), "line " + std::to_string(i + 16));
            EXPECT_EQ(place.targets[i], i + 1);
        }
    }
}

TEST(ReadPlace, CtrlZInsideLineThreeEndsTheText) {
    TempDir dir;
    // The escape ends before the m, which is no hexadecimal digit; a letter from a to f there
    // would become part of it. Without the Ctrl-Z the file would have all 35 lines (4 + 21 + 10)
    // with targets 1 to 10, so reading past it would fill slots that must be empty.
    std::string text = "yksi\r\nkaksi\r\nkol\x1Ame\r\nnelja\r\n" + numberedLines(21, "") + numberedLines(10, "");
    writeBytes(dir.file("LUOLA.0"), text);
    Place place = readPlace(projectIn(dir), 0);
    expectDescription(place, {"yksi", "kaksi", "kol"});
    expectNoChoices(place);
}

TEST(ReadPlace, LongLineIsCutAndTheNextLineStaysNext) {
    TempDir dir;
    std::string longLine(100, 'x');
    longLine.replace(80, 5, "TAIL!");
    std::string text = longLine + "\r\n" + numberedLines(14) + crlfLines({"valinta"});
    for (int i = 17; i <= 25; ++i) text += "\r\n";
    // A target with more blanks in front than a place line holds is still a number.
    text += std::string(100, ' ') + "7\r\n";
    // These are targets 2 to 10. The 5 in the last slot shows that the target line of 101
    // characters before them was taken as one line.
    text += crlfLines({"0", "0", "0", "0", "0", "0", "0", "0", "5"});
    writeBytes(dir.file("LUOLA.0"), text);
    Place place = readPlace(projectIn(dir), 0);
    EXPECT_EQ(place.description[0].view(), std::string(80, 'x'));
    EXPECT_EQ(place.description[1].view(), "rivi 1");
    EXPECT_EQ(place.description[14].view(), "rivi 14");
    EXPECT_EQ(place.choices[0].view(), "valinta");
    EXPECT_EQ(place.targets[0], 7);
    EXPECT_EQ(place.targets[9], 5);
}

TEST(ReadPlace, LinesAfterLine35AreNotRead) {
    TempDir dir;
    // These 35 lines fill the place exactly; the three added after them must change nothing and
    // cause no error.
    std::string text = numberedLines(25) + crlfLines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}) +
                       crlfLines({"11", "12", "extra"});
    writeBytes(dir.file("LUOLA.4"), text);
    Place place = readPlace(projectIn(dir), 4);
    EXPECT_EQ(place.description[0].view(), "rivi 1");
    EXPECT_EQ(place.choices[9].view(), "rivi 25");
    for (int i = 0; i < ChoiceSlots; ++i) EXPECT_EQ(place.targets[i], i + 1);
}

TEST(ReadPlace, MissingFileIsFatal) {
    // Static because the child's function captures nothing, so it can use only variables that
    // outlive this scope's locals; the value is set before the child runs.
    static Project project;
    TempDir dir;
    project = projectIn(dir);
    child_run::Outcome outcome = child_run::run([] {
        startStreamsConsole();
        readPlace(project, 0);
    });
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(child_run::isFatalMessage(outcome.output, 2)) << outcome.output;
}

// A place exists when its file can be opened for reading, whatever it holds, so an empty file
// counts. A folder, an empty name and a path through a missing folder give false and do not end
// the program.
TEST(PlaceExists, TrueOnlyForAReadableFile) {
    TempDir dir;
    writeBytes(dir.file("LUOLA.0"), workedExampleBytes());
    writeBytes(dir.file("TYHJA.0"), "");
    std::filesystem::create_directory(dir.file("KANSIO.0"));
    EXPECT_TRUE(placeExists(dir.file("LUOLA.0")));
    EXPECT_TRUE(placeExists(dir.file("TYHJA.0")));
    EXPECT_FALSE(placeExists(dir.file("LUOLA.1")));
    EXPECT_FALSE(placeExists(dir.file("KANSIO.0")));
    EXPECT_FALSE(placeExists(""));
    EXPECT_FALSE(placeExists(dir.file("puuttuu/LUOLA.0")));
    EXPECT_FALSE(placeExists(dir.file("LUOLA.0/LUOLA.0")));  // a file used as a directory
    // A failed probe leaves nothing pending: the next file operation works.
    Place place = readPlace(projectIn(dir), 0);
    EXPECT_EQ(place.targets[0], 1);
}

std::string gUnreadable;

TEST(PlaceExists, UnreadableFileIsNoPlace) {
    TempDir dir;
    // Lets other users pass through the folder, so that after root is given up the refusal comes
    // from the file's own mode of 0.
    chmod(dir.path.c_str(), 0755);
    writeBytes(dir.file("LUOLA.0"), workedExampleBytes());
    chmod(dir.file("LUOLA.0").c_str(), 0);
    gUnreadable = dir.file("LUOLA.0");
    // Root reads every file: the probe runs in a child that gives up root.
    child_run::Outcome outcome = child_run::run([] {
        child_run::giveUpRoot();
        // The answer leaves the child as its exit code, 1 for found and 0 for not found. A fatal
        // end, such as the codes 2 and 4 expected elsewhere, therefore fails the test too.
        endProgram(placeExists(gUnreadable) ? 1 : 0);
    });
    EXPECT_EQ(outcome.exitCode, 0) << "the probe found an unreadable file";
}

// Names of places that are no regular files: a pipe, and links to devices
// that would never end a read.
struct OddFile {
    const char* what;
    // A plain function pointer is enough, since the lambdas in the table capture nothing. It makes
    // the odd entry under the given name.
    void (*make)(const std::string& name);
};
// A pipe without a writer blocks an ordinary open for reading, and /dev/zero never comes to an
// end. /dev/null ends at once and would pass for an empty file if only its bytes were looked at.
const OddFile OddFiles[] = {
    {"a pipe", [](const std::string& name) { mkfifo(name.c_str(), 0666); }},
    {"a link to /dev/zero", [](const std::string& name) { symlink("/dev/zero", name.c_str()); }},
    {"a link to /dev/null", [](const std::string& name) { symlink("/dev/null", name.c_str()); }},
};

// Both are set before each child starts, for the same reason as the static project above.
std::string gOddName;
Project gOddProject;

TEST(PlaceExists, PipeOrDeviceIsNoPlaceAndNothingBlocks) {
    for (const OddFile& odd : OddFiles) {
        SCOPED_TRACE(odd.what);
        TempDir dir;
        odd.make(dir.file("LUOLA.0"));
        gOddName = dir.file("LUOLA.0");
        gOddProject = projectIn(dir);
        // The probe and the open that serves as one.
        child_run::Outcome probe = child_run::run([] {
            alarm(10);  // a blocked open or an endless read ends the child here
            startStreamsConsole();
            TextFile file;
            // The open is tried only when the probe has said no, so an exit code of 0 means that
            // both refused the name.
            endProgram(placeExists(gOddName) || openReadIfPresent(file, gOddName) ? 1 : 0);
        });
        // A child stopped by the alarm has not exited by itself; the message then shows the
        // signal, which tells a hang from a wrong answer.
        EXPECT_TRUE(probe.exited) << "signal " << probe.signal;
        EXPECT_EQ(probe.exitCode, 0) << "taken for a place";
        // A read without a probe: the place file is missing.
        child_run::Outcome read = child_run::run([] {
            alarm(10);
            startStreamsConsole();
            readPlace(gOddProject, 0);
        });
        EXPECT_TRUE(read.exited) << "signal " << read.signal;
        EXPECT_EQ(read.exitCode, 2);
        EXPECT_TRUE(child_run::isFatalMessage(read.output, 2)) << read.output;
    }
}

TEST(PlaceExists, TooManyOpenFilesIsFatalNotMissing) {
    // Only "not there", "not a file" and "no access" mean no place.
    TempDir dir;
    writeBytes(dir.file("LUOLA.0"), workedExampleBytes());
    // One name is there and the other is not. Without a free descriptor the probe cannot tell them
    // apart, so both must be fatal and neither may be reported as missing.
    for (const char* name : {"LUOLA.0", "LUOLA.1"}) {
        SCOPED_TRACE(name);
        gOddName = dir.file(name);
        child_run::Outcome outcome = child_run::run([] {
            startStreamsConsole();
            child_run::lowerDescriptorLimit();
            // The result is not used: the call itself has to end the child with code 4.
            placeExists(gOddName);
        });
        EXPECT_EQ(outcome.exitCode, 4);
        EXPECT_TRUE(child_run::isFatalMessage(outcome.output, 4)) << outcome.output;
    }
}

TEST(WritePlace, WorkedExampleRoundTrip) {
    TempDir dir;
    Place place = workedExamplePlace();
    writePlace(projectIn(dir), 0, place);
    // The bytes are compared before the place is read back, because a round trip alone would also
    // pass if the reader and the writer shared the same mistake.
    EXPECT_EQ(readBytes(dir.file("LUOLA.0")), workedExampleBytes());
    Place back = readPlace(projectIn(dir), 0);
    for (int i = 0; i < DescriptionLines; ++i) EXPECT_EQ(back.description[i], place.description[i]);
    for (int i = 0; i < ChoiceSlots; ++i) {
        EXPECT_EQ(back.choices[i], place.choices[i]);
        EXPECT_EQ(back.targets[i], place.targets[i]);
    }
    EXPECT_TRUE(placeExists(placeFileName(projectIn(dir), 0).view()));
}

TEST(WritePlace, TenChoicesGiveTenTargetLines) {
    TempDir dir;
    Place place;
    // Targets of one, two and three digits, with a 0 in slot 8 that must be written like the
    // others and must not end the list.
    const PlaceNumber targets[ChoiceSlots] = {1, 2, 10, 99, 100, 998, 999, 0, 500, 7};
    for (int i = 0; i < ChoiceSlots; ++i) {
        place.choices[i].assign("valinta " + std::to_string(i + 1));
        place.targets[i] = targets[i];
    }
    writePlace(projectIn(dir), 12, place);
    std::string expected;
    for (int i = 0; i < DescriptionLines; ++i) expected += "\r\n";
    for (int i = 0; i < ChoiceSlots; ++i) expected += "valinta " + std::to_string(i + 1) + "\r\n";
    for (PlaceNumber target : targets) expected += std::to_string(target) + "\r\n";
    EXPECT_EQ(readBytes(dir.file("LUOLA.12")), expected);
}

TEST(WritePlace, FullPlaceIs2100BytesAndReplacesALongerOrShorterFile) {
    TempDir dir;
    Place full;
    for (auto& line : full.description) line.assign(std::string(80, 'd'));
    for (int i = 0; i < ChoiceSlots; ++i) {
        full.choices[i].assign(std::string(80, 'c'));
        full.targets[i] = 100;
    }
    // Each write below replaces a longer file: 5000 bytes by 2100, then those by the worked
    // example. A tail left over from the old file would show in the size or in the bytes.
    writeBytes(dir.file("LUOLA.5"), std::string(5000, 'z'));
    writePlace(projectIn(dir), 5, full);
    // 25 lines of 80 characters and CR LF make 2050 bytes, and ten targets of three digits and CR
    // LF make 50.
    EXPECT_EQ(readBytes(dir.file("LUOLA.5")).size(), 2100u);
    writePlace(projectIn(dir), 5, workedExamplePlace());
    EXPECT_EQ(readBytes(dir.file("LUOLA.5")), workedExampleBytes());
    // Only the place file is left in the directory.
    EXPECT_EQ(testing_support::directoryEntries(dir.path).size(), 1u);
}

TEST(WritePlace, NewFileGetsCreateModeAndAnOldFileKeepsItsMode) {
    TempDir dir;
    // The mask belongs to the whole process, so it is fixed for this one write and put back right
    // after it. A create mode of 0666 under 022 gives the 0644 expected below.
    mode_t mask = umask(022);
    writePlace(projectIn(dir), 1, workedExamplePlace());
    umask(mask);
    auto mode = [&](const char* name) {
        struct stat info {};
        stat(dir.file(name).c_str(), &info);
        // Drops the file type from st_mode and keeps the permission bits, along with the set-id
        // and sticky bits.
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode("LUOLA.1"), 0644u);
    // Differs from the 0644 that the first write gave, so finding it after the second write shows
    // that the mode was carried over.
    chmod(dir.file("LUOLA.1").c_str(), 0640);
    writePlace(projectIn(dir), 1, workedExamplePlace());
    EXPECT_EQ(mode("LUOLA.1"), 0640u);
}

TEST(WritePlace, BareProjectNameIsInTheCurrentDirectory) {
    TempDir dir;
    // Declared outside the block so that the results can be checked once inDir is gone; the bytes
    // are then read through the full path.
    bool exists = false;
    Place back;
    {
        testing_support::CurrentDirectory inDir(dir.path);
        Project project = makeText<NameCapacity>("LUOLA");
        writePlace(project, 3, workedExamplePlace());
        exists = placeExists("LUOLA.3");
        back = readPlace(project, 3);
    }
    EXPECT_TRUE(exists);
    EXPECT_EQ(back.targets[0], 1);
    EXPECT_EQ(readBytes(dir.file("LUOLA.3")), workedExampleBytes());
}

TEST(WritePlace, PlaceReadFromUtf8IsWrittenInUtf8Again) {
    // Every byte that a line can hold, in UTF-8: the bytes 0-127 as they
    // are, each of 128-255 as its character.
    std::string everyByte;
    // CR, LF and 26 are left out because they would end the line or the text. The other 253 bytes
    // go into description lines of 80, 80, 80 and 13 characters, so none is cut.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n' && b != 26) everyByte += static_cast<char>(b);
    // The letters outside ASCII are what marks this file as UTF-8; without them or a byte-order
    // mark it would read as code page 437.
    const std::string worked = testing_support::utf8(workedExampleBytes());
    struct Case {
        const char* name;
        std::string file;
        TextEncoding encoding;
    } cases[] = {
        {"the worked example", worked, TextEncoding::Utf8},
        {"after a byte-order mark", "\xEF\xBB\xBF" + worked, TextEncoding::Utf8WithMark},
        {"every byte",
         testing_support::utf8(placeFileBytes({{everyByte.substr(0, 80), everyByte.substr(80, 80),
                                                everyByte.substr(160, 80), everyByte.substr(240)},
                                               {cp437("Mene.")},
                                               {"3"}})),
         TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir.file("LUOLA.0"), c.file);
        Place place = readPlace(projectIn(dir), 0);
        EXPECT_EQ(place.encoding, c.encoding);
        writePlace(projectIn(dir), 0, place);
        // The capacity counts characters, not bytes of the file: the third line of the last case
        // has 80 characters of at least two bytes each in UTF-8 and must still come back whole.
        EXPECT_EQ(readBytes(dir.file("LUOLA.0")), c.file);
    }
}

TEST(WritePlace, ChoiceAddedToAUtf8PlaceIsUtf8) {
    TempDir dir;
    writeBytes(dir.file("LUOLA.0"), testing_support::utf8(workedExampleBytes()));
    Place place = readPlace(projectIn(dir), 0);
    // The text of a Place is in code page 437 even when its file is UTF-8. The encoding kept from
    // the read is what makes writePlace convert the new choice along with the old lines.
    place.choices[1].assign("Pakene metsään."_cp);
    place.targets[1] = 999;
    writePlace(projectIn(dir), 0, place);
    std::string expected = workedExampleBytes();
    // The searched text takes in the empty line after the first choice, which is slot 2; the new
    // choice fills that line, so the number of lines stays 35.
    expected.replace(expected.find(cp437("Mene sisään.\r\n\r\n")), cp437("Mene sisään.\r\n\r\n").size(),
                     cp437("Mene sisään.\r\nPakene metsään.\r\n"));
    // Six bytes hold the first two target lines, and only the second changes, from 0 to 999.
    expected.replace(expected.find("1\r\n0\r\n"), 6, "1\r\n999\r\n");
    EXPECT_EQ(readBytes(dir.file("LUOLA.0")), testing_support::utf8(expected));
}

TEST(CountChoices, CountsEveryNonEmptySlot) {
    Place place;
    EXPECT_EQ(countChoices(place), 0);
    place.choices[0].assign("a");
    // A single blank makes a slot count, and the empty slots between the filled ones do not stop
    // the count.
    place.choices[2].assign(" ");
    place.choices[9].assign("j");
    EXPECT_EQ(countChoices(place), 3);
    for (auto& choice : place.choices) choice.assign("x");
    EXPECT_EQ(countChoices(place), 10);
}

TEST(ClearPlace, EmptiesEverySlot) {
    Place place;
    for (auto& line : place.description) line.assign("kuvaus");
    for (int i = 0; i < ChoiceSlots; ++i) {
        place.choices[i].assign("valinta");
        place.targets[i] = 999;
    }
    // Set to something other than the default, so that the check at the end can tell whether
    // clearPlace resets it.
    place.encoding = TextEncoding::Utf8;
    clearPlace(place);
    expectDescription(place, {});
    expectNoChoices(place);
    EXPECT_EQ(countChoices(place), 0);
    EXPECT_EQ(place.encoding, TextEncoding::Cp437);  // a new place is written as the kit always wrote them
}

TEST(WritePlace, PlaceFileThatIsALinkIsWrittenWhereItPoints) {
    TempDir dir;
    std::filesystem::create_directory(dir.path / "varasto");
    writeBytes(dir.path / "varasto" / "oikea.0", "vanha\r\n");
    // The link's target is relative, so it is resolved from the folder that holds the link, not
    // from the current directory.
    std::filesystem::create_symlink("varasto/oikea.0", dir.path / "LUOLA.0");
    writePlace(projectIn(dir), 0, workedExamplePlace());
    // A writer that put a new file in place under the link's own name would leave an ordinary file
    // here and the old text in varasto.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "LUOLA.0"));
    EXPECT_EQ(readBytes(dir.path / "varasto" / "oikea.0"), workedExampleBytes());
}
