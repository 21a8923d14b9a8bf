// Text files of the console layer: opened by name, read line by line with
// the DOS text rules, written with CR LF line ends. Every failure ends the
// program through `fatalIoError`, but for a file opened with
// `openReplaceReporting` (or openReplacePath, openDescriptor), which keeps
// its failure in the file's record for the program to handle.
//
// Names are code page 437 text as typed; only their first 79 characters are
// used, converted to UTF-8 for the file system. openReplacePath takes a
// name for the file system as it is (a path from the command line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/bounded_text.h"
#include "common/fatal_error.h"

constexpr std::size_t FileNameLimit = 79;
// The longest name that the system takes (PATH_MAX less its NUL).
constexpr std::size_t PathLimit = 4095;
// Big enough that a place file is read with one read and that a compiler's
// output goes out in few writes.
constexpr std::size_t FileBufferSize = 32 * 1024;

// How a file being written reaches its name.
enum class WriteMode : std::uint8_t {
    Plain,     // openWrite: the named file itself, created or emptied
    Unnamed,   // openReplace: an unnamed file in the directory, named at the close
    Named,     // openReplace where unnamed files are not supported: a hidden temporary
    InPlace,   // openReplace of a device, of a file in a directory that cannot be written, or through
               // a link that names no path
};


// A failure of a write that reports it: the runtime error code (0: none),
// the operation and the system's errno.
struct FileFault {
    int code = 0;
    IoOperation where = IoOperation::WriteFile;
    int error = 0;
};

struct TextFile {
    int descriptor = -1;
    bool writing = false;
    bool ended = false;          // reading: Ctrl-Z or the end of the file seen
    bool decoding = false;       // reading: UTF-8 text, turned into code page 437 as it is read
    std::uint64_t openedSize = 0;  // reading: the file's size at the open
    WriteMode mode = WriteMode::Plain;
    bool emptyPending = false;   // InPlace: the old content goes at the first write
    BoundedText<PathLimit + 1> systemName;  // UTF-8 name handed to the system (where a link points), and a NUL
    BoundedText<PathLimit + 32> tempName;   // the hidden temporary file (Named, Unnamed at the close)
    unsigned char buffer[FileBufferSize];  // not cleared: only bufferStart to bufferEnd is ever read
    std::size_t bufferStart = 0;
    std::size_t bufferEnd = 0;
    bool reportFaults = false;   // openReplaceReporting: a failure goes into `fault`
    FileFault fault;
};

// The UTF-8 name for the file system of a code page 437 name (first 79
// characters).
BoundedText<FileNameLimit * 3> systemFileName(std::string_view name);

// Opens a regular file for reading; anything else is fatal (a directory
// 005, any other kind of file 002).
void openRead(TextFile& file, std::string_view name);
// Opens `name` for reading when it is a regular file the user may read and
// gives true. Gives false, with nothing shown and nothing pending, when it
// is missing in the probe's sense: not there, not a regular file (a
// directory, a pipe, a device), no access, or a name that the file system
// refuses. Any other failure (too many open files, no memory, an I/O error)
// is fatal. Never blocks.
bool openReadIfPresent(TextFile& file, std::string_view name);

void openWrite(TextFile& file, std::string_view name);  // creates or empties

