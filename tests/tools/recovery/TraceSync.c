// Preloaded into the player: appends one line per fsync ("fsync PATH"), rename ("rename FROM TO"),
// mkdir ("mkdir PATH") and open ("open PATH") to $TRACE_SYNC_LOG, in the order the calls return, so a
// test can see what reached the disk before what, and what was read how often.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Callers pass a null `b` for one-path events. The whole line goes out in a single write to a
// descriptor opened with O_APPEND, so each event lands at the end of the log, whichever thread or
// process wrote the one before.
static void Trace(const char* what, const char* a, const char* b) {
    const char* log = getenv("TRACE_SYNC_LOG");
    if (!log || !*log) return;
    // Holds two paths of 4096 bytes plus the verb and separators. The check on `n` below drops a
    // longer line whole, since a cut path would match nothing.
    char line[8400];
    const int n = b ? snprintf(line, sizeof line, "%s %s %s\n", what, a, b) : snprintf(line, sizeof line, "%s %s\n", what, a);
    if (n <= 0 || n >= (int)sizeof line) return;
    // Straight to the kernel: this file's own open would trace itself.
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // The result is tested but not acted on: a lost trace line must not change how the player
    // behaves.
    if (write(fd, line, (size_t)n) < 0) {
    }
    close(fd);
}

// A flush is given only a descriptor, so its path is read from the /proc link. readlink adds no
// terminator, hence `size - 1` and the explicit zero; on failure the path becomes empty.
static void PathOf(int fd, char* path, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, size - 1);
    path[n > 0 ? n : 0] = '\0';
}

typedef int (*FdCall)(int);
typedef int (*RenameCall)(const char*, const char*);
typedef int (*RenameAtCall)(int, const char*, int, const char*);
typedef int (*MkdirCall)(const char*, mode_t);
typedef int (*OpenCall)(const char*, int, ...);

// RTLD_NEXT finds the definition after this library in the search order, which is the C library's
// when no other preload defines it. A plain call would re-enter the wrapper. The static pointer
// keeps the lookup to the first use in each wrapper.
#define REAL(name, type)          \
    static type real_##name;      \
    if (!real_##name) real_##name = (type)dlsym(RTLD_NEXT, #name)

int fsync(int fd) {
    REAL(fsync, FdCall);
    const int r = real_fsync(fd);
    char path[4096];
    PathOf(fd, path, sizeof path);
    if (r == 0) Trace("fsync", path, NULL);
    return r;
}

int fdatasync(int fd) {
    REAL(fdatasync, FdCall);
    const int r = real_fdatasync(fd);
    char path[4096];
    PathOf(fd, path, sizeof path);
    // Logged under the same verb as fsync, so a test looking for a flush need not know which call
    // made it.
    if (r == 0) Trace("fsync", path, NULL);
    return r;
}

int rename(const char* from, const char* to) {
    REAL(rename, RenameCall);
    const int r = real_rename(from, to);
    if (r == 0) Trace("rename", from, to);
    return r;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    REAL(renameat, RenameAtCall);
    const int r = real_renameat(fromDir, from, toDir, to);
    // The names are logged as the caller gave them, without the directory descriptors.
    if (r == 0) Trace("rename", from, to);
    return r;
}

int mkdir(const char* path, mode_t mode) {
    REAL(mkdir, MkdirCall);
    const int r = real_mkdir(path, mode);
    if (r == 0) Trace("mkdir", path, NULL);
    return r;
}

static int Opened(int fd, const char* path) {
    if (fd >= 0) Trace("open", path, NULL);
    return fd;
}

// The variadic mode is passed only when the call may create a file, with O_CREAT or O_TMPFILE.
// Reading it otherwise would be undefined, so 0 is handed on instead.
static mode_t ModeOf(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & __O_TMPFILE) == __O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

int open(const char* path, int flags, ...) {
    REAL(open, OpenCall);
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Opened(real_open(path, flags, mode), path);
}

int open64(const char* path, int flags, ...) {
    REAL(open64, OpenCall);
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    return Opened(real_open64(path, flags, mode), path);
}
