#include "common/text_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/console.h"
#include "common/cp437.h"
#include "common/fatal_error.h"
#include "common/utf8.h"

namespace {

using SystemName = BoundedText<FileNameLimit * 3>;
using SystemPath = decltype(TextFile::systemName);
static_assert(SystemPath::capacity == PathLimit + 1, "a path and the NUL after it");
static_assert(decltype(TextFile::tempName)::capacity > PathLimit + 1 + 22,
              "a temporary name beside any name, its directory, a slash and ownTemporaryName's text, and a NUL");

// Hidden, and with letters after its point, so that no probe for a place
// file can ever take a temporary file for one; the ending sets the kit's
// temporary files apart from a person's own files that start the same
// way, which the clean-up of leftovers never touches.
constexpr std::string_view TemporaryPrefix = ".tarinakone-";
constexpr std::size_t TemporaryRandomChars = 6;
constexpr std::string_view TemporarySuffix = ".tmp";
static_assert(TemporaryPrefix.size() + TemporaryRandomChars + TemporarySuffix.size() == 22,
              "the size of ownTemporaryName's text");
// A temporary file that nobody holds locked and that has not changed for
// this long was left by a writer that was killed. (A writer locks its
// temporary file from the moment it has one; the age covers the instant
// between the creation of a named one and its lock.)
constexpr std::time_t StaleTemporarySeconds = 60;
// The links of a chain that a name is followed through, as the system
// itself follows them (Linux's limit).
constexpr int LinkLimit = 40;

// The names of a file (TextFile::systemName and tempName) are handed to the
// system where they are, with a NUL after them: their capacity has room for
// it past the longest name that they are given.
template <std::size_t N>
char* systemText(BoundedText<N>& name) {
    name.chars[name.length] = '\0';
    return name.chars;
}

// Puts a name for the file system into `name`; false, with `name` as it
// was, when it is longer than the system takes (PathLimit).
bool assignPath(SystemPath& name, std::string_view text) {
    if (text.size() > PathLimit) return false;
    name.assign(text);
    return true;
}

// The directory part of a name, "." when it has none.
std::string_view directoryPart(std::string_view name) {
    std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return name.substr(0, slash);
}

// The directory of the file, in its tempName while that holds no
// temporary name.
const char* directoryInTempName(TextFile& file) {
    file.tempName.assign(directoryPart(file.systemName.view()));
    return systemText(file.tempName);
}

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = open(path, flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// ---- Files being replaced ------------------------------------------------------

// The replacements not yet completed; a fatal error drops them, so that
// the old files stay whole and no temporary file is left behind.
TextFile* unfinished[4] = {};

void noteUnfinished(TextFile& file) {
    for (TextFile*& slot : unfinished)
        if (slot == nullptr || slot == &file) {
            slot = &file;
            return;
        }
}

void forgetUnfinished(TextFile& file) {
    for (TextFile*& slot : unfinished)
        if (slot == &file) slot = nullptr;
}

void dropReplacement(TextFile& file) {
    if (file.descriptor >= 0) close(file.descriptor);
    file.descriptor = -1;
    if (file.mode == WriteMode::Named && !file.tempName.empty()) unlink(systemText(file.tempName));
    file.tempName.clear();
    forgetUnfinished(file);
}

// The end on a failure of the system (`error`, an errno value): every
// replacement not completed is dropped, then the fatal stop with `code`.
[[noreturn]] void fail(int code, IoOperation where, int error) {
    for (TextFile* file : unfinished)
        if (file != nullptr) dropReplacement(*file);
    endWithFileFault(FileFault{code, where, error});
}

// Thrown by failFile for a file that reports its failure; caught by the
// public function that was called (openReplaceReporting, fileWriteRest,
// closeFile), never outside this file.
struct ReportedFault {};

// The failure of an operation on `file`, with the system's `error`: kept in
// the record of a file that reports it (its new content dropped), else the
// file's own failure or the fatal stop.
[[noreturn]] void failFile(TextFile& file, int code, IoOperation where, int error) {
    if (!file.reportFaults) fail(code, where, error);
    dropReplacement(file);
    file.fault = FileFault{code, where, error};
    throw ReportedFault{};
}

// ENOENT from an open means a missing directory when the directory part
// of the name does not exist.
int openErrorCode(int error, const SystemPath& name, IoOperation where) {
    if (error == ENOENT) {
        struct stat info;
        SystemPath dir;
        dir.assign(directoryPart(name.view()));
        if (stat(systemText(dir), &info) != 0 || !S_ISDIR(info.st_mode)) return 3;
    }
    return ioErrorCode(error, where);
}

[[noreturn]] void failOpen(TextFile& file, int error, IoOperation where) {
    file.descriptor = -1;
    failFile(file, openErrorCode(error, file.systemName, where), where, error);
}

[[noreturn]] void failWrite(TextFile& file, int error, IoOperation where) {
    dropReplacement(file);
    failFile(file, ioErrorCode(error, where), where, error);
}

void flushBuffer(TextFile& file) {
    if (file.emptyPending) {
        if (ftruncate(file.descriptor, 0) != 0) failWrite(file, errno, IoOperation::WriteFile);
        file.emptyPending = false;
    }
    std::size_t done = 0;
    while (done < file.bufferEnd) {
        ssize_t n = write(file.descriptor, file.buffer + done, file.bufferEnd - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            failWrite(file, errno, IoOperation::WriteFile);
        }
        done += static_cast<std::size_t>(n);
    }
    file.bufferEnd = 0;
}

// Whether `name` has the exact form of the writers' temporary files: the
// prefix, six letters or digits and the ending.
bool isTemporaryName(std::string_view name) {
    if (name.size() != TemporaryPrefix.size() + TemporaryRandomChars + TemporarySuffix.size() ||
        !name.starts_with(TemporaryPrefix) || !name.ends_with(TemporarySuffix))
        return false;
    for (char c : name.substr(TemporaryPrefix.size(), TemporaryRandomChars))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Removes the temporary files in `dir` that writers of this user killed in
// the middle of a write left behind: a name of the writers' exact form, a
// regular file of the running user, unlocked and unchanged for long. One
// that a running writer holds is locked and stays; anything else stays
// too (another user's file, a pipe, a folder, a link).
void removeStaleTemporaries(const char* dir) {
    DIR* listing = opendir(dir);
    if (listing == nullptr) return;
    int dirFd = dirfd(listing);
    std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(listing)) {
        if (!isTemporaryName(entry->d_name)) continue;
        int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened, named;
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
            now - opened.st_mtime >= StaleTemporarySeconds &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            unlinkat(dirFd, entry->d_name, 0);
        close(fd);
    }
    closedir(listing);
}

constexpr char NameLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
using TemporaryName = BoundedText<TemporaryPrefix.size() + TemporaryRandomChars + TemporarySuffix.size()>;

// The temporary file `hidden` in the directory of the file.
void placeTemporary(TextFile& file, std::string_view hidden) {
    file.tempName.assign(directoryPart(file.systemName.view()));
    file.tempName.push('/');
    file.tempName.append(hidden);
}

// A fresh temporary name in the directory of the file: the prefix and
// random letters.
void chooseTemporaryName(TextFile& file) {
    unsigned char random[TemporaryRandomChars];
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No random bytes yet (early at boot): the process and the clock,
        // and another name at each try.
        static std::uint64_t seed = static_cast<std::uint64_t>(getpid()) << 32 ^
                                    static_cast<std::uint64_t>(std::time(nullptr));
        for (unsigned char& byte : random) {
            seed = seed * 6364136223846793005u + 1442695040888963407u;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    TemporaryName hidden;
    hidden.assign(TemporaryPrefix);
    for (unsigned char byte : random) hidden.push(NameLetters[byte % (sizeof NameLetters - 1)]);
    hidden.append(TemporarySuffix);
    placeTemporary(file, hidden.view());
}

// The new content's file: unnamed where the file system allows it, else a
// hidden temporary file; locked by this writer either way. -1 and errno on
// failure.
int createTemporary(TextFile& file) {
    const char* dir = directoryInTempName(file);
#ifdef O_TMPFILE
    // Naming an unnamed file at the close goes through /proc.
    if (access("/proc/self/fd", X_OK) == 0) {
        int fd = openRetrying(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            file.tempName.clear();
            file.mode = WriteMode::Unnamed;
            flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            file.tempName.clear();
            return -1;
        }
    }
#endif
    // Named temporary files are left behind by every writer killed in the
    // middle of a write: the folder is cleaned of them first.
    removeStaleTemporaries(dir);
    TemporaryName pattern;  // mkostemps's form: the prefix, XXXXXX and the ending
    pattern.assign(TemporaryPrefix);
    appendRepeated(pattern, "X", TemporaryRandomChars);
    pattern.append(TemporarySuffix);
    placeTemporary(file, pattern.view());
    // The letters go in place.
    int fd = mkostemps(systemText(file.tempName), static_cast<int>(TemporarySuffix.size()), O_CLOEXEC);
    if (fd < 0) {
        file.tempName.clear();
        return -1;
    }
    file.mode = WriteMode::Named;
    flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

// Gives the unnamed file its temporary name, right before the rename: the
// file's own one, else a random one. Only a writer killed in this instant
// leaves a temporary file behind, mostly under the file's own name; finding
// that name taken is the sign to clean the folder of stale ones.
void nameUnnamed(TextFile& file) {
    char procPath[32];
    std::snprintf(procPath, sizeof procPath, "/proc/self/fd/%d", file.descriptor);
    for (int attempt = 0;; ++attempt) {
        if (attempt < 2) placeTemporary(file, ownTemporaryName(file.systemName.view()).view());
        else chooseTemporaryName(file);
        if (linkat(AT_FDCWD, procPath, AT_FDCWD, systemText(file.tempName), AT_SYMLINK_FOLLOW) == 0) break;
        if (errno != EEXIST || attempt == 100) {
            file.tempName.clear();
            failWrite(file, errno, IoOperation::CloseFile);
        }
        if (attempt == 0) removeStaleTemporaries(directoryInTempName(file));
    }
    file.mode = WriteMode::Named;
}

// CR and LF end a line, Ctrl-Z the text.
constexpr bool isLineStop(unsigned char byte) { return byte <= 26 && (byte == 13 || byte == 10 || byte == 26); }

#if defined(__SSE2__)
// A bit for each CR, LF or Ctrl-Z among sixteen bytes, the first byte's lowest.
unsigned lineStopBits(__m128i chunk) {
    __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(13)),
                                              _mm_cmpeq_epi8(chunk, _mm_set1_epi8(10))),
                                 _mm_cmpeq_epi8(chunk, _mm_set1_epi8(26)));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
}
#endif

// The first line stop from `from`, or `end`.
const unsigned char* findLineStop(const unsigned char* from, const unsigned char* end) {
#if defined(__SSE2__)
    // Sixteen bytes at a time; the few bytes at the end of the buffer one by one.
    for (; end - from >= 16; from += 16)
        if (unsigned bits = lineStopBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))); bits != 0)
            return from + __builtin_ctz(bits);
    for (; from < end; ++from)
        if (isLineStop(*from)) return from;
    return end;
