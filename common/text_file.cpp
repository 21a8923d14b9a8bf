#include "common/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/console.h"
#include "common/cp437.h"
#include "common/fatal_error.h"

namespace {

using SystemName = BoundedText<FileNameLimit * 3>;

template <std::size_t N>
void copyTerminated(const BoundedText<N>& name, char* out) {
    std::memcpy(out, name.chars, name.length);
    out[name.length] = '\0';
}

// The directory part of a name, "." when it has none.
template <std::size_t N>
BoundedText<N + 2> directoryOf(const BoundedText<N>& name) {
    BoundedText<N + 2> dir;
    std::string_view all = name.view();
    std::size_t slash = all.rfind('/');
    if (slash == std::string_view::npos) dir.assign(".");
    else if (slash == 0) dir.assign("/");
    else dir.assign(all.substr(0, slash));
    return dir;
}

// ENOENT from an open means a missing directory when the directory part
// of the name does not exist.
int openErrorCode(int error, const SystemName& name, IoOperation where) {
    if (error == ENOENT) {
        auto dir = directoryOf(name);
        char path[sizeof dir.chars + 1];
        copyTerminated(dir, path);
        struct stat info;
        if (stat(path, &info) != 0 || !S_ISDIR(info.st_mode)) return 3;
    }
    return ioErrorCode(error, where);
}

[[noreturn]] void failOpen(TextFile& file, int error, IoOperation where) {
    file.descriptor = -1;
    fatalIoError(openErrorCode(error, file.systemName, where), where);
}

void discardTemporary(TextFile& file) {
    if (file.descriptor >= 0) close(file.descriptor);
    file.descriptor = -1;
    if (file.replacing && !file.tempName.empty()) {
        char path[sizeof file.tempName.chars + 1];
        copyTerminated(file.tempName, path);
        unlink(path);
    }
    file.replacing = false;
}

[[noreturn]] void failWrite(TextFile& file, int error, IoOperation where) {
    discardTemporary(file);
    fatalIoError(ioErrorCode(error, where), where);
}

void flushBuffer(TextFile& file) {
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

// The next byte of a file being read, or -1 at its end.
int peekByte(TextFile& file) {
    if (file.bufferStart == file.bufferEnd) {
        ssize_t n;
        do n = read(file.descriptor, file.buffer, sizeof file.buffer);
        while (n < 0 && errno == EINTR);
        if (n < 0) fatalIoError(ioErrorCode(errno, IoOperation::ReadFile), IoOperation::ReadFile);
        file.bufferStart = 0;
        file.bufferEnd = static_cast<std::size_t>(n);
        if (n == 0) return -1;
    }
    return file.buffer[file.bufferStart];
}

void startFile(TextFile& file, std::string_view name, bool writing) {
    file.descriptor = -1;
    file.writing = writing;
    file.ended = false;
    file.replacing = false;
    file.tempName.clear();
    file.systemName = systemFileName(name);
    file.bufferStart = 0;
    file.bufferEnd = 0;
}

}  // namespace

SystemName systemFileName(std::string_view name) {
    SystemName out;
    std::size_t count = name.size() < FileNameLimit ? name.size() : FileNameLimit;
    for (std::size_t i = 0; i < count; ++i) {
        auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x80) {
            out.push(static_cast<char>(byte));
        } else {
            char glyph[3];
            out.append(std::string_view(glyph, cp437GlyphUtf8(byte, glyph)));
        }
    }
    return out;
}

void openRead(TextFile& file, std::string_view name) {
    startFile(file, name, false);
    char path[sizeof file.systemName.chars + 1];
    copyTerminated(file.systemName, path);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) failOpen(file, errno, IoOperation::OpenRead);
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        failOpen(file, EISDIR, IoOperation::OpenRead);
    }
    file.descriptor = fd;
}

void openWrite(TextFile& file, std::string_view name) {
    startFile(file, name, true);
    char path[sizeof file.systemName.chars + 1];
    copyTerminated(file.systemName, path);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) failOpen(file, errno, IoOperation::OpenWrite);
    file.descriptor = fd;
}

