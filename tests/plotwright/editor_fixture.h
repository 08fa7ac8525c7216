// A map editor without a window: memory back buffer and view bitmap, a
// "data/tiles.dat" stand-in whose sheet pictures are solid colours, the
// library's built-in font as the engine font, and the editor state at start.
#ifndef EDITOR_FIXTURE_H
#define EDITOR_FIXTURE_H

#include <allegro.h>

#include <string>

#include "../engine/test_support.h"
#include "dbparser.h"
#include "display.h"
#include "map.h"
#include "plotwright.h"

// Sheet picture p is filled with one colour; the colours never meet the
// editor's background (1) or text colour (243), and the sheets differ.
// A fringe picture is solid only in its left half, an object picture only in
// its top half (the rest is colour 0, see-through), so a view pixel tells
// which layers were drawn.
inline int tile_colour(int picture) { return 2 + picture % 120; }
inline int fringe_colour(int picture) { return 130 + picture % 50; }
inline int object_colour(int picture) { return 190 + picture % 50; }

// Brushes are not their own pictures: the palette must go through the tables.
inline int tile_icon(int brush) { return TILEDB_SIZE - 1 - brush; }
inline int fringe_icon(int brush) { return 20 + brush; }

const int SHEET_PICTURES = 270;  // 9 rows of 30

inline BITMAP *make_sheet(int (*colour)(int), int solid_w, int solid_h) {
    BITMAP *sheet = create_bitmap(30 * 17 + 1, 9 * 17 + 1);
    clear_to_color(sheet, 0);
    for (int p = 0; p < SHEET_PICTURES; p++) {
        int c[2];
        get_gif_coords(p, c);
        rectfill(sheet, c[0], c[1], c[0] + solid_w - 1, c[1] + solid_h - 1, colour(p));
    }
    return sheet;
}

inline void make_datafiles() {
    static DATAFILE tiles_dat[7];
    static DATAFILE fonts_dat[2];
    static PALETTE palette;
    static bool made = false;
    if (made)
        return;
    made = true;
    BITMAP *pointers = create_bitmap(60, 13);
    clear_to_color(pointers, 5);
    void *objects[6] = {palette, pointers, create_bitmap(16, 16), make_sheet(fringe_colour, 8, 16),
                        make_sheet(object_colour, 16, 8), make_sheet(tile_colour, 16, 16)};
    int types[6] = {DAT_PALETTE, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP};
    for (int i = 0; i < 6; i++)
        tiles_dat[i] = DATAFILE{objects[i], types[i], 0, NULL};
    tiles_dat[6] = DATAFILE{NULL, DAT_END, 0, NULL};
    fonts_dat[0] = DATAFILE{font, DAT_FONT, 0, NULL};
    fonts_dat[1] = DATAFILE{NULL, DAT_END, 0, NULL};
    tiles = tiles_dat;
    fonts = fonts_dat;
    vbuffer = create_bitmap(GAME_SCREEN_W, GAME_SCREEN_H);
    gamearea = create_bitmap(GAME_VIEW_W, GAME_VIEW_H);
}

inline void clear_world() {
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            map.tile[x][y].num = 0;
            map.fringe[x][y].num = 0;
            map.objects[x][y] = nullptr;  // lists belong to the map until the process ends
        }
}

// Everything as the editor has it when its loop begins, but no palette drawn yet.
inline void editor_setup() {
    ensure_allegro();
    make_datafiles();
    for (int i = 0; i < TILEDB_SIZE; i++) {
        tiledb[i].icon = tile_icon(i);
        tiledb[i].passable = 0;
    }
    for (int i = 0; i < FRINGEDB_SIZE; i++)
        fringedb[i].icon = fringe_icon(i);
    clear_world();
    clear_to_color(vbuffer, EDITOR_BACKGROUND);
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = 0;
    mouse_x = mouse_y = mouse_b = 0;
    CORNER_X = CORNER_Y = 0;
    draw_fringe = draw_objects = -1;
    draw_rotation = ZOOM = 0;
    brush_selected = -1;
    DRAWING_LAYER = MENU_W = MENU_H = 0;
}

// Top-left screen pixel of palette place `i` (column i mod 25, row i div 25).
inline int palette_x(int i) { return 581 + (i % 25) * 17; }
inline int palette_y(int i) { return 19 + (i / 25) * 17; }

// Screen pixel inside view cell (col, row), `dx`, `dy` pixels from its corner.
inline int view_px(int col, int dx = 3) { return 18 + col * 16 + dx; }

// Whether `text` printed at (x, y) in the engine font, colour 243 over colour 1,
// is exactly what `bmp` shows there (one pixel of margin to the right included).
inline bool shows_text(BITMAP *bmp, int x, int y, const std::string &text) {
    int w = text_length(font, text.c_str()) + 1, h = text_height(font);
    BITMAP *want = create_bitmap(w, h);
    clear_to_color(want, EDITOR_BACKGROUND);
    textout_ex(want, font, text.c_str(), 0, 0, EDITOR_TEXT, -1);
    bool same = true;
    for (int j = 0; j < h && same; j++)
        for (int i = 0; i < w && same; i++)
            same = getpixel(bmp, x + i, y + j) == getpixel(want, i, j);
    destroy_bitmap(want);
    return same;
}

// Whether every pixel of the rectangle (inclusive) has colour `c`.
inline bool all_colour(BITMAP *bmp, int x1, int y1, int x2, int y2, int c) {
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            if (getpixel(bmp, x, y) != c)
                return false;
    return true;
}

#endif