#else
    // Eight bytes at a time: text bytes are mostly 32 and up, and a word
    // with no byte below 27 holds no stop.
    for (;;) {
        while (end - from >= 8 && wordBytesBelow(loadWord(reinterpret_cast<const char*>(from)), 27) == 0) from += 8;
        const unsigned char* wordEnd = end - from >= 8 ? from + 8 : end;
        for (; from < wordEnd; ++from)
            if (isLineStop(*from)) return from;
        if (from == end) return end;
    }
#endif
}

// Copies the bytes from `from` up to the first line stop (or `end`) to
// `out` from `length`, as many as fit in `capacity`, and gives the stop or
// `end`. Inlined into both forms of the line reader, as into one.
[[gnu::always_inline]] inline const unsigned char* copyToLineStop(const unsigned char* from,
                                                                  const unsigned char* end, char* out,
                                                                  std::size_t& length, std::size_t capacity) {
#if defined(__SSE2__)
    // Sixteen bytes copied while they are searched, as long as they fit:
    // the bytes after the stop that go with them are past the line's length.
    while (end - from >= 16 && capacity - length >= 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + length), chunk);
        if (unsigned bits = lineStopBits(chunk); bits != 0) {
            auto run = static_cast<std::size_t>(__builtin_ctz(bits));
            length += run;
            return from + run;
        }
        from += 16;
        length += 16;
    }