void openReplace(TextFile& file, std::string_view name) {
    startFile(file, name, true);
    char target[sizeof file.systemName.chars + 1];
    copyTerminated(file.systemName, target);

    struct stat info;
    if (stat(target, &info) == 0 && S_ISDIR(info.st_mode)) failOpen(file, EISDIR, IoOperation::OpenWrite);

    // A place file that is a symbolic link is replaced where the link
    // points, so that the link stays.
    if (lstat(target, &info) == 0 && S_ISLNK(info.st_mode)) {
        char* resolved = realpath(target, nullptr);
        if (resolved != nullptr && std::strlen(resolved) <= file.systemName.capacity) {
            file.systemName.assign(resolved);
            copyTerminated(file.systemName, target);
        }
        std::free(resolved);
    }

    // Only a regular file can be replaced by a rename; a name that stands
    // for a device or a pipe (say a link to /dev/full) is written in place,
    // as a plain create would, and the device itself stays.
    if (stat(target, &info) == 0 && !S_ISREG(info.st_mode)) {
        int fd = open(target, O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) failOpen(file, errno, IoOperation::OpenWrite);
        file.descriptor = fd;
        return;
    }

    // The temporary file is hidden and holds letters after its point, so
    // no probe for a place file can ever take it for one.
    auto dir = directoryOf(file.systemName);
    file.tempName.assign(dir.view());
    file.tempName.append("/.tarinakone-XXXXXX");
    char temp[sizeof file.tempName.chars + 1];
    copyTerminated(file.tempName, temp);
    int fd = mkostemp(temp, O_CLOEXEC);
    if (fd < 0) {
        file.tempName.clear();
        failOpen(file, errno, IoOperation::OpenWrite);
    }
    file.tempName.assign(temp);
    file.descriptor = fd;
    file.replacing = true;

    // The new file gets the old one's permissions, or those that a plain
    // create would give.
    mode_t mode;
    if (stat(target, &info) == 0) {
        mode = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) failWrite(file, errno, IoOperation::OpenWrite);
}

std::size_t fileReadLineChars(TextFile& file, char* out, std::size_t capacity) {
    std::size_t length = 0;
    if (file.ended || file.descriptor < 0) return 0;
    for (;;) {
        int byte = peekByte(file);
        if (byte < 0 || byte == 26) {
            file.ended = true;
            return length;
        }
        ++file.bufferStart;
        if (byte == 13) {
            if (peekByte(file) == 10) ++file.bufferStart;
            return length;
        }
        if (length < capacity) out[length++] = static_cast<char>(byte);
    }
}

void fileWrite(TextFile& file, std::string_view text) {
    for (char c : text) {
        if (file.bufferEnd == sizeof file.buffer) flushBuffer(file);
        file.buffer[file.bufferEnd++] = static_cast<unsigned char>(c);
    }
}

void fileWriteLine(TextFile& file, std::string_view text) {
    fileWrite(file, text);
    fileWrite(file, "\r\n");
}

void closeFile(TextFile& file) {
    if (file.descriptor < 0) return;
    if (!file.writing) {
        close(file.descriptor);
        file.descriptor = -1;
        return;
    }
    flushBuffer(file);
    if (file.replacing) {
        if (fsync(file.descriptor) != 0) failWrite(file, errno, IoOperation::CloseFile);
        if (close(file.descriptor) != 0) {
            file.descriptor = -1;
            failWrite(file, errno, IoOperation::CloseFile);
        }
        file.descriptor = -1;
        char temp[sizeof file.tempName.chars + 1];
        char target[sizeof file.systemName.chars + 1];
        copyTerminated(file.tempName, temp);
        copyTerminated(file.systemName, target);
        if (rename(temp, target) != 0) failWrite(file, errno, IoOperation::CloseFile);
        file.replacing = false;
        // Make the rename itself durable.
        auto dir = directoryOf(file.systemName);
        char dirPath[sizeof dir.chars + 1];
        copyTerminated(dir, dirPath);
        int dirFd = open(dirPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            fsync(dirFd);
            close(dirFd);
        }
        return;
    }
    int result = close(file.descriptor);
    file.descriptor = -1;
    if (result != 0) fatalIoError(ioErrorCode(errno, IoOperation::CloseFile), IoOperation::CloseFile);
}