// Safe replacement, for every file that the kit writes: place files,
// compiler output and the maps of check-project. An existing file is
// replaced only if the user may write it (else 005 and the file stays as it
// was), and the new one gets its permissions. Writes go to an unnamed file
// in the same directory (a hidden temporary one where the file system has
// no unnamed files); `closeFile` flushes it to disk, renames it over `name`
// and flushes the directory; until then the old file stays whole, whatever
// way the program ends. A name that is a symbolic link is replaced where
// the link points (through every link of a chain, and a link to no file yet
// names the file to create), so that the link stays; a link that only the
// open can follow (/dev/stdout to a deleted file) is written in place. In a
// sticky folder that others may write (/tmp), a link is followed only when
// it belongs to the user or to the folder's owner, whatever the kernel's
// own protection says: a link that another user planted there is refused
// with 005 and the file it names stays as it was. A
// name that stands for a device or a pipe is written in place: its open
// never blocks (a pipe with no reader fails at once), and once a reader is
// there the writes wait for it as for any reader; so is a writable file
// in a directory that cannot be written (the file is flushed to disk at the
// close). A temporary file left behind by a writer that was killed goes at
// the next replacement of the same file (that finds it under the file's own
// temporary name), or at the next one in that directory where the temporary
// files are named ones (which are left far more often); the directory is
// listed only then. Only a leftover of the writer's own name form that is a
// regular file of the running user, held by no writer and a minute old
// goes.
void openReplace(TextFile& file, std::string_view name);

// openReplaceReporting of `path`, a name for the file system as it is
// (UTF-8, up to PathLimit characters: the command line's): a longer name is
// refused (ENAMETOOLONG in `file.fault`), never cut.
void openReplacePath(TextFile& file, std::string_view path);

// Writing to a descriptor that is already open (a pipe to another
// program): nothing is named or replaced, and `closeFile` closes it. Its
// failures are kept in `file.fault` as for openReplaceReporting.
void openDescriptor(TextFile& file, int descriptor);

// openReplace for a write whose failure the program handles itself: a
// failure of the open, a write or the close drops the new content (the old
// file stays as it was, no temporary file is left), is kept in
// `file.fault` and makes the further writes and the close do nothing.
// After closeFile, `file.fault.code` is 0 when the file was written whole.
void openReplaceReporting(TextFile& file, std::string_view name);

// The end of a run with a write's failure, as if the write had ended it:
// the fatal message and its explanation (console.h's fatalIoError).
[[noreturn]] void endWithFileFault(const FileFault& fault);

// Whether openReplace could write `name`, looked at without writing
// anything: a free name in a folder that takes new files, or a regular file
// that the user may write (also in a folder that takes no new file, where
// it is rewritten in place).
enum class WriteCheck : std::uint8_t {
    Free,          // no file of that name; its folder takes new files
    Replaceable,   // a regular file that the user may write
    NoFolder,      // the folder of the name is not there
    NotAFolder,    // the folder part of the name is no folder
    FolderClosed,  // the folder takes no new files (or cannot be entered)
    Folder,        // the name is a folder
    NotAFile,      // the name is a pipe, a device or a socket
    NoAccess,      // a file that the user may not write
    BadName,       // a name that the file system refuses
};
WriteCheck checkWrite(std::string_view name);
// The folder of `name` (the part before its last "/", "." without one):
// Free when it is there and takes new files, else NoFolder, NotAFolder or
// FolderClosed.
WriteCheck checkFolder(std::string_view name);

// The names in a folder, read one at a time. Each name is given in code
// page 437, as the name that the kit would hand to the file system for it
// (`systemFileName`); a name that no such name gives (not UTF-8, a
// character that code page 437 lacks, a control character) is skipped.
struct FolderListing {
    void* stream = nullptr;
};
// Opens the folder `folder` (code page 437); false when it cannot be read.
bool openFolderListing(FolderListing& listing, std::string_view folder);
// The next name ("." and ".." skipped); false at the end.
bool nextFolderName(FolderListing& listing, NameText& name);
void closeFolderListing(FolderListing& listing);

// The hidden name beside the file `systemName` (a name for the file system)
// that every replacement of it tries first for its temporary file:
// ".tarinakone-", six letters or digits from the file's own name and
// ".tmp". The clean-up of leftovers takes only names of this form.
BoundedText<22> ownTemporaryName(std::string_view systemName);

// How the text of a file is written.
enum class TextEncoding : std::uint8_t {
    Cp437,        // code page 437: one byte, one character
    Utf8,         // UTF-8
    Utf8WithMark, // UTF-8 after a byte-order mark (EF BB BF)
};

