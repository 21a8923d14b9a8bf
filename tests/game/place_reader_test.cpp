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

// One entry of a form as the tests compare it: the kind, the line counted from 1 (0 for a note on
// the whole file) and a value such as a length or a count. The defaulted == compares all three, so
// whole vectors of notes can be compared, their order included.
struct Note {
    Kind kind;
    int line;
    long value;
    bool operator==(const Note&) const = default;
};

// GoogleTest prints the notes of a failed comparison with this. It finds the operator through the
// type of its argument, so it has to stay in the namespace of Note.
std::ostream& operator<<(std::ostream& out, const Note& note) {
    return out << "{kind " << static_cast<int>(note.kind) << ", line " << note.line << ", value " << note.value << "}";
}

// `count` lines "a" + `end`.
std::string lines(int count, std::string_view end = "\r\n") {
    std::string all;
    // The copy of `end` into a string is needed: a string and a string_view have no + between
    // them.
    for (int i = 0; i < count; ++i) all += "a" + std::string(end);
    return all;
}

// Shared by all the tests here. Each read that is given it starts the form anew, so notes that
// must outlive the next read are copied out with formNotes.
PlaceForm form;  // 320 KB: not on the stack

// Copies only the `count` entries in use; what lies past them in the array may be left from an
// earlier read. Notes that found no room show only in `dropped`, which a test has to check for
// itself.
std::vector<Note> formNotes(const PlaceForm& read) {
    std::vector<Note> notes;
    for (std::size_t i = 0; i < read.count; ++i) notes.push_back({read.notes[i].kind, read.notes[i].line, read.notes[i].value});
    return notes;
}

// Compares the texts alone. The encoding is left out on purpose, because a UTF-8 file and its code
// page 437 twin are compared with this too. The checks do not stop at the first difference, and
// the index printed tells the line or slot.
void expectSamePlace(const PlaceText& a, const PlaceText& b) {
    for (int i = 0; i < DescriptionLines; ++i) EXPECT_EQ(a.description[i].view(), b.description[i].view()) << i;
    for (int i = 0; i < ChoiceSlots; ++i) {
        EXPECT_EQ(a.choices[i].view(), b.choices[i].view()) << i;
        EXPECT_EQ(a.targetTexts[i].view(), b.targetTexts[i].view()) << i;
    }
}

}  // namespace

TEST(ReadPlaceFile, FormTellsWhatTheReaderSmoothedOver) {
    // Ten characters over the 80 that a line keeps. The notes must give 90, the length before the
    // cut.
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
        // The place, the target numbers and the form come from this single call. A failed ASSERT
        // leaves the whole test, so the later cases do not run then.
        ASSERT_TRUE(readPlaceFile(project, 4, PlaceOpen::IfPresent, measured, &targets, &form));
        EXPECT_EQ(formNotes(form), c.notes);
        // Without this, a note that found no room would go unseen, since formNotes cannot show it.
        EXPECT_EQ(form.dropped, 0u);
        // The place reads the same with its form as without, as the
        // compilers and the maker read it.
        expectSamePlace(measured, readPlaceText(project, 4));
        // readPlace gives the targets as numbers, while expectSamePlace saw only their texts; this
        // loop ties the numbers of the two readers together.
        const Place maker = readPlace(project, 4);
        for (int i = 0; i < ChoiceSlots; ++i) EXPECT_EQ(targets[i], maker.targets[i]) << i;
    }
}

