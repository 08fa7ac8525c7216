// Opening a file to read whole: a stat of the name first, so that no FIFO or
// device is opened at all, then the open (non-blocking, in case the name was
// swapped meanwhile) and a check of what was really opened.
#include "regularfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static int fail(FileCause *why, Cause cause, int error = 0) {
    note_cause(why, cause, error);
    return cause == CAUSE_MISSING ? FILE_MISSING : FILE_REFUSED;
}

static int missing_or_refused(int error, FileCause *why) {
    if (error == ENOENT || error == ENOTDIR)
        return fail(why, CAUSE_MISSING);
    return fail(why, CAUSE_UNREADABLE, error);
}

int open_regular_file(const char *filename, long *size, FileCause *why) {
    struct stat st;
    if (stat(filename, &st) != 0)
        return missing_or_refused(errno, why);
    if (!S_ISREG(st.st_mode))
        return fail(why, CAUSE_NOT_REGULAR);
    int fd = open(filename, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return missing_or_refused(errno, why);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return fail(why, CAUSE_NOT_REGULAR);
    }
    if (size)
        *size = (long)st.st_size;
    return fd;
}

std::string descriptor_name(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}