// For a file just opened for reading, before its first line: tells how its
// text is written, and reads it so from then on. The text is the file's
// bytes up to the first Ctrl-Z (all of them when there is none). It is
// UTF-8 when
//   - it is well-formed UTF-8 (common/utf8.h) from its first byte to its last,
//   - it holds at least one character of two bytes or more, and
//   - every character is one of code page 437's: the code points 0-127 as
//     the bytes 0-127, and the 128 characters of the bytes 128-255
//     (Cp437ToUnicode; the glyphs of the bytes 1-31 and 127 are not among
//     them);
// a byte-order mark at its start is no character of the text, but makes a
// text of ASCII alone UTF-8 too (Utf8WithMark). Anything else is code page
// 437, byte for byte, the mark's bytes included.
//
// From a UTF-8 text the line reader gives code page 437, one byte for each
// character: a capacity and a line's length count characters.
//
// The look is made on the first read of the file, which the lines are then
// read from; only a file longer than one read is read twice. It skips
// ASCII sixteen bytes at a time and ends at the first byte that is no
// UTF-8, which in code page 437 text is mostly its first letter above 127
// (ä is 0x84, a lone continuation byte).
TextEncoding takeTextEncoding(TextFile& file);

// Reads to CR or LF (an LF right after a CR belongs to the same line end),
// keeps up to `capacity` characters and skips the rest of the line. Ctrl-Z
// or the end of the file ends the text: later reads give empty lines, no
// error.
std::size_t fileReadLineChars(TextFile& file, char* out, std::size_t capacity);
template <std::size_t N>
void fileReadLine(TextFile& file, BoundedText<N>& out) {
    out.length = fileReadLineChars(file, out.chars, N);
}

// How a line that fileReadLineForm read ended.
enum class LineEnd : std::uint8_t {
    None,     // the text had ended before: no line was there
    CrLf,
    Cr,       // a CR without an LF after it
    Lf,       // an LF without a CR before it
    CtrlZ,    // a Ctrl-Z, which ends the text
    FileEnd,  // the end of the file, which ends the text
};
struct LineForm {
    std::size_t length = 0;  // the line's characters, those past the capacity too
    LineEnd end = LineEnd::None;
};
// fileReadLineChars, by the same rules, telling also how long the line was
// and how it ended.
std::size_t fileReadLineForm(TextFile& file, char* out, std::size_t capacity, LineForm& form);

constexpr std::size_t FileWritePiece = 256;
// Takes a longer text, or one that does not fit in the buffer (text_file.cpp).
void fileWriteRest(TextFile& file, std::string_view text);
inline void fileWrite(TextFile& file, std::string_view text) {
    // The pieces of generated lines are short: straight into the buffer.
    if (text.size() <= FileWritePiece && text.size() <= sizeof file.buffer - file.bufferEnd) {
        if (!text.empty()) std::memcpy(file.buffer + file.bufferEnd, text.data(), text.size());
        file.bufferEnd += text.size();
        return;
    }
    fileWriteRest(file, text);
}
inline void fileWriteLine(TextFile& file, std::string_view text = {}) {  // text, CR LF
    fileWrite(file, text);
    fileWrite(file, "\r\n");
}
// Writes out what is buffered (a file rewritten in place loses its old
// content here at the latest), so that another program may write on after
// it through `file.descriptor`, its standard output for one; `closeFile`
// then completes the file as usual.
void fileFlush(TextFile& file);
void closeFile(TextFile& file);  // completes the file (a replacement takes its name here)
// Ends a file without completing it: a replacement's new content is dropped
// and the old file stays as it was (one written in place keeps what reached
// it). Nothing is shown; never fails.
void discardFile(TextFile& file);

// Gives the file `from` the name `to`, whole and at once (one rename; both
// names in one file system). With `replace` false an existing `to` stays as
// it is and the move fails with EEXIST. Gives 0 when done, otherwise the
// errno of the failure, with nothing shown and both names as they were.
int moveFile(std::string_view from, std::string_view to, bool replace);
