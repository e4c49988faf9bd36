// Preloaded into borvctl to make the system fail where it almost never does: fsync and close of a
// file whose path holds BORV_FAIL_FSYNC or BORV_FAIL_CLOSE answer EIO, as a disk or a network
// file system that loses the data would. A failing close still releases the descriptor, as Linux
// does.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int matches(int fd, const char* variable) {
    const char* wanted = getenv(variable);
    if (!wanted || !*wanted) return 0;
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) return 0;
    path[n] = '\0';
    return strstr(path, wanted) != NULL;
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (matches(fd, "BORV_FAIL_FSYNC")) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

int close(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    if (matches(fd, "BORV_FAIL_CLOSE")) {
        real(fd);
        errno = EIO;
        return -1;
    }
    return real(fd);
}