TEST(ReadPlaceFile, NotesPastTheCapacityAreCounted) {
    TempDir dir;
    const Project project = makeText<NameCapacity>(dir.file("LUOLA"));
    const std::string longLine = std::string(81, 'x') + "\r\n";
    std::string bytes;
    // The <= makes one line more than the form has room for. Each line has 81 characters, one over
    // the limit, and so gives one LongLine note.
    for (std::size_t i = 0; i <= PlaceFormCapacity; ++i) bytes += longLine;
    writeBytes(dir.file("LUOLA.0"), bytes);
    PlaceText place;
    ASSERT_TRUE(readPlaceFile(project, 0, PlaceOpen::Required, place, nullptr, &form));
    // Must hold before the last entry is looked at below, or that entry would not be one of this
    // read.
    ASSERT_EQ(form.count, PlaceFormCapacity);
    EXPECT_EQ(form.dropped, 2u);  // the last long line and the count of lines
    // The first notes are kept and the later ones dropped: with one note a line, the last entry
    // belongs to the line whose number is the capacity.
    const PlaceFormNote& last = form.notes[PlaceFormCapacity - 1];
    EXPECT_EQ(last.kind, Kind::LongLine);
    EXPECT_EQ(last.line, static_cast<int>(PlaceFormCapacity));
    // A second file starts a form of its own.
    writeBytes(dir.file("LUOLA.1"), lines(35));
    ASSERT_TRUE(readPlaceFile(project, 1, PlaceOpen::Required, place, nullptr, &form));
    EXPECT_EQ(form.count, 0u);
    EXPECT_EQ(form.dropped, 0u);
}

namespace {

using testing_support::cp437;
using testing_support::repeated;

// What one read gave, held by value. Two results can thus be compared although both went through
// the same global form and the same file name.
struct ReadForm {
    PlaceText place;
    PlaceTargets targets = {};
    std::vector<Note> notes;
};

// Every reader on the bytes as place file 4: the place, the maker's
// targets and the form, checked to agree with readPlace and readPlaceText.
ReadForm readAll(const TempDir& dir, const std::string& bytes) {
    const Project project = makeText<NameCapacity>(dir.file("LUOLA"));
    writeBytes(dir.file("LUOLA.4"), bytes);
    ReadForm read;
    // An EXPECT and not an ASSERT, because GoogleTest allows ASSERT only in functions that return
    // void.
    EXPECT_TRUE(readPlaceFile(project, 4, PlaceOpen::IfPresent, read.place, &read.targets, &form));
    read.notes = formNotes(form);
    expectSamePlace(read.place, readPlaceText(project, 4));
    const Place maker = readPlace(project, 4);
    EXPECT_EQ(maker.encoding, read.place.encoding);
    for (int i = 0; i < ChoiceSlots; ++i) EXPECT_EQ(maker.targets[i], read.targets[i]) << i;
    return read;
}

const std::string Mark = "\xEF\xBB\xBF";

}  // namespace

