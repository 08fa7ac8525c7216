// Writing whole files through Allegro's packfile functions.
#ifndef TOOLS_PACKFILE_OUT_H
#define TOOLS_PACKFILE_OUT_H

#include <allegro.h>

#include "bytes.h"

// Closes the file; 0 when every write and the close succeeded, -1 otherwise.
int close_checked(PACKFILE *f);

// Writes the bytes as one file opened with `mode` ("wp" packed, "w" plain).
// Returns 0 on success, -1 on failure.
int write_whole_file(const char *filename, const char *mode, const Bytes &bytes);

#endif
