// Preloaded into a real program (LD_PRELOAD): every flush of a file to disk
// fails as on a failing disk, so a test sees what the writer does when the
// flush before the rename fails.
#include <cerrno>

#include <unistd.h>

extern "C" int fsync(int) {
    errno = EIO;
    return -1;
}