#endif
    const unsigned char* stop = findLineStop(from, end);
    auto run = static_cast<std::size_t>(stop - from);
    std::size_t kept = run < capacity - length ? run : capacity - length;
    std::memcpy(out + length, from, kept);
    length += kept;
    return stop;
}

// ---- UTF-8 text ------------------------------------------------------------------

// The code page 437 characters of the bytes 128-255 in the order of their
// code points, for a search by halves.
struct Cp437Character {
    char32_t codePoint;
    unsigned char byte;
};
constexpr auto HighCharacters = [] {
    std::array<Cp437Character, 128> all{};
    for (int b = 128; b < 256; ++b) all[b - 128] = {Cp437ToUnicode[b], static_cast<unsigned char>(b)};
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.codePoint < b.codePoint; });
    return all;
}();
static_assert(std::adjacent_find(HighCharacters.begin(), HighCharacters.end(), [](const auto& a, const auto& b) {
                  return a.codePoint == b.codePoint;
              }) == HighCharacters.end(), "each character of code page 437 has one byte");

// The byte of a code point of two UTF-8 bytes or more, -1 when code page
// 437 has none.
int highCp437Byte(char32_t codePoint) {
    const auto* found = std::lower_bound(HighCharacters.begin(), HighCharacters.end(), codePoint,
                                         [](const Cp437Character& c, char32_t cp) { return c.codePoint < cp; });
    return found != HighCharacters.end() && found->codePoint == codePoint ? found->byte : -1;
}

constexpr unsigned char ByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// The first byte from `from` that is above 127 or a Ctrl-Z, or `end`:
// what a UTF-8 text holds besides plain ASCII.
const unsigned char* skipPlainAscii(const unsigned char* from, const unsigned char* end) {
#if defined(__SSE2__)
    for (; end - from >= 16; from += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(chunk) |
                                          _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(26))));
        if (bits != 0) return from + __builtin_ctz(bits);
    }
#else
    for (; end - from >= 8; from += 8) {
        std::uint64_t word = loadWord(reinterpret_cast<const char*>(from));
        if (std::uint64_t hits = (word & WordHighs) | wordBytesEqual(word, 26); hits != 0)
            return from + firstMarkedByte(hits);
    }
#endif
    for (; from < end; ++from)
        if (*from > 127 || *from == 26) return from;
    return end;
}

// The look at a text, one read of the file after the other.
struct EncodingScan {
    Utf8Decoder decoder;
    bool multibyte = false;  // a character of two bytes or more seen (or the mark)
};
enum class ScanVerdict : std::uint8_t { More, Utf8, Cp437 };

