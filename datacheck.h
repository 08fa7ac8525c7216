// The check of a datafile's whole structure before the library's loader sees it.
//
// The library's load_datafile trusts every size and count inside the file: a
// datafile cut short or otherwise damaged crashes it. The check walks the
// file's unpacked content with bounded reads and passes only what the loader
// can load safely, so a damaged datafile is refused like a missing one.
#ifndef DATACHECK_H
#define DATACHECK_H

#include "regularfile.h"

// The most bytes of a datafile's content the check reads, counting the packed
// bytes of an object compressed on its own as well as what they unpack to: a
// datafile whose objects reach beyond them is refused.
const long DATAFILE_MAX_BYTES = 64L << 20;

// 0 when load_datafile can load the file safely, -1 when it is missing,
// unreadable, damaged or too large; with `why`, the cause is put there. A file
// without a packfile's magic is damaged or protected by a password: the
// password hides the magic too, so the two cannot be told apart.
int datafile_sound(const char *filename, FileCause *why = nullptr);

#endif
