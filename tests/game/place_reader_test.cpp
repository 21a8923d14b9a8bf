// The one reader of a place file: what it tells of the form of the bytes,
// in one pass with the place, and the place file names that a listing of
// the folder gives.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/cp437.h"
#include "common/text_file.h"
#include "game/place_file.h"
#include "game/place_text.h"
#include "tests/support/test_files.h"

using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

using Kind = PlaceFormKind;

struct Note {
    Kind kind;
    int line;
    long value;
    bool operator==(const Note&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Note& note) {
    return out << "{kind " << static_cast<int>(note.kind) << ", line " << note.line << ", value " << note.value << "}";
}

// `count` lines "a" + `end`.
std::string lines(int count, std::string_view end = "\r\n") {
    std::string all;
    for (int i = 0; i < count; ++i) all += "a" + std::string(end);
    return all;
}

PlaceForm form;  // 320 KB: not on the stack

std::vector<Note> formNotes(const PlaceForm& read) {
    std::vector<Note> notes;
    for (std::size_t i = 0; i < read.count; ++i) notes.push_back({read.notes[i].kind, read.notes[i].line, read.notes[i].value});
    return notes;
}

void expectSamePlace(const PlaceText& a, const PlaceText& b) {
    for (int i = 0; i < DescriptionLines; ++i) EXPECT_EQ(a.description[i].view(), b.description[i].view()) << i;
    for (int i = 0; i < ChoiceSlots; ++i) {
        EXPECT_EQ(a.choices[i].view(), b.choices[i].view()) << i;
        EXPECT_EQ(a.targetTexts[i].view(), b.targetTexts[i].view()) << i;
    }
}

}  // namespace