// The verdict at the end of the text.
ScanVerdict endOfText(const EncodingScan& scan) {
    return scan.decoder.left == 0 && scan.multibyte ? ScanVerdict::Utf8 : ScanVerdict::Cp437;
}

// Looks at the bytes from `from` to `end`: More when the text goes on.
ScanVerdict scanText(EncodingScan& scan, const unsigned char* from, const unsigned char* end) {
    for (;;) {
        if (scan.decoder.left == 0) from = skipPlainAscii(from, end);
        if (from == end) return ScanVerdict::More;
        unsigned char byte = *from++;
        if (byte == 26 && scan.decoder.left == 0) return endOfText(scan);
        switch (utf8Step(scan.decoder, byte)) {
        case Utf8Step::More: continue;
        case Utf8Step::Done:
            if (highCp437Byte(scan.decoder.codePoint) < 0) return ScanVerdict::Cp437;
            scan.multibyte = true;
            continue;
        case Utf8Step::Invalid:
        case Utf8Step::Cut: return ScanVerdict::Cp437;
        }
    }
}

// Turns the UTF-8 bytes in the buffer from bufferStart to bufferEnd into
// code page 437 in place (never more bytes than before), up to a Ctrl-Z,
// which ends the text. A byte that is not as the look found it (the file
// changed since) stays as it is.
void decodeBuffer(TextFile& file) {
    const unsigned char* from = file.buffer + file.bufferStart;
    const unsigned char* end = file.buffer + file.bufferEnd;
    unsigned char* to = file.buffer + file.bufferStart;
    while (from < end) {
        const unsigned char* plain = skipPlainAscii(from, end);
        if (to != from) std::memmove(to, from, static_cast<std::size_t>(plain - from));
        to += plain - from;
        from = plain;
        if (from == end) break;
        if (*from == 26) {
            *to++ = 26;
            break;
        }
        const unsigned char* begin = from;
        Utf8Decoder decoder;
        Utf8Step step;
        do step = utf8Step(decoder, *from++);
        while (step == Utf8Step::More && from < end);
        if (step == Utf8Step::Cut) --from;  // that byte begins anew
        int byte = step == Utf8Step::Done ? highCp437Byte(decoder.codePoint) : -1;
        if (byte >= 0) {
            *to++ = static_cast<unsigned char>(byte);
        } else {
            std::memmove(to, begin, static_cast<std::size_t>(from - begin));
            to += from - begin;
        }
    }
    file.bufferEnd = static_cast<std::size_t>(to - file.buffer);
}

