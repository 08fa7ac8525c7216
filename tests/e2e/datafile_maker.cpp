// Writes a small datafile of the given object types, in this order, for the
// end-to-end tests of datafiles that load but do not hold what a program uses.
//
//   datafile_maker OUT TYPE...    TYPE: palette, bitmap, font, midi, midi=HEX or data
//
// Each object is the least of its kind: the default palette, an 8 x 8 bitmap,
// a font of one blank glyph, a song of one note, four bytes of data; midi=HEX
// is a song of one track of those bytes (in hexadecimal).
#include <allegro.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "datafile_writer.h"

// A song of one track of the bytes written in hexadecimal after "midi=".
static bool add_song(std::vector<DatObject> &objects, const char *hex) {
    Bytes track;
    unsigned byte;
    for (; sscanf(hex, "%2x", &byte) == 1; hex += 2)
        track.push_back((uint8_t)byte);
    if (*hex)
        return false;
    objects.push_back({DAT_MIDI, "SONG", dat_midi_data(MidiSong{96, {track}})});
    return true;
}

static bool add_object(std::vector<DatObject> &objects, const char *type) {
    if (!strncmp(type, "midi=", 5))
        return add_song(objects, type + 5);
    if (!strcmp(type, "palette")) {
        objects.push_back({DAT_PALETTE, "PAL", dat_palette_data(default_palette)});
    } else if (!strcmp(type, "bitmap")) {
        BITMAP *bmp = create_bitmap(8, 8);
        clear_to_color(bmp, 1);
        objects.push_back({DAT_BITMAP, "PICTURE", dat_bitmap_data(bmp)});
        destroy_bitmap(bmp);
    } else if (!strcmp(type, "font")) {
        MonoFont font{32, {MonoGlyph{8, 8, Bytes(8, 0)}}};
        objects.push_back({DAT_FONT, "FONT", dat_font_data(font)});
    } else if (!strcmp(type, "midi")) {
        MidiSong song{96, {{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}}};
        objects.push_back({DAT_MIDI, "SONG", dat_midi_data(song)});
    } else if (!strcmp(type, "data")) {
        objects.push_back({DAT_DATA, "DATA", Bytes{1, 2, 3, 4}});
    } else {
        return false;
    }
    return true;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: datafile_maker OUT [palette|bitmap|font|midi|midi=HEX|data]...\n");
        return 2;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    std::vector<DatObject> objects;
    for (int i = 2; i < argc; i++) {
        if (!add_object(objects, argv[i])) {
            fprintf(stderr, "datafile_maker: no object type '%s'\n", argv[i]);
            return 2;
        }
    }
    if (write_datafile(argv[1], objects) != 0) {
        fprintf(stderr, "datafile_maker: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
END_OF_MAIN()
