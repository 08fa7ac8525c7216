// Puts the art, fonts, songs and tables together into the files of the game folder.
#include "sample_files.h"

#include "datafile_writer.h"
#include "midi_song.h"
#include "palettes.h"
#include "sample_art.h"
#include "sample_fonts.h"
#include "sample_music.h"
#include "text_tables.h"

namespace {

// Adds the bitmap as an object and destroys it; false when there is no bitmap.
bool add_bitmap(std::vector<DatObject> &objects, const char *name, BITMAP *bmp) {
    // The object's data is taken from the bitmap before it is destroyed, so these two lines must
    // stay in this order.
    if (!bmp)
        return false;
    objects.push_back({DAT_BITMAP, name, dat_bitmap_data(bmp)});
    destroy_bitmap(bmp);
    return true;
}

void add_palette(std::vector<DatObject> &objects, const char *name, void (*make)(PALETTE)) {
    PALETTE pal;
    make(pal);
    objects.push_back({DAT_PALETTE, name, dat_palette_data(pal)});
}

int save_picture(const char *filename, BITMAP *bmp, void (*make)(PALETTE)) {
    // A missing bitmap counts as a failure. Once saved, the bitmap is destroyed whether save_pcx
    // succeeded or not.
    if (!bmp)
        return -1;
    PALETTE pal;
    make(pal);
    int result = save_pcx(filename, bmp, pal);
    destroy_bitmap(bmp);
    return result == 0 ? 0 : -1;
}

} // namespace

int write_images_dat() {
    std::vector<DatObject> objects;
    // The push order fixes the object indices: INTRO_PAL is object 0 and TITLE_PAL is object 1,
    // the numbers that palettes.h ties to the intro and title pictures.
    add_palette(objects, "INTRO_PAL", make_intro_palette);
    add_palette(objects, "TITLE_PAL", make_title_palette);
    // The && stops at the first picture that cannot be made: later pictures are not drawn and no
    // file is written. Pictures added before the failure have already been destroyed.
    bool ok = add_bitmap(objects, "HUD", make_hud_picture()) &&
              add_bitmap(objects, "INTRO1", make_first_intro_picture()) &&
              add_bitmap(objects, "INTRO2", make_second_intro_picture()) &&
              add_bitmap(objects, "TITLE", make_title_picture());
    return ok ? write_datafile("data/images.dat", objects) : -1;
}

int write_fonts_dat() {
    // FONT_TEXT and FONT_NET are built from the same arguments.
    std::vector<DatObject> objects = {
        {DAT_FONT, "FONT_TEXT", dat_font_data(font_from_builtin(1, false))},
        {DAT_FONT, "FONT_BOLD", dat_font_data(font_from_builtin(1, true))},
        {DAT_FONT, "FONT_LARGE", dat_font_data(font_from_builtin(2, false))},
        {DAT_FONT, "FONT_NET", dat_font_data(font_from_builtin(1, false))},
    };
    return write_datafile("data/fonts.dat", objects);
}

int write_tiles_dat() {
    std::vector<DatObject> objects;
    // Added first, GAME_PAL becomes object 0 of tiles.dat.
    add_palette(objects, "GAME_PAL", make_game_palette);
    bool ok = add_bitmap(objects, "POINTERS", make_pointer_sheet()) &&
              add_bitmap(objects, "CHARACTERS", make_character_sheet()) &&
              add_bitmap(objects, "FRINGE", make_fringe_sheet()) &&
              add_bitmap(objects, "OBJECTS", make_object_sheet()) &&
              add_bitmap(objects, "TILES", make_tile_sheet());
    return ok ? write_datafile("data/tiles.dat", objects) : -1;
}

int write_music_dat() {
    std::vector<DatObject> objects = {
        {DAT_MIDI, "FANFARE", dat_midi_data(make_fanfare_song())},
        {DAT_MIDI, "TITLE_SONG", dat_midi_data(make_title_song())},
    };
    return write_datafile("data/music.dat", objects);
}

int write_kornet_files() {
    // The title picture and title song are made again here for kornet's files. Each call builds a
    // new copy, and save_picture destroys the picture.
    if (save_picture("data/images/menu.pcx", make_title_picture(), make_title_palette) < 0)
        return -1;
    if (save_picture("data/images/gui.pcx", make_gui_picture(), make_game_palette) < 0)
        return -1;
    return write_midi_file("data/midi/menu.mid", make_title_song());
}

int write_tables() {
    std::vector<TableRow> tiles = tile_table(), fringe = fringe_table();
    // The databases in data/db are packed from these tables by datapress.
    if (write_text_table("tiles.txt", "num\ticon\tname\tpassable\tprefix", tiles) < 0 ||
        write_text_table("fringe.txt", "num\ticon\tname\tpassable\tprefix", fringe) < 0 ||
        write_text_table("objects.txt", "num\ticon\tname\tflag\ttext", object_table()) < 0)
        return -1;
    return 0;
}