// The bytes at the end of a full read that begin a character which the
// read cut short: 0-3.
std::size_t cutCharacter(const unsigned char* bytes, std::size_t count) {
    for (std::size_t back = 1; back <= 3 && back <= count; ++back) {
        unsigned char byte = bytes[count - back];
        if ((byte & 0xC0) == 0x80) continue;
        std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// One read into the empty buffer; its length.
std::size_t readRaw(TextFile& file) {
    ssize_t n;
    do n = read(file.descriptor, file.buffer, sizeof file.buffer);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        int error = errno;
        fail(ioErrorCode(error, IoOperation::ReadFile), IoOperation::ReadFile, error);
    }
    file.bufferStart = 0;
    file.bufferEnd = static_cast<std::size_t>(n);
    return file.bufferEnd;
}

void seekTo(TextFile& file, off_t offset, int whence) {
    if (lseek(file.descriptor, offset, whence) < 0) {
        int error = errno;
        fail(ioErrorCode(error, IoOperation::ReadFile), IoOperation::ReadFile, error);
    }
}

// The next read of a UTF-8 text: a character that the end of a full read
// cuts short is left for the next read.
bool fillDecoded(TextFile& file) {
    std::size_t count = readRaw(file);
    if (count == sizeof file.buffer)
        if (std::size_t cut = cutCharacter(file.buffer, count); cut > 0) {
            seekTo(file, -static_cast<off_t>(cut), SEEK_CUR);
            file.bufferEnd -= cut;
        }
    decodeBuffer(file);
    return file.bufferEnd > 0;
}

// Whether the next byte is there, reading more of the file when the buffer
// is used up; false at the end of the file.
bool fillBuffer(TextFile& file) {
    if (file.bufferStart < file.bufferEnd) return true;
    if (file.decoding) [[unlikely]]
        return fillDecoded(file);
    return readRaw(file) > 0;
}

// The one line reader: reads to CR or LF (an LF right after a CR belongs
// to the same line end), keeps up to `capacity` characters and skips the
// rest; Ctrl-Z or the end of the file ends the text. `Measured` also tells
// `form` the whole length of the line and how it ended; without it, no
// more work than the line itself.
template <bool Measured>
std::size_t readLine(TextFile& file, char* out, std::size_t capacity, LineForm* form) {
    std::size_t length = 0;
    [[maybe_unused]] std::size_t whole = 0;  // Measured: the bytes of the line so far
    if (file.ended || file.descriptor < 0) {
        if constexpr (Measured) *form = LineForm{};
        return 0;
    }
    for (;;) {
        if (!fillBuffer(file)) {
            file.ended = true;
            if constexpr (Measured) *form = LineForm{whole, LineEnd::FileEnd};
            return length;
        }
        const unsigned char* start = file.buffer + file.bufferStart;
        const unsigned char* end = file.buffer + file.bufferEnd;
        const unsigned char* stop = copyToLineStop(start, end, out, length, capacity);
        file.bufferStart += static_cast<std::size_t>(stop - start);
        if constexpr (Measured) whole += static_cast<std::size_t>(stop - start);
        if (stop == end) continue;
        ++file.bufferStart;
        if (*stop == 26) {
            file.ended = true;
            if constexpr (Measured) *form = LineForm{whole, LineEnd::CtrlZ};
            return length;
        }
        if constexpr (Measured) {
            LineEnd lineEnd = LineEnd::Lf;
            if (*stop == 13) {
                lineEnd = LineEnd::Cr;
                if (fillBuffer(file) && file.buffer[file.bufferStart] == 10) {
                    ++file.bufferStart;
                    lineEnd = LineEnd::CrLf;
                }
            }
            *form = LineForm{whole, lineEnd};
        } else {
            if (*stop == 13 && fillBuffer(file) && file.buffer[file.bufferStart] == 10) ++file.bufferStart;
        }
        return length;
    }
}

// The UTF-8 name for the file system of a code page 437 name (first 79
// characters), into `out`.
template <std::size_t N>
void convertName(std::string_view name, BoundedText<N>& out) {
    static_assert(N >= FileNameLimit * 3, "room for 79 characters of up to three bytes");
    out.clear();
    appendCp437AsUtf8(out, name.substr(0, FileNameLimit));
}

// A record ready for a new file, with no name yet.
void startFile(TextFile& file, bool writing) {
    forgetUnfinished(file);  // a record used again (after a stop that no close ended)
    file.descriptor = -1;
    file.writing = writing;
    file.ended = false;
    file.decoding = false;
    file.openedSize = 0;
    file.mode = WriteMode::Plain;
    file.emptyPending = false;
    file.tempName.clear();
    file.systemName.clear();
    file.bufferStart = 0;
    file.bufferEnd = 0;
    file.reportFaults = false;
    file.fault = FileFault{};
}

// A record ready for the file of a code page 437 name.
void startFile(TextFile& file, std::string_view name, bool writing) {
    startFile(file, writing);
    convertName(name, file.systemName);
    noteFileInUse(name.substr(0, FileNameLimit), writing);
}

// The failures of an open for reading that mean "no such file here": not
// there, no access, a name that the file system refuses, or a kind of file
// that cannot be read as a text (a socket, a device without a driver).
bool meansMissing(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EILSEQ:
    case ENXIO:
    case ENODEV: return true;
    default: return false;
    }
}

// Opens for reading without blocking (a pipe of that name has no writer);
// -1 with `error` set when it is no regular file or cannot be opened.
int openRegular(TextFile& file, int& error) {
    int fd = openRetrying(systemText(file.systemName), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        error = errno;
        close(fd);
        fail(ioErrorCode(error, IoOperation::OpenRead), IoOperation::OpenRead, error);
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        error = S_ISDIR(info.st_mode) ? EISDIR : ENOENT;
        return -1;
    }
    file.openedSize = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

}  // namespace

TemporaryName ownTemporaryName(std::string_view systemName) {
    // Letters from a hash (FNV-1a) of the last part of the name, so that a
    // leftover of an earlier write of the same file is found under it
    // without a listing of the folder.
    std::uint64_t hash = 14695981039346656037u;
    for (char c : systemName.substr(systemName.rfind('/') + 1))
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    TemporaryName name;
    name.assign(TemporaryPrefix);
    for (std::size_t i = 0; i < TemporaryRandomChars; ++i) {
        name.push(NameLetters[hash % (sizeof NameLetters - 1)]);
        hash /= sizeof NameLetters - 1;
    }
    name.append(TemporarySuffix);
    return name;
}

SystemName systemFileName(std::string_view name) {
    SystemName out;
    convertName(name, out);
    return out;
}

void openRead(TextFile& file, std::string_view name) {
    startFile(file, name, false);
    int error = 0;
    file.descriptor = openRegular(file, error);
    if (file.descriptor < 0) failOpen(file, error, IoOperation::OpenRead);
}

bool openReadIfPresent(TextFile& file, std::string_view name) {
    startFile(file, name, false);
    int error = 0;
    file.descriptor = openRegular(file, error);
    if (file.descriptor >= 0) return true;
    if (error == EISDIR || meansMissing(error)) return false;
    failOpen(file, error, IoOperation::OpenRead);
}

void openWrite(TextFile& file, std::string_view name) {
    startFile(file, name, true);
    int fd = openRetrying(systemText(file.systemName),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) failOpen(file, errno, IoOperation::OpenWrite);
    file.descriptor = fd;
}