TEST(ReadPlaceFile, Utf8FileReadsAsItsCodePage437Twin) {
    // Each file in UTF-8 and the same text in code page 437: the same
    // place, targets and form, the lengths of lines in characters.
    const std::string place = "Olet pimeässä metsässä.\r\n" + lines(24) + "1\r\n" + lines(9);
    // A length counted in bytes would be 160 and give a LongLine note that the twin, with its 80
    // bytes, does not have.
    const std::string eighty = repeated("ä", 80);  // 160 bytes
    const std::string everyHigh = [] {
        std::string all;
        // The counter is an int because a char cannot reach 256; each value becomes a char only to
        // be turned into UTF-8.
        for (int b = 128; b < 256; ++b) all += testing_support::utf8(std::string(1, static_cast<char>(b)));
        return all;  // 128 characters: one line of 80 and one of 48
    }();
    // A line longer than one read of the file, with a character across the
    // end of the read, and more characters after it.
    const std::string overRead = "x" + repeated("ä", static_cast<int>(FileBufferSize)) + "\r\n" +
                                 repeated("ö\r\n", 33) + "ÄÖ\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string twin;
        // What the UTF-8 file must be told to be. The twin must be Cp437 in every case, also when
        // it is plain ASCII: a mark before ASCII text is then the only thing that sets the two
        // files apart.
        TextEncoding encoding;
    } cases[] = {
        {"ä in the first line", place, cp437(place), TextEncoding::Utf8},
        {"ASCII lines, then ä in a target line", lines(30) + " 7ä\r\n" + lines(4),
         lines(30) + cp437(" 7ä\r\n") + lines(4), TextEncoding::Utf8},
        {"ASCII lines, then ö after the 35th", lines(35) + "ö\r\n", lines(35) + cp437("ö\r\n"), TextEncoding::Utf8},
        {"80 characters of two bytes are no long line", eighty + "\n" + lines(34), cp437(eighty) + "\n" + lines(34),
         TextEncoding::Utf8},
        {"100 characters are cut at 80", repeated("é", 100) + "\r\n" + lines(34),
         cp437(repeated("é", 100)) + "\r\n" + lines(34), TextEncoding::Utf8},
        {"every character of the bytes 128-255", everyHigh + "\r\n" + lines(34),
         [] {
             std::string all;
             // The bytes are made directly and not with cp437(), so this twin does not depend on
             // the conversion back from UTF-8.
             for (int b = 128; b < 256; ++b) all += static_cast<char>(b);
             return all;
         }() + "\r\n" + lines(34),
         TextEncoding::Utf8},
        {"control bytes and 127 as they are", "\x01\x7f═\x1b\r\n" + lines(34), cp437("\x01\x7f═\x1b\r\n") + lines(34),
         TextEncoding::Utf8},
        {"a Ctrl-Z ends the text, and what follows is no UTF-8", "ä\r\n\x1a\xff\x84", cp437("ä\r\n") + "\x1a\xff\x84",
         TextEncoding::Utf8},
        {"a byte-order mark is no part of the first line", Mark + place, cp437(place), TextEncoding::Utf8WithMark},
        {"a byte-order mark before ASCII", Mark + lines(35), lines(35), TextEncoding::Utf8WithMark},
        {"a byte-order mark alone", Mark, "", TextEncoding::Utf8WithMark},
        {"longer than a read", overRead, cp437(overRead), TextEncoding::Utf8},
        {"longer than a read, with a byte-order mark", Mark + overRead, cp437(overRead), TextEncoding::Utf8WithMark},
        {"ASCII for longer than a read, then ö", std::string(FileBufferSize + 10, 'a') + "\r\n" + lines(35) + "ö",
         std::string(FileBufferSize + 10, 'a') + "\r\n" + lines(35) + cp437("ö"), TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const ReadForm utf8 = readAll(dir, c.bytes);
        // Writes over the same LUOLA.4; the first result is already a copy and stays as it was.
        const ReadForm twin = readAll(dir, c.twin);
        EXPECT_EQ(utf8.place.encoding, c.encoding);
        EXPECT_EQ(twin.place.encoding, TextEncoding::Cp437);
        expectSamePlace(utf8.place, twin.place);
        for (int i = 0; i < ChoiceSlots; ++i) EXPECT_EQ(utf8.targets[i], twin.targets[i]) << i;
        // Holds only if lengths are counted in characters: 100 times "é" is 200 bytes in UTF-8 and
        // 100 in the twin, and both must give a LongLine of 100.
        EXPECT_EQ(utf8.notes, twin.notes);
    }
}