TEST(ReadPlaceFile, FormTellsWhatTheReaderSmoothedOver) {
    const std::string longLine(90, 'x');
    // A CR as the last byte of the first read of the file, its LF the first
    // of the next: one line end.
    const std::string acrossReads = std::string(FileBufferSize - 1, 'y') + "\r\n" + lines(34);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Note> notes;
    } cases[] = {
        {"as the maker writes it", lines(35), {}},
        {"LF alone from line 3", lines(2) + lines(33, "\n"), {{Kind::LoneLineFeed, 3, 0}}},
        {"the first lone CR only", lines(4) + "a\rb\r\n" + "c\r" + lines(28), {{Kind::LoneCarriageReturn, 5, 0}}},
        {"a CR that ends the file", lines(34) + "a\r", {{Kind::LoneCarriageReturn, 35, 0}}},
        {"CR LF across two reads", acrossReads, {{Kind::LongLine, 1, static_cast<long>(FileBufferSize - 1)}}},
        {"a long line that an LF ends", longLine + "\n" + lines(34),
         {{Kind::LoneLineFeed, 1, 0}, {Kind::LongLine, 1, 90}}},
        {"a long line that a lone CR ends", longLine + "\r" + lines(34),
         {{Kind::LongLine, 1, 90}, {Kind::LoneCarriageReturn, 1, 0}}},
        {"Ctrl-Z inside line 3", lines(2) + "c\x1a" + "rest\r\n" + lines(40),
         {{Kind::CtrlZ, 3, 0}, {Kind::TooFewLines, 0, 3}}},
        {"Ctrl-Z after 35 lines", lines(35) + "\x1a" + longLine + "\n", {{Kind::CtrlZ, 36, 0}}},
        {"a long line that Ctrl-Z cuts is not told long", longLine + "\x1a",
         {{Kind::CtrlZ, 1, 0}, {Kind::TooFewLines, 0, 1}}},
        {"a CR before Ctrl-Z", lines(34) + "a\r\x1a", {{Kind::LoneCarriageReturn, 35, 0}, {Kind::CtrlZ, 36, 0}}},
        {"a long last line without a line end", lines(34) + std::string(85, 'z'),
         {{Kind::LongLine, 35, 85}, {Kind::NoLastLineEnd, 35, 0}}},
        {"a long line after the 35th", lines(35) + std::string(100, 'b') + "\r\n" + lines(2),
         {{Kind::LongLine, 36, 100}, {Kind::TooManyLines, 0, 38}}},
        {"an empty file", "", {{Kind::TooFewLines, 0, 0}}},
        {"one lone CR", "\r", {{Kind::LoneCarriageReturn, 1, 0}, {Kind::TooFewLines, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Project project = makeText<NameCapacity>(dir.file("LUOLA"));
        writeBytes(dir.file("LUOLA.4"), c.bytes);
        PlaceText measured;
        PlaceTargets targets = {};
        ASSERT_TRUE(readPlaceFile(project, 4, PlaceOpen::IfPresent, measured, &targets, &form));
        EXPECT_EQ(formNotes(form), c.notes);
        EXPECT_EQ(form.dropped, 0u);
        // The place reads the same with its form as without, as the
        // compilers and the maker read it.
        expectSamePlace(measured, readPlaceText(project, 4));
        const Place maker = readPlace(project, 4);
        for (int i = 0; i < ChoiceSlots; ++i) EXPECT_EQ(targets[i], maker.targets[i]) << i;
    }
}

TEST(ReadPlaceFile, NotesPastTheCapacityAreCounted) {
    TempDir dir;
    const Project project = makeText<NameCapacity>(dir.file("LUOLA"));
    const std::string longLine = std::string(81, 'x') + "\r\n";
    std::string bytes;
    for (std::size_t i = 0; i <= PlaceFormCapacity; ++i) bytes += longLine;
    writeBytes(dir.file("LUOLA.0"), bytes);
    PlaceText place;
    ASSERT_TRUE(readPlaceFile(project, 0, PlaceOpen::Required, place, nullptr, &form));
    ASSERT_EQ(form.count, PlaceFormCapacity);
    EXPECT_EQ(form.dropped, 2u);  // the last long line and the count of lines
    const PlaceFormNote& last = form.notes[PlaceFormCapacity - 1];
    EXPECT_EQ(last.kind, Kind::LongLine);
    EXPECT_EQ(last.line, static_cast<int>(PlaceFormCapacity));
    // A second file starts a form of its own.
    writeBytes(dir.file("LUOLA.1"), lines(35));
    ASSERT_TRUE(readPlaceFile(project, 1, PlaceOpen::Required, place, nullptr, &form));
    EXPECT_EQ(form.count, 0u);
    EXPECT_EQ(form.dropped, 0u);
}

TEST(ListPlaceCandidates, NamesAsPlaceFileNameWritesThem) {
    struct Case {
        std::string project;  // code page 437
        std::string folder;   // in the temporary one
        std::vector<std::string> names;  // UTF-8, as the file system has them
        std::vector<int> candidates;
    } cases[] = {
        {"LUOLA", "",
         {"LUOLA.0", "LUOLA.10", "LUOLA.999", "LUOLA.01", "LUOLA.00", "LUOLA.1000", "LUOLA.-1", "LUOLA.+5", "LUOLA. 6",
          "LUOLA.6 ", "LUOLA.", "LUOLA", "LUOLAT.7", "XLUOLA.7", "LUOLA.7.bak", "luola.12", "Luola.13"},
         {0, 10, 12, 13, 999}},
        {"pelit/M\x99KKI", "pelit",  // Ö in code page 437
         {"MÖKKI.3", "mÖkki.4", "MöKKI.5", "MOKKI.6", "M\x99KKI.7"},
         {3, 4}},
        {"pelit/", "pelit", {".0", ".5", "x.6"}, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        TempDir dir;
        std::filesystem::create_directories(dir.path / c.folder);
        for (const std::string& name : c.names) writeBytes(dir.path / c.folder / name, "");
        Project project = makeText<NameCapacity>(dir.file(c.project));
        bool candidates[EndPlace + 1];
        EXPECT_TRUE(listPlaceCandidates(project, candidates));
        std::vector<int> found;
        for (int n = 0; n <= EndPlace; ++n)
            if (candidates[n]) found.push_back(n);
        EXPECT_EQ(found, c.candidates);
    }
}

TEST(ListPlaceCandidates, OnlyWhatMayBeARegularFile) {
    TempDir dir;
    writeBytes(dir.file("LUOLA.1"), "");
    std::filesystem::create_directory(dir.file("LUOLA.2"));
    ASSERT_EQ(mkfifo(dir.file("LUOLA.3").c_str(), 0666), 0);
    std::filesystem::create_symlink("LUOLA.1", dir.file("LUOLA.4"));
    std::filesystem::create_symlink("puuttuu", dir.file("LUOLA.5"));  // the open tells it is none
    bool candidates[EndPlace + 1];
    EXPECT_TRUE(listPlaceCandidates(makeText<NameCapacity>(dir.file("LUOLA")), candidates));
    std::vector<int> found;
    for (int n = 0; n <= EndPlace; ++n)
        if (candidates[n]) found.push_back(n);
    EXPECT_EQ(found, (std::vector<int>{1, 4, 5}));
}

TEST(ListPlaceCandidates, FolderThatCannotBeListedMakesEveryNumberOne) {
    TempDir dir;
    bool candidates[EndPlace + 1];
    for (const std::string& project : {dir.file("puuttuu/LUOLA"), dir.file("LUOLA.0/LUOLA"),
                                       dir.file(std::string(ProjectNameLimit + 1, 'L'))}) {
        SCOPED_TRACE(project);
        writeBytes(dir.file("LUOLA.0"), "");
        EXPECT_FALSE(listPlaceCandidates(makeText<NameCapacity>(project), candidates));
        for (int n = 0; n <= EndPlace; ++n) EXPECT_TRUE(candidates[n]) << n;
    }
}
