// The check of a PCX picture before the library's loader reads it.
//
// The loader takes the picture's size from the header and makes a bitmap of it
// before it decodes a byte: a header claiming more than the library can hold
// aborts or crashes it, and one claiming more than the file's bytes could ever
// decode to makes it allocate what the file does not hold.
#ifndef PCXCHECK_H
#define PCXCHECK_H

#include <allegro.h>

// 0 when load_bitmap can load the PCX file safely, -1 when it is missing,
// unreadable or damaged, or a kind of PCX the loader refuses (only 8 bits a
// plane, in one plane or three, are read).
int pcx_sound(const char *filename);

// The picture of a PCX file that passes the check (its palette not kept), or
// none: a picture the check refuses is never loaded. Colours a picture's file
// does not hold are black.
BITMAP *load_checked_pcx(const char *filename);

#endif