// The encoding is decided for the file as a whole, up to a Ctrl-Z. A single sequence that is not
// UTF-8, or that stands for a character without a byte of its own in code page 437, makes even a
// good "ä" before it read as two separate bytes.
TEST(ReadPlaceFile, AnythingElseReadsAsCodePage437ByteForByte) {
    struct Case {
        const char* name;
        std::string firstLine;  // the bytes of line 1
        std::string after;      // the bytes after line 1 and its CR LF
    } cases[] = {
        {"ASCII alone", "Olet metsassa.", ""},
        {"code page 437", cp437("Olet pimeässä metsässä."), ""},
        {"UTF-8 with one code page 437 byte later", "pimeässä", "\x84\r\n"},
        {"a character that code page 437 lacks", "ä maksaa 5 €", ""},
        {"the glyph of a control byte", "ä ☺", ""},
        {"a control character of two bytes (U+0085)", "ä \xc2\x85", ""},
        {"overlong forms", "ä \xc0\xa4 \xe0\x81\x81", ""},
        {"a surrogate", "ä \xed\xa0\x80", ""},
        {"a character cut short by the end of the file", "ä", "\xc3"},
        {"a character cut short by a line end", "ä \xc3", ""},
        {"a character cut short by a Ctrl-Z", "ä", "\xe2\x95\x1a"},
        {"ä only after a Ctrl-Z", "metsa", "\x1aä"},
        {"a byte-order mark before code page 437", Mark + "\x84", ""},
        {"a byte-order mark later on", "ä " + Mark, ""},
        {"two bytes of a mark", "\xEF\xBB", ""},
        {"UTF-8 longer than a read, then a byte that is none",
         repeated("ä", static_cast<int>(FileBufferSize)), "\x84"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const ReadForm read = readAll(dir, c.firstLine + "\r\n" + c.after);
        EXPECT_EQ(read.place.encoding, TextEncoding::Cp437);
        // The bytes must come through unchanged, cut at the capacity in bytes, even in the middle
        // of a two-byte character.
        EXPECT_EQ(read.place.description[0].view(), c.firstLine.substr(0, LineCapacity));
        // Reached by the line longer than a read: its FileBufferSize characters of two bytes each
        // must be told as twice FileBufferSize, since in code page 437 a byte is a character. Only
        // the first note is checked, as the file also has too few lines.
        if (c.firstLine.size() > LineCapacity) {
            ASSERT_FALSE(read.notes.empty());
            EXPECT_EQ(read.notes[0], (Note{Kind::LongLine, 1, static_cast<long>(c.firstLine.size())}));
        }
    }
}

// A number counts only in the form a place file name has: no sign, space or leading zero, and 999
// is taken but 1000 is not. Letters A to Z match in either case, but "Ö" does not match "ö", so
// MÖKKI.3 and mÖkki.4 are found and MöKKI.5 is not.
TEST(ListPlaceCandidates, NamesAsPlaceFileNameWritesThem) {
    struct Case {
        std::string project;  // code page 437
        std::string folder;   // in the temporary one
        // The project name is converted before it is compared: byte \x99 finds "Ö" in UTF-8, while
        // a file whose name holds the bare byte \x99 is not found.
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
        // Not initialised, so the call has to set every entry, the false ones too. EndPlace is
        // itself a place number, hence the + 1 here and the <= in the loop.
        bool candidates[EndPlace + 1];
        EXPECT_TRUE(listPlaceCandidates(project, candidates));
        std::vector<int> found;
        for (int n = 0; n <= EndPlace; ++n)
            if (candidates[n]) found.push_back(n);
        EXPECT_EQ(found, c.candidates);
    }
}

// The directory and the pipe drop out by their type. A symbolic link stays in, even one that leads
// nowhere, so a candidate is no promise that the file can be opened.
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
    // The extra parentheses keep the macro from taking the commas in the braces for commas between
    // its arguments.
    EXPECT_EQ(found, (std::vector<int>{1, 4, 5}));
}

// When the listing fails, the result is false and every number is a candidate: a caller that goes
// by the candidates alone then tries too many files but misses none.
TEST(ListPlaceCandidates, FolderThatCannotBeListedMakesEveryNumberOne) {
    TempDir dir;
    bool candidates[EndPlace + 1];
    // Three ways to fail: a folder that is missing, a regular file where the folder should be, and
    // a name one character over the limit.
    for (const std::string& project : {dir.file("puuttuu/LUOLA"), dir.file("LUOLA.0/LUOLA"),
                                       dir.file(std::string(ProjectNameLimit + 1, 'L'))}) {
        SCOPED_TRACE(project);
        // Has to exist before the call, as the second project uses this file as if it were a
        // folder.
        writeBytes(dir.file("LUOLA.0"), "");
        EXPECT_FALSE(listPlaceCandidates(makeText<NameCapacity>(project), candidates));
        for (int n = 0; n <= EndPlace; ++n) EXPECT_TRUE(candidates[n]) << n;
    }
}
