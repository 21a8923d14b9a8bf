/* The floor for a compiler as a whole process: opens, reads and closes
 * each file named after the first argument once, then writes everything it
 * read to the file named by the first argument with one write.
 * Usage: minimal_reader OUTPUT FILE... */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

static char buffer[8 << 20];

int main(int argc, char** argv) {
    size_t used = 0;
    if (argc < 2) return 2;
    for (int i = 2; i < argc; ++i) {
        int fd = open(argv[i], O_RDONLY);
        if (fd < 0) continue;
        ssize_t n = read(fd, buffer + used, sizeof buffer - used);
        if (n > 0) used += (size_t)n;
        close(fd);
    }
    int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || write(out, buffer, used) != (ssize_t)used || close(out) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
