// Preloaded into the player: fsync of a file whose path contains $FAIL_FSYNC_MATCH fails with EIO, the
// first $FAIL_FSYNC_TIMES times (every time when unset), as a failing disk would answer.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int failed;

static int ShouldFail(int fd) {
    const char* match = getenv("FAIL_FSYNC_MATCH");
    if (!match || !*match) return 0;
    const char* times = getenv("FAIL_FSYNC_TIMES");
    if (times && failed >= atoi(times)) return 0;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    if (!strstr(path, match)) return 0;
    __atomic_add_fetch(&failed, 1, __ATOMIC_SEQ_CST);
    return 1;
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (ShouldFail(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    if (ShouldFail(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}
