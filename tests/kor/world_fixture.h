// A small world on memory bitmaps for the client's unit tests: the three sheets,
// the character and pointer sheets and the font in stand-in datafiles, the view
// bitmap and back buffer, and the map, databases and player reset around each test.
#ifndef KOR_WORLD_FIXTURE_H
#define KOR_WORLD_FIXTURE_H

#include <gtest/gtest.h>

#include <string.h>

#include "../engine/test_support.h"
#include "dbparser.h"
#include "display.h"
#include "kor.h"
#include "main_kor.h"
#include "map.h"
#include "memory_screen.h"
#include "player.h"

// Sheet size for pictures 0..247 (30 a row, 17-pixel pitch).
const int SHEET_W = 30 * 17 + 1;
const int SHEET_H = 9 * 17 + 1;

// Colour of every pixel of a 16 x 16 cell of `bmp` at (x, y), or -1 when they differ.
inline int cell_colour(BITMAP *bmp, int x, int y) {
    int c = getpixel(bmp, x, y);
    for (int j = 0; j < CELL_SIZE; j++)
        for (int i = 0; i < CELL_SIZE; i++)
            if (getpixel(bmp, x + i, y + j) != c)
                return -1;
    return c;
}

// Number of pixels that differ between two bitmaps of the same size.
inline int differing_pixels(BITMAP *a, BITMAP *b) {
    int n = 0;
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            n += getpixel(a, x, y) != getpixel(b, x, y);
    return n;
}

// A copy of `bmp`.
inline BITMAP *copy_of(BITMAP *bmp) {
    BITMAP *c = create_bitmap(bmp->w, bmp->h);
    blit(bmp, c, 0, 0, 0, 0, bmp->w, bmp->h);
    return c;
}

inline void paint_picture(BITMAP *sheet, int num, int colour) {
    int c[2];
    get_gif_coords(num, c);
    rectfill(sheet, c[0], c[1], c[0] + CELL_SIZE - 1, c[1] + CELL_SIZE - 1, colour);
}

class WorldTest : public ::testing::Test {
protected:
    enum { PALETTE_OBJ, POINTER_SHEET, CHAR_SHEET, FRINGE_SHEET, OBJECT_SHEET, TILE_SHEET, TILES_COUNT };

    DATAFILE tiles_dat[TILES_COUNT + 1];
    DATAFILE fonts_dat[2];
    PALETTE game_palette;

    void SetUp() override {
        ensure_allegro();
        set_palette(default_palette);
        memset(tiles_dat, 0, sizeof tiles_dat);
        memset(fonts_dat, 0, sizeof fonts_dat);
        get_palette(game_palette);
        tiles_dat[PALETTE_OBJ] = {game_palette, DAT_PALETTE, sizeof(PALETTE), NULL};
        const int sizes[TILES_COUNT][2] = {{0, 0}, {60, 16}, {16 * 17 + 1, 4 * 17 + 1},
                                           {SHEET_W, SHEET_H}, {SHEET_W, SHEET_H}, {SHEET_W, SHEET_H}};
        for (int i = POINTER_SHEET; i < TILES_COUNT; i++) {
            BITMAP *b = create_bitmap(sizes[i][0], sizes[i][1]);
            clear_bitmap(b);
            tiles_dat[i] = {b, DAT_BITMAP, 0, NULL};
        }
        tiles_dat[TILES_COUNT].type = DAT_END;
        fonts_dat[0] = {font, DAT_FONT, 0, NULL};
        fonts_dat[1].type = DAT_END;
        tiles = tiles_dat;
        fonts = fonts_dat;
        charsBMP = sheet(CHAR_SHEET);
        gamearea = create_bitmap(GAME_VIEW_W, GAME_VIEW_H);
        vbuffer = create_bitmap(GAME_SCREEN_W, GAME_SCREEN_H);
        clear_bitmap(gamearea);
        clear_bitmap(vbuffer);
        CORNER_X = CORNER_Y = 0;
        player.init();
    }

    void TearDown() override {
        release_world_lists(&map.objects[0][0], MAP_SIZE * MAP_SIZE);
        memset(map.tile, 0, sizeof map.tile);
        memset(map.fringe, 0, sizeof map.fringe);
        memset(tiledb, 0, sizeof tiledb);
        memset(fringedb, 0, sizeof fringedb);
        for (int i = POINTER_SHEET; i < TILES_COUNT; i++)
            destroy_bitmap(sheet(i));
        destroy_bitmap(gamearea);
        destroy_bitmap(vbuffer);
        delete player.stats;
        delete player.backpack;
        destroy_bitmap(player.avatarBMP);
        gamearea = vbuffer = charsBMP = NULL;
        tiles = fonts = NULL;
        clear_keys();
    }

    static void clear_keys() {
        for (int i = 0; i < KEY_MAX; i++)
            key[i] = 0;
    }

    BITMAP *sheet(int i) { return (BITMAP *)tiles_dat[i].dat; }

    // Ground number `num` for every cell.
    static void fill_ground(int32_t num) {
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++)
                map.tile[x][y].num = num;
    }

    static Object *add_object(int x, int y, int icon) {
        if (!map.objects[x][y])
            map.objects[x][y] = new ObjectList();
        Object *ob = new Object();
        ob->num = ob->icon = icon;
        map.objects[x][y]->addObject(ob);
        return ob;
    }
};

#endif
