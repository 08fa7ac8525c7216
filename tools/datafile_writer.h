// Writes Allegro datafiles: palettes, 8-bit bitmaps, fonts, MIDI songs and nested datafiles.
#ifndef TOOLS_DATAFILE_WRITER_H
#define TOOLS_DATAFILE_WRITER_H

#include <allegro.h>
#include <vector>

#include "bytes.h"

// One glyph of a mono font: ((w + 7) / 8) bytes a row, the leftmost pixel in the top bit.
struct MonoGlyph {
    int w, h;
    Bytes bits;
};

// A mono font of one character range, first .. first + glyphs.size() - 1.
struct MonoFont {
    int first;
    std::vector<MonoGlyph> glyphs;
};

// A MIDI song: beat divisions and up to 32 tracks of raw track data (events with delta times).
struct MidiSong {
    int divisions;
    std::vector<Bytes> tracks;
};

// One object to be written.
struct DatObject {
    int type;        // DAT_PALETTE, DAT_BITMAP, DAT_FONT, DAT_MIDI, ...
    const char *name; // its NAME property
    Bytes data;
};

// The object data of each kind.
Bytes dat_palette_data(const PALETTE pal);
Bytes dat_bitmap_data(BITMAP *bmp); // 8-bit bitmaps
Bytes dat_font_data(const MonoFont &font);
Bytes dat_midi_data(const MidiSong &song);
Bytes dat_file_data(const std::vector<DatObject> &objects); // a nested datafile: count and objects

// Writes the objects, in order, as a packed datafile. Returns 0 on success, -1 on failure.
int write_datafile(const char *filename, const std::vector<DatObject> &objects);

#endif
