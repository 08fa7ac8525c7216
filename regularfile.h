// Opening a file that the programs read whole (a map or objects file, a
// database, a datafile, a table): only a regular file is read, and opening it
// never waits, so a FIFO or a device at the name is refused, not waited on.
#ifndef REGULARFILE_H
#define REGULARFILE_H

#include <string>

// What open_regular_file gives instead of a descriptor.
const int FILE_MISSING = -1;  // nothing at the name, or a folder on the way missing
const int FILE_REFUSED = -2;  // it exists but cannot be opened, or is no regular file

// Why a file was not read, so that the refusal can name it. The readers that
// take a FileCause set it when they fail.
enum Cause {
    CAUSE_NONE,
    CAUSE_MISSING,      // nothing at the name, or a folder on the way missing
    CAUSE_DAMAGED,      // its content is not what it should be
    CAUSE_UNREADABLE,   // the system would not open or read it (`error` says why)
    CAUSE_NOT_REGULAR,  // a FIFO, a folder, a device
    CAUSE_PROTECTED,    // no packfile magic: damaged or protected by a password
    CAUSE_TOO_LARGE,    // beyond the bound on what it may hold
    CAUSE_WRONG,        // sound, but without what the program uses
};
struct FileCause {
    Cause cause = CAUSE_NONE;
    int error = 0;  // the errno of CAUSE_UNREADABLE
};

// Puts `cause` (with its `error`) into `why`, where a caller asked for it.
inline void note_cause(FileCause *why, Cause cause, int error = 0) {
    if (why)
        *why = {cause, error};
}

// Opens `filename` for reading, links followed. Returns the descriptor
// (close-on-exec) of a regular file, FILE_MISSING or FILE_REFUSED. A name in a
// folder that cannot be entered or read is refused, never taken as missing.
// With `size`, the file's length in bytes is put there; with `why`, the cause
// of a failure.
int open_regular_file(const char *filename, long *size = nullptr, FileCause *why = nullptr);

// "/proc/self/fd/N": a name of the open file `fd` that nobody can swap.
std::string descriptor_name(int fd);

#endif
