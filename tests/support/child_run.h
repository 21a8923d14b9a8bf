// Runs a program body in a forked child, so that a test can watch a real
// program end (fatal errors, resource limits, signals) and survive it.
// The body is a captureless function like a program's; hand it its data
// through globals set before the call (the child gets a copy of them).
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

#include <cstddef>

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/console.h"

namespace child_run {

struct Outcome {
    bool exited = false;  // ended through exit (else killed by a signal)
    int exitCode = -1;
    int signal = 0;
    std::string output;   // the child's standard output
};

// Forks, runs `body` through runProgram in the child with standard output
// into a pipe, and waits for it. `beforeKill`, when given, runs in the parent
// while the child is running; the parent then kills the child with SIGKILL.
// Throws std::system_error when the pipe or the child cannot be made.
inline Outcome run(void (*body)(), void (*beforeKill)(pid_t) = nullptr) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::system_error(errno, std::generic_category(), "child_run: pipe");
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) {
        int error = errno;
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        throw std::system_error(error, std::generic_category(), "child_run: fork");
    }
    if (pid == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[1]);
        int code = runProgram(body);
        std::fflush(stdout);
        _exit(code);
    }
    close(pipeEnds[1]);
    if (beforeKill != nullptr) {
        beforeKill(pid);
        kill(pid, SIGKILL);
    }
    Outcome outcome;
    char chunk[512];
    ssize_t got;
    while ((got = read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        outcome.output.append(chunk, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        outcome.exited = true;
        outcome.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.signal = WTERMSIG(status);
    }
    return outcome;
}

// Resource limits and rights for a child body, before the code under test
// runs.

// Files may grow to `bytes`; a write past that fails (EFBIG) instead of
// raising SIGXFSZ.
inline void limitFileSize(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Files may grow to 1000 bytes.
inline void lowerFileSizeLimit() { limitFileSize(1000); }

// No descriptor beyond the ones already open can be opened.
inline void lowerDescriptorLimit() {
    int lowestFree = dup(0);
    close(lowestFree);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(lowestFree);
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Root reads and writes every file: a child run as root becomes nobody
// (or ends with code 199 when it cannot).
inline void giveUpRoot() {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(199);
}

// A child run as root becomes the unprivileged user `id` (its group too,
// no other groups), or ends with code 197 when it cannot.
inline void becomeUser(uid_t id) {
    if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(197);
}

// The file system of a child has no unnamed files: the kernel refuses
// every open with O_TMPFILE as unsupported, as many file systems do (ends
// with code 198 when the filter cannot be set).
inline void refuseUnnamedFiles() {
    constexpr unsigned TmpFileBit = O_TMPFILE & ~O_DIRECTORY;
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),  // the flags (low half)
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, TmpFileBit, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        _exit(198);
}

// Whether `text` is exactly the fatal message of `code` ("Runtime error
// NNN at XXXX:XXXX." with four hex digits on each side), then `lineEnd`.
inline bool isFatalMessage(std::string_view text, int code, std::string_view lineEnd = "\r\n") {
    char head[32];
    std::snprintf(head, sizeof head, "Runtime error %03d at ", code);
    std::string_view prefix(head);
    if (text.size() != prefix.size() + 10 + lineEnd.size() || text.substr(0, prefix.size()) != prefix) return false;
    std::string_view location = text.substr(prefix.size(), 10);
    auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    for (std::size_t i = 0; i < 9; ++i)
        if (i == 4 ? location[i] != ':' : !hex(location[i])) return false;
    return location[9] == '.' && text.substr(prefix.size() + 10) == lineEnd;
}

}  // namespace child_run
