// Opening a file that the programs read whole (a map or objects file, a
// database, a datafile, a table): only a regular file is read, and opening it
// never waits, so a FIFO or a device at the name is refused, not waited on.
#ifndef REGULARFILE_H
#define REGULARFILE_H

#include <string>

// What open_regular_file gives instead of a descriptor.
const int FILE_MISSING = -1;  // nothing at the name, or a folder on the way missing
const int FILE_REFUSED = -2;  // it exists but cannot be opened, or is no regular file

// Opens `filename` for reading, links followed. Returns the descriptor
// (close-on-exec) of a regular file, FILE_MISSING or FILE_REFUSED. A name in a
// folder that cannot be entered or read is refused, never taken as missing.
// With `size`, the file's length in bytes is put there.
int open_regular_file(const char *filename, long *size = nullptr);

// "/proc/self/fd/N": a name of the open file `fd` that nobody can swap.
std::string descriptor_name(int fd);

#endif
