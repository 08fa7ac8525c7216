// Opening a file to read whole: a stat of the name first, so that no FIFO or
// device is opened at all, then the open (non-blocking, in case the name was
// swapped meanwhile) and a check of what was really opened.
#include "regularfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

static int missing_or_refused(int error) {
    return error == ENOENT || error == ENOTDIR ? FILE_MISSING : FILE_REFUSED;
}

int open_regular_file(const char *filename, long *size) {
    struct stat st;
    if (stat(filename, &st) != 0)
        return missing_or_refused(errno);
    if (!S_ISREG(st.st_mode))
        return FILE_REFUSED;
    int fd = open(filename, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return missing_or_refused(errno);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return FILE_REFUSED;
    }
    if (size)
        *size = (long)st.st_size;
    return fd;
}

std::string descriptor_name(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}
