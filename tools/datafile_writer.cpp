// The datafile format: the magic, the object count, and per object its NAME
// property, type, sizes and data, all big-endian, inside a packed file.
#include "datafile_writer.h"

#include <string.h>

#include "packfile_out.h"

Bytes dat_palette_data(const PALETTE pal) {
    Bytes b;
    for (int i = 0; i < PAL_SIZE; i++) {
        put_u8(b, pal[i].r & 63);
        put_u8(b, pal[i].g & 63);
        put_u8(b, pal[i].b & 63);
        put_u8(b, 0);
    }
    return b;
}

Bytes dat_bitmap_data(BITMAP *bmp) {
    Bytes b;
    put_be16(b, 8);
    put_be16(b, bmp->w);
    put_be16(b, bmp->h);
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            put_u8(b, getpixel(bmp, x, y));
    return b;
}

Bytes dat_font_data(const MonoFont &font) {
    Bytes b;
    put_be16(b, 0); // the font format with character ranges
    put_be16(b, 1); // one range
    put_u8(b, 1);   // mono glyphs
    put_be32(b, font.first);
    put_be32(b, font.first + (int)font.glyphs.size() - 1);
    for (const MonoGlyph &g : font.glyphs) {
        put_be16(b, g.w);
        put_be16(b, g.h);
        put_bytes(b, g.bits);
    }
    return b;
}

Bytes dat_midi_data(const MidiSong &song) {
    Bytes b;
    put_be16(b, song.divisions);
    for (int t = 0; t < 32; t++) {
        if (t < (int)song.tracks.size()) {
            put_be32(b, (int32_t)song.tracks[t].size());
            put_bytes(b, song.tracks[t]);
        } else {
            put_be32(b, 0);
        }
    }
    return b;
}

namespace {

void put_object(Bytes &b, const DatObject &ob) {
    put_be32(b, DAT_PROPERTY);
    put_be32(b, DAT_NAME);
    put_be32(b, (int32_t)strlen(ob.name));
    b.insert(b.end(), ob.name, ob.name + strlen(ob.name));
    put_be32(b, ob.type);
    put_be32(b, (int32_t)ob.data.size()); // stored size
    put_be32(b, (int32_t)ob.data.size()); // positive: not compressed again inside the packed file
    put_bytes(b, ob.data);
}

} // namespace

Bytes dat_file_data(const std::vector<DatObject> &objects) {
    Bytes b;
    put_be32(b, (int32_t)objects.size());
    for (const DatObject &ob : objects)
        put_object(b, ob);
    return b;
}

int write_datafile(const char *filename, const std::vector<DatObject> &objects) {
    Bytes b;
    put_be32(b, DAT_MAGIC);
    put_bytes(b, dat_file_data(objects));
    return write_whole_file(filename, F_WRITE_PACKED, b);
}
