// The fonts of the sample data, made from the glyphs of Allegro's built-in font.
#ifndef TOOLS_SAMPLE_FONTS_H
#define TOOLS_SAMPLE_FONTS_H

#include "datafile_writer.h"

// Characters 32..126 of the built-in 8 × 8 font, each pixel scaled to
// scale × scale; `bold` thickens every stroke by one pixel to the right.
MonoFont font_from_builtin(int scale, bool bold);

#endif