namespace {

// The name that the link `name` holds, taken from the link's directory
// when it is relative: 0, or an errno value when it cannot be read or the
// name would be too long.
[[gnu::noinline]] int followLink(SystemPath& name) {  // (its buffers only on this rare way)
    char target[PathLimit + 1];
    ssize_t length = readlink(systemText(name), target, sizeof target);
    if (length < 0) return errno;
    if (length == 0) return ENOENT;
    if (static_cast<std::size_t>(length) > PathLimit) return ENAMETOOLONG;
    std::string_view text(target, static_cast<std::size_t>(length));
    BoundedText<PathLimit * 2 + 2> joined;
    if (text[0] != '/') {
        std::string_view dir = directoryPart(name.view());
        if (dir != ".") {
            joined.assign(dir);
            if (dir != "/") joined.push('/');
        }
    }
    joined.append(text);
    return assignPath(name, joined.view()) ? 0 : ENAMETOOLONG;
}

// Whether the link `name` (its lstat in `link`) may be followed as the
// kernel's protection of shared folders has it, whether or not that is
// switched on: in a sticky folder that others may write (/tmp), only a
// link of the user's own or of the folder's owner; elsewhere any link.
bool linkTrusted(SystemPath& name, const struct stat& link) {
    struct stat folder;
    SystemPath dir;
    dir.assign(directoryPart(name.view()));
    if (stat(systemText(dir), &folder) != 0) return true;  // then nothing can be opened through it either
    bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// Refuses the name (005) when a link of its chain lies in a shared folder
// and belongs to neither the user nor the folder's owner: another user
// may have planted it there to make the write land in a file of theirs
// choosing.
[[gnu::noinline]] void refuseUntrustedLinks(TextFile& file) {  // (its buffers only on this rare way)
    SystemPath name;
    name.assign(file.systemName.view());
    for (int links = 0; links <= LinkLimit; ++links) {
        struct stat info;
        if (lstat(systemText(name), &info) != 0 || !S_ISLNK(info.st_mode)) return;
        if (!linkTrusted(name, info)) failOpen(file, EACCES, IoOperation::OpenWrite);
        if (followLink(name) != 0) return;
    }
}

// openReplace of the file named by file.systemName.
void replaceFile(TextFile& file) {
    // A name that is a symbolic link is replaced where the link points, so
    // that the link stays. A link whose chain ends at no file names, in its
    // text, the file to create. (Only the open itself follows a link of the
    // system's own that names no path, /dev/stdout to a pipe.)
    struct stat info;
    int existing;
    bool unresolved = false;  // a link of the system's own to a file that no path names
    for (int links = 0;; ++links) {
        bool link = lstat(systemText(file.systemName), &info) == 0 && S_ISLNK(info.st_mode);
        bool resolved = false;
        if (link) {
            refuseUntrustedLinks(file);
            char* whole = realpath(systemText(file.systemName), nullptr);
            resolved = whole != nullptr;
            bool fits = resolved && assignPath(file.systemName, whole);
            std::free(whole);
            if (resolved && !fits) failOpen(file, ENAMETOOLONG, IoOperation::OpenWrite);
        }
        // The writer replaces only a file that it could have written in
        // place: an open for writing tells, without changing the file and
        // without blocking on a pipe.
        // A name that was no link (or the end of a resolved chain) is
        // not followed should a link appear there meanwhile.
        int follow = link && !resolved ? 0 : O_NOFOLLOW;
        existing = openRetrying(systemText(file.systemName), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | follow);
        unresolved = link && !resolved;
        if (existing >= 0 || errno != ENOENT || !link || resolved) break;
        if (links == LinkLimit) failOpen(file, ELOOP, IoOperation::OpenWrite);
        if (int error = followLink(file.systemName); error != 0) failOpen(file, error, IoOperation::OpenWrite);
    }
    if (existing < 0 && errno != ENOENT) failOpen(file, errno, IoOperation::OpenWrite);
    if (existing >= 0) {
        if (fstat(existing, &info) != 0) {
            int error = errno;
            close(existing);
            failOpen(file, error, IoOperation::OpenWrite);
        }
        // Only a regular file can be replaced by a rename; a device or a
        // pipe is written in place, and stays.
        if (!S_ISREG(info.st_mode)) {
            // The open found a reader (a pipe without one refuses it), so
            // the writes may wait for it as they would for any reader.
            int flags = fcntl(existing, F_GETFL);
            if (flags >= 0) fcntl(existing, F_SETFL, flags & ~O_NONBLOCK);
            file.descriptor = existing;
            file.mode = WriteMode::InPlace;
            return;
        }
        // A link that only the open follows (/proc/self/fd/N of a file
        // deleted meanwhile, /dev/stdout to it) names no file that a rename
        // could replace: the file is rewritten in place, and the link stays.
        if (unresolved) {
            file.descriptor = existing;
            file.mode = WriteMode::InPlace;
            file.emptyPending = true;
            return;
        }
    }

    int fd = createTemporary(file);
    if (fd < 0) {
        int error = errno;
        if (existing >= 0 && (error == EACCES || error == EPERM || error == EROFS)) {
            // The directory takes no new file, but the file itself may be
            // written: it is rewritten in place when the first bytes go out.
            file.descriptor = existing;
            file.mode = WriteMode::InPlace;
            file.emptyPending = true;
            return;
        }
        if (existing >= 0) close(existing);
        failOpen(file, error, IoOperation::OpenWrite);
    }
    if (existing >= 0) close(existing);
    file.descriptor = fd;
    noteUnfinished(file);

    // The new file gets the old one's permissions, or those that a plain
    // create would give.
    mode_t mode;
    if (existing >= 0) {
        mode = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) failWrite(file, errno, IoOperation::OpenWrite);
}

}  // namespace

void openReplace(TextFile& file, std::string_view name) {
    startFile(file, name, true);
    replaceFile(file);
}

void openReplacePath(TextFile& file, std::string_view path) {
    startFile(file, true);
    file.reportFaults = true;
    try {
        // A name that the system cannot take whole is refused, never cut.
        if (!assignPath(file.systemName, path)) failOpen(file, ENAMETOOLONG, IoOperation::OpenWrite);
        if (path.empty() || path.find('\0') != std::string_view::npos) failOpen(file, ENOENT, IoOperation::OpenWrite);
        replaceFile(file);
    } catch (const ReportedFault&) {
    }
}

void openDescriptor(TextFile& file, int descriptor) {
    startFile(file, true);
    file.reportFaults = true;
    file.descriptor = descriptor;
}

void openReplaceReporting(TextFile& file, std::string_view name) {
    startFile(file, name, true);
    file.reportFaults = true;
    try {
        replaceFile(file);
    } catch (const ReportedFault&) {
    }
}

void endWithFileFault(const FileFault& fault) {
    errno = fault.error;
    fatalIoError(fault.code, fault.where);
}

TextEncoding takeTextEncoding(TextFile& file) {
    if (file.writing || file.descriptor < 0 || !fillBuffer(file)) return TextEncoding::Cp437;
    const bool marked =
        file.bufferEnd >= sizeof ByteOrderMark && std::memcmp(file.buffer, ByteOrderMark, sizeof ByteOrderMark) == 0;
    const std::size_t textStart = marked ? sizeof ByteOrderMark : 0;
    EncodingScan scan;
    scan.multibyte = marked;
    // The first read holds the whole of a place file: mostly the look ends
    // in it, and its bytes are the ones that the lines are read from.
    ScanVerdict verdict = scanText(scan, file.buffer + textStart, file.buffer + file.bufferEnd);
    if (verdict == ScanVerdict::More && file.bufferEnd >= file.openedSize) verdict = endOfText(scan);
    if (verdict == ScanVerdict::More) {
        // A longer file: looked at to the end of its text, then read again
        // from the start.
        while (verdict == ScanVerdict::More)
            verdict = readRaw(file) == 0 ? endOfText(scan)
                                         : scanText(scan, file.buffer, file.buffer + file.bufferEnd);
        const bool utf8 = verdict == ScanVerdict::Utf8;
        seekTo(file, utf8 ? static_cast<off_t>(textStart) : 0, SEEK_SET);
        file.bufferStart = file.bufferEnd = 0;
        if (!utf8) return TextEncoding::Cp437;
    } else {
        if (verdict == ScanVerdict::Cp437) return TextEncoding::Cp437;
        file.bufferStart = textStart;
        decodeBuffer(file);
    }
    file.decoding = true;
    return marked ? TextEncoding::Utf8WithMark : TextEncoding::Utf8;
}

std::size_t fileReadLineChars(TextFile& file, char* out, std::size_t capacity) {
    return readLine<false>(file, out, capacity, nullptr);
}

std::size_t fileReadLineForm(TextFile& file, char* out, std::size_t capacity, LineForm& form) {
    return readLine<true>(file, out, capacity, &form);
}

namespace {

void fileWriteRestOrThrow(TextFile& file, std::string_view text) {
    while (!text.empty()) {
        if (file.bufferEnd == sizeof file.buffer) flushBuffer(file);
        std::size_t room = sizeof file.buffer - file.bufferEnd;
        std::size_t count = text.size() < room ? text.size() : room;
        std::memcpy(file.buffer + file.bufferEnd, text.data(), count);
        file.bufferEnd += count;
        text.remove_prefix(count);
    }
}

void closeFileOrThrow(TextFile& file) {
    if (file.descriptor < 0) return;
    if (!file.writing) {
        close(file.descriptor);
        file.descriptor = -1;
        return;
    }
    flushBuffer(file);
    switch (file.mode) {
    case WriteMode::Plain: break;
    case WriteMode::InPlace:
        // A device may take no flush; a file must.
        if (fsync(file.descriptor) != 0 && errno != EINVAL && errno != EROFS)
            failWrite(file, errno, IoOperation::CloseFile);
        break;
    case WriteMode::Unnamed:
    case WriteMode::Named: {
        if (fsync(file.descriptor) != 0) failWrite(file, errno, IoOperation::CloseFile);
        if (file.mode == WriteMode::Unnamed) nameUnnamed(file);
        if (rename(systemText(file.tempName), systemText(file.systemName)) != 0)
            failWrite(file, errno, IoOperation::CloseFile);
        file.tempName.clear();
        forgetUnfinished(file);
        // The lock goes with this close, once the new file has its name.
        int result = close(file.descriptor);
        file.descriptor = -1;
        if (result != 0) failWrite(file, errno, IoOperation::CloseFile);
        // Make the rename itself durable.
        int dirFd = openRetrying(directoryInTempName(file), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        file.tempName.clear();
        if (dirFd >= 0) {
            fsync(dirFd);
            close(dirFd);
        }
        return;
    }
    }
    int result = close(file.descriptor);
    file.descriptor = -1;
    if (result != 0) failWrite(file, errno, IoOperation::CloseFile);
}

}  // namespace

void fileWriteRest(TextFile& file, std::string_view text) {
    if (file.fault.code != 0) return;
    try {
        fileWriteRestOrThrow(file, text);
    } catch (const ReportedFault&) {
    }
}

void fileFlush(TextFile& file) {
    if (file.fault.code != 0 || !file.writing || file.descriptor < 0) return;
    try {
        flushBuffer(file);
    } catch (const ReportedFault&) {
    }
}

void closeFile(TextFile& file) {
    if (file.fault.code != 0) return;
    try {
        closeFileOrThrow(file);
    } catch (const ReportedFault&) {
    }
}

void discardFile(TextFile& file) {
    if (file.writing) dropReplacement(file);
    else if (file.descriptor >= 0) close(file.descriptor);
    file.descriptor = -1;
}

// ---- Looking before writing ----------------------------------------------------

namespace {

// A name for the file system with the NUL after it.
using CheckedName = BoundedText<FileNameLimit * 3 + 1>;

WriteCheck checkFolderOf(const SystemName& name) {
    CheckedName dir;
    dir.assign(directoryPart(name.view()));
    struct stat info;
    if (stat(systemText(dir), &info) != 0) {
        switch (errno) {
        case ENOENT: return WriteCheck::NoFolder;
        case ENOTDIR: return WriteCheck::NotAFolder;
        case EACCES: return WriteCheck::FolderClosed;
        default: return WriteCheck::BadName;
        }
    }
    if (!S_ISDIR(info.st_mode)) return WriteCheck::NotAFolder;
    if (faccessat(AT_FDCWD, systemText(dir), W_OK | X_OK, AT_EACCESS) != 0) return WriteCheck::FolderClosed;
    return WriteCheck::Free;
}

}  // namespace

WriteCheck checkFolder(std::string_view name) { return checkFolderOf(systemFileName(name)); }

WriteCheck checkWrite(std::string_view name) {
    SystemName system = systemFileName(name);
    CheckedName path;
    path.assign(system.view());
    struct stat info;
    if (stat(systemText(path), &info) != 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR: return checkFolderOf(system);  // a free name (or a link to nowhere, made where it points)
        case EACCES: return WriteCheck::FolderClosed;
        default: return WriteCheck::BadName;
        }
    }
    if (S_ISDIR(info.st_mode)) return WriteCheck::Folder;
    if (!S_ISREG(info.st_mode)) return WriteCheck::NotAFile;
    if (faccessat(AT_FDCWD, systemText(path), W_OK, AT_EACCESS) != 0) return WriteCheck::NoAccess;
    return WriteCheck::Replaceable;
}

// ---- Folder listings ---------------------------------------------------------------

bool openFolderListing(FolderListing& listing, std::string_view folder) {
    CheckedName dir;
    dir.assign(systemFileName(folder).view());
    listing.stream = opendir(systemText(dir));
    return listing.stream != nullptr;
}

bool nextFolderName(FolderListing& listing, NameText& name) {
    if (listing.stream == nullptr) return false;
    while (const dirent* entry = readdir(static_cast<DIR*>(listing.stream))) {
        std::string_view system = entry->d_name;
        if (system == "." || system == "..") continue;
        name.clear();
        bool usable = true;
        for (std::size_t i = 0; usable && i < system.size();) {
            char32_t cp = 0;
            int byte = utf8Next(system, i, cp) ? unicodeToCp437(cp) : -1;
            usable = byte >= 32 && byte != 127 && name.size() < name.capacity;
            if (usable) name.push(static_cast<char>(byte));
        }
        if (usable) return true;
    }
    return false;
}

void closeFolderListing(FolderListing& listing) {
    if (listing.stream != nullptr) closedir(static_cast<DIR*>(listing.stream));
    listing.stream = nullptr;
}

int moveFile(std::string_view from, std::string_view to, bool replace) {
    // Room for the NUL after the longest name.
    BoundedText<FileNameLimit * 3 + 1> sourceName, targetName;
    sourceName.assign(systemFileName(from).view());
    targetName.assign(systemFileName(to).view());
    const char* source = systemText(sourceName);
    const char* target = systemText(targetName);
    if (replace) return rename(source, target) == 0 ? 0 : errno;
    if (renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the exclusive rename: a second link, which
    // fails on an existing name, and the first one taken away.
    if (link(source, target) != 0) return errno;
    if (unlink(source) != 0) {
        int error = errno;
        unlink(target);
        return error;
    }
    return 0;
}
