// One game frame as draw_all draws it, into memory bitmaps, beside the same
// blits issued straight to the library (the floor: sheet positions worked out
// beforehand, no map, no tables, no wrap).
#include <benchmark/benchmark.h>

#include <errno.h>
#include <stdlib.h>

#include <vector>

#include "dbparser.h"
#include "display.h"
#include "kor.h"
#include "main_kor.h"
#include "map.h"
#include "memory_screen.h"
#include "player.h"

namespace {

// Indices into tiles_dat: frame_blits reads the sheets through the global tiles by these indices,
// and TILES_COUNT is both the number of objects and the slot of the DAT_END marker.
enum { PALETTE_OBJ, POINTER_SHEET, CHAR_SHEET, FRINGE_SHEET, OBJECT_SHEET, TILE_SHEET, TILES_COUNT };
// 30 columns and 9 rows of cells 17 pixels apart, plus one closing pixel line: 30 * 17 + 1 = 511
// wide, 9 * 17 + 1 = 154 high.
const int SHEET_W = 30 * 17 + 1, SHEET_H = 9 * 17 + 1;

DATAFILE tiles_dat[TILES_COUNT + 1];
DATAFILE fonts_dat[2];
PALETTE palette;

// A sheet of noise; `holes` in 100 pixels are the mask colour.
BITMAP *noise_sheet(int w, int h, int holes) {
    // Created at the colour depth set in make_world (8 bits), so the hole value 0 is the mask
    // colour.
    BITMAP *b = create_bitmap(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            putpixel(b, x, y, rand() % 100 < holes ? 0 : 1 + rand() % 255);
    return b;
}

// A world like the sample's: every ground and fringe number in use, one cell in
// eight holding one or two objects.
void make_world() {
    static bool made = false;
    // Both benchmarks call this; the world, its sheets and its object lists are built once and
    // shared.
    if (made)
        return;
    made = true;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    get_palette(palette);
    // A fixed seed, so every run draws the same map, icons and noise, and the timings compare.
    srand(7);
    tiles_dat[PALETTE_OBJ] = {palette, DAT_PALETTE, sizeof(PALETTE), NULL};
    tiles_dat[POINTER_SHEET] = {noise_sheet(60, 16, 0), DAT_BITMAP, 0, NULL};
    tiles_dat[CHAR_SHEET] = {noise_sheet(16 * 17 + 1, 4 * 17 + 1, 50), DAT_BITMAP, 0, NULL};
    tiles_dat[FRINGE_SHEET] = {noise_sheet(SHEET_W, SHEET_H, 70), DAT_BITMAP, 0, NULL};
    tiles_dat[OBJECT_SHEET] = {noise_sheet(SHEET_W, SHEET_H, 60), DAT_BITMAP, 0, NULL};
    tiles_dat[TILE_SHEET] = {noise_sheet(SHEET_W, SHEET_H, 0), DAT_BITMAP, 0, NULL};
    // Without the terminator a walk over the datafile would run past the array.
    tiles_dat[TILES_COUNT].type = DAT_END;
    fonts_dat[0] = {font, DAT_FONT, 0, NULL};
    fonts_dat[1].type = DAT_END;
    // The drawing code reads these globals, so they must point at the built datafiles before any
    // frame.
    tiles = tiles_dat;
    fonts = fonts_dat;
    charsBMP = (BITMAP *)tiles_dat[CHAR_SHEET].dat;
    gamearea = create_bitmap(GAME_VIEW_W, GAME_VIEW_H);
    vbuffer = create_bitmap(GAME_SCREEN_W, GAME_SCREEN_H);
    clear_bitmap(vbuffer);
    for (int n = 0; n < TILEDB_SIZE; n++)
        tiledb[n].icon = rand() % 248;
    for (int n = 0; n < FRINGEDB_SIZE; n++)
        fringedb[n].icon = rand() % 248;
    for (int x = 0; x < MAP_SIZE; x++) {
        for (int y = 0; y < MAP_SIZE; y++) {
            map.tile[x][y].num = rand() % TILEDB_SIZE;
            map.fringe[x][y].num = rand() % FRINGEDB_SIZE;
            if (rand() % 8 == 0) {
                map.objects[x][y] = new ObjectList();
                for (int k = 1 + rand() % 2; k > 0; k--) {
                    Object *ob = new Object();
                    ob->num = ob->icon = rand() % 248;
                    map.objects[x][y]->addObject(ob);
                }
            }
        }
    }
    // Run after the map is filled.
    player.init();
    CORNER_X = 540;  // a view across the world's edge
    CORNER_Y = 530;
}

// The blits of one frame at the current corner, with their sheet positions.
struct Blit {
    BITMAP *src;
    int sx, sy, dx, dy;
    bool masked;
};

// Ground, fringe and object layers in that order, each cell's blits at 16-pixel steps; only the
// ground layer is unmasked, and a cell may add none, one or two object blits.
std::vector<Blit> frame_blits() {
    std::vector<Blit> out;
    int c[2];
    for (int layer = 0; layer < 3; layer++) {
        for (int i = 0; i < VIEW_COLS; i++) {
            for (int j = 0; j < VIEW_ROWS; j++) {
                // The modulo wraps the view: with CORNER_X at 540, columns past the world's last
                // one start again at 0.
                int a = (CORNER_X + i) % MAP_SIZE, b = (CORNER_Y + j) % MAP_SIZE;
                if (layer == 0) {
                    // Fills c with the icon's position on the sheet.
                    get_gif_coords(tiledb[map.tile[a][b].num].icon, c);
                    out.push_back({(BITMAP *)tiles[TILE_SHEET].dat, c[0], c[1], i * 16, j * 16, false});
                } else if (layer == 1) {
                    get_gif_coords(fringedb[map.fringe[a][b].num].icon, c);
                    out.push_back({(BITMAP *)tiles[FRINGE_SHEET].dat, c[0], c[1], i * 16, j * 16, true});
                } else if (map.objects[a][b]) {
                    for (Object *ob = map.objects[a][b]->head; ob; ob = ob->next) {
                        get_gif_coords(ob->icon, c);
                        out.push_back({(BITMAP *)tiles[OBJECT_SHEET].dat, c[0], c[1], i * 16, j * 16, true});
                    }
                }
            }
        }
    }
    return out;
}

void BM_DrawAll(benchmark::State &state) {
    make_world();
    MemoryScreen memory_screen;
    for (auto _ : state) {
        draw_all();
        // Keeps the compiler from dropping the frame's writes as unused.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawAll);

void BM_SameBlitsStraight(benchmark::State &state) {
    make_world();
    MemoryScreen memory_screen;
    // Worked out before the timed loop, so only the blits and the text are measured.
    std::vector<Blit> blits = frame_blits();
    FONT *f = (FONT *)fonts[0].dat;
    int yellow = makecol(200, 200, 100), cyan = makecol(100, 200, 200);
    for (auto _ : state) {
        acquire_screen();
        for (const Blit &b : blits) {
            if (b.masked)
                masked_blit(b.src, gamearea, b.sx, b.sy, b.dx, b.dy, 16, 16);
            else
                blit(b.src, gamearea, b.sx, b.sy, b.dx, b.dy, 16, 16);
        }
        // 154, 1 is the character sheet cell the straight loop copies into the avatar each frame.
        masked_blit(charsBMP, player.avatarBMP, 154, 1, 0, 0, 16, 16);
        masked_blit(player.avatarBMP, gamearea, 0, 0, 192, 192, 16, 16);
        rectfill(vbuffer, 395, 75, 530, 240, 4);
        textprintf_ex(vbuffer, f, 399, 79, yellow, -1, "px:%i py:%i", PLAYER_X, PLAYER_Y);
        textprintf_ex(vbuffer, f, 398, 89, cyan, -1, "cx:%i cy:%i", CORNER_X, CORNER_Y);
        // The game view lands at 18, 18 in the back buffer, which is then copied whole to the
        // screen.
        blit(gamearea, vbuffer, 0, 0, 18, 18, gamearea->w, gamearea->h);
        blit(vbuffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        release_screen();
        benchmark::ClobberMemory();
    }
    // Reports how many blits a frame holds, for comparing per-blit cost with BM_DrawAll.
    state.counters["blits"] = (double)blits.size();
}
BENCHMARK(BM_SameBlitsStraight);

}  // namespace

BENCHMARK_MAIN();
