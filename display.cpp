// The display service: graphics start-up, the intro and title screens, the HUD
// and the mouse pointers. Screen and view sizes come from the program's build.
#include "display.h"
#include "kor.h"

Display display;
int CORNER_X = 0;
int CORNER_Y = 0;
BITMAP *vbuffer = NULL;
BITMAP *gamearea = NULL;
BITMAP *charsBMP = NULL;
DATAFILE *images = NULL;
DATAFILE *fonts = NULL;
DATAFILE *tiles = NULL;
int MOUSE_NUM = 0;

#define GAME_VERSION 0.01
#define CREDIT_LINE "Korvath (c) 2026 the Korvath developers"

// The four pointers lie side by side in the top row of the pointer sheet.
struct PointerShape {
    int sheet_x, w, h, focus_x, focus_y;
};
static const PointerShape POINTERS[4] = {
    {0, 14, 11, 0, 0},
    {15, 12, 11, 0, 0},
    {28, 13, 13, 6, 6},
    {42, 12, 12, 0, 0},
};

// What the program uses of each datafile, by position. The game shows the two
// intro palettes and the HUD, intro and title pictures; the editor loads
// "data/images.dat" but draws nothing from it.
#if !GAME_EDITOR
static const std::vector<int> IMAGES_USED = {DAT_PALETTE, DAT_PALETTE, DAT_BITMAP,
                                             DAT_BITMAP, DAT_BITMAP, DAT_BITMAP};
#else
static const std::vector<int> IMAGES_USED = {};
#endif
static const std::vector<int> FONTS_USED = {DAT_FONT};
// The game palette, then the pointer, character, fringe, object and tile sheets.
static const std::vector<int> TILES_USED = {DAT_PALETTE, DAT_BITMAP, DAT_BITMAP,
                                            DAT_BITMAP, DAT_BITMAP, DAT_BITMAP};

int Display::init() {
    set_window_title("Korvath");
    set_color_depth(8);
    if (!(images = data_load("data/images.dat", IMAGES_USED)))
        return -1;
    if (!(fonts = data_load("data/fonts.dat", FONTS_USED)))
        return -1;
    if (!(tiles = data_load("data/tiles.dat", TILES_USED)))
        return -1;
    charsBMP = (BITMAP *)tiles[2].dat;

    int driver = get_config_int("misc", "fullscreen", 0) ? GFX_AUTODETECT : GFX_AUTODETECT_WINDOWED;
    if (set_gfx_mode(driver, GAME_SCREEN_W, GAME_SCREEN_H, 0, 0) != 0) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Unable to set any graphic mode\n%s\n", allegro_error);
        return -1;
    }
    set_display_switch_mode(SWITCH_BACKGROUND);
    set_close_button_callback(close_button_handler);

    vbuffer = create_bitmap(SCREEN_W, SCREEN_H);
    gamearea = create_bitmap(GAME_VIEW_W, GAME_VIEW_H);
    clear(vbuffer);
    log_println("*** Fim do display init");
    return 0;
}

// Pictures are composed in the back buffer over what it already holds, copied
// to the screen while the palette is black, then faded in.
void Display::show_screen(int s) {
    set_palette(black_palette);
    rest(500);
    draw_sprite(vbuffer, (BITMAP *)images[s].dat, 0, 0);
    blit(vbuffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    if (s <= 4) {
        fade_in((RGB *)images[0].dat, 2);
        rest(1000);
        fade_out(2);
        return;
    }
    fade_in((RGB *)images[1].dat, 2);
    FONT *f = (FONT *)fonts[0].dat;
    textout_centre_ex(vbuffer, f, CREDIT_LINE, SCREEN_W / 2, SCREEN_H - 12, makecol(40, 40, 70), -1);
    rest(150);
    textprintf_right_ex(vbuffer, f, 495, 175, makecol(35, 35, 70), -1, "Kor v%.2f", GAME_VERSION);
    blit(vbuffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

void Display::drawHud() {
    draw_sprite(vbuffer, (BITMAP *)images[2].dat, 0, 0);
    blit(vbuffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

// The library draws the pointer from its bitmap, so the bitmap lives while it is
// the pointer; the one it replaces is released, so that changing pointers often
// (the map editor) does not pile up bitmaps.
static BITMAP *pointer_bmp = NULL;

void Display::setMousePointer(int num) {
    MOUSE_NUM = num;
    if (num >= 1 && num <= 4) {
        const PointerShape &p = POINTERS[num - 1];
        BITMAP *bmp = create_bitmap(p.w, p.h);
        blit((BITMAP *)tiles[1].dat, bmp, p.sheet_x, 0, 0, 0, p.w, p.h);
        set_mouse_sprite(bmp);
        set_mouse_sprite_focus(p.focus_x, p.focus_y);
        if (pointer_bmp)
            destroy_bitmap(pointer_bmp);
        pointer_bmp = bmp;
    }
    show_mouse(screen);
}

// "data/tiles.dat" stays loaded to the end of the process; releasing what was
// never made does nothing, so this may follow a failed init.
void Display::destroy() {
    if (images)
        unload_datafile(images);
    if (fonts)
        unload_datafile(fonts);
    if (vbuffer)
        destroy_bitmap(vbuffer);
    if (gamearea)
        destroy_bitmap(gamearea);
}

void Display::drawChat() {
}
