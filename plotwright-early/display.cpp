#include "display.h"
#include "kor.h"

Display display;
BITMAP *vbuffer = NULL;
BITMAP *gamearea = NULL;
DATAFILE *images = NULL;
DATAFILE *fonts = NULL;
DATAFILE *tiles = NULL;

// The pointer picture: the top-left 14 x 11 pixels of the pointer sheet.
static const int POINTER_W = 14;
static const int POINTER_H = 11;

// What the editor uses of each datafile, by position: nothing of
// "data/images.dat"; the font; the game palette, the pointer and fringe sheets,
// nothing at 3, the object and tile sheets (the SHEET_ positions).
static const std::vector<int> IMAGES_USED = {};
static const std::vector<int> FONTS_USED = {DAT_FONT};
static const std::vector<int> TILES_USED = {DAT_PALETTE, DAT_BITMAP, DAT_BITMAP,
                                            ANY_OBJECT, DAT_BITMAP, DAT_BITMAP};

int Display::init() {
    set_window_title("Korvath");
    set_color_depth(8);
    log_println("* Loading image datafiles..");
    if (!(images = data_load("data/images.dat", IMAGES_USED)))
        return -1;
    if (!(fonts = data_load("data/fonts.dat", FONTS_USED)))
        return -1;
    if (!(tiles = data_load("data/tiles.dat", TILES_USED)))
        return -1;

    int mode = get_config_int("misc", "fullscreen", 0) ? GFX_AUTODETECT : GFX_AUTODETECT_WINDOWED;
    log_print("* Trying %ix%i resolution [mode %i]: ", EARLY_SCREEN_W, EARLY_SCREEN_H, mode);
    if (set_gfx_mode(mode, EARLY_SCREEN_W, EARLY_SCREEN_H, 0, 0) != 0) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Unable to set any graphic mode\n%s\n", allegro_error);
        log_println("ERROR!! Unable to set graphics mode!!");
        return -1;
    }
    log_println("OK");
    set_display_switch_mode(SWITCH_BACKGROUND);

    vbuffer = create_bitmap(SCREEN_W, SCREEN_H);
    gamearea = create_bitmap(VIEW_COLS * CELL_SIZE, VIEW_ROWS * CELL_SIZE);
    clear(vbuffer);
    behind_mouse = create_bitmap(POINTER_W, POINTER_H);
    mouse_bmp = create_bitmap(POINTER_W, POINTER_H);
    blit((BITMAP *)tiles[SHEET_POINTERS].dat, mouse_bmp, 0, 0, 0, 0, POINTER_W, POINTER_H);
    return 0;
}

void Display::blitBuffer(BITMAP *bmp) {
    acquire_screen();
    blit(bmp, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    release_screen();
}
