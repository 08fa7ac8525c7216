// One editor frame (status line, ground, fringe and objects of the 35 x 37 view
// cells, the view into the back buffer and the 1024 x 768 copy into a memory
// bitmap standing in for the screen), beside the same drawing issued straight
// to the library: the floor that the editor's own code adds to.
#include <benchmark/benchmark.h>

#include "editor_fixture.h"

namespace {

// Every visible cell has a ground, a fringe and one object.
void fill_view() {
    editor_setup();
    draw_menu(1);
    for (int x = 0; x < VIEW_COLS; x++)
        for (int y = 0; y < VIEW_ROWS; y++) {
            map.tile[x][y].num = (x * 7 + y) % TILEDB_SIZE;
            map.fringe[x][y].num = (x + y) % FRINGEDB_SIZE;
            Object *ob = new Object();
            ob->icon = (x + 3 * y) % 60;
            map.objects[x][y] = new ObjectList();
            map.objects[x][y]->addObject(ob);
        }
}

BITMAP *screen_stand_in() {
    static BITMAP *bmp = create_bitmap(GAME_SCREEN_W, GAME_SCREEN_H);
    return bmp;
}

void BM_EditorPass(benchmark::State &state) {
    fill_view();
    BITMAP *saved = screen;
    screen = screen_stand_in();
    for (auto _ : state)
        draw_all();
    screen = saved;
}
BENCHMARK(BM_EditorPass);

struct Cell {
    int tile_x, tile_y, fringe_x, fringe_y, object_x, object_y;
};

void BM_StraightBlits(benchmark::State &state) {
    fill_view();
    BITMAP *tile_sheet = (BITMAP *)tiles[5].dat, *fringe_sheet = (BITMAP *)tiles[3].dat,
           *object_sheet = (BITMAP *)tiles[4].dat, *out = screen_stand_in();
    FONT *f = (FONT *)fonts[0].dat;
    static Cell cells[VIEW_COLS][VIEW_ROWS];
    for (int i = 0; i < VIEW_COLS; i++)
        for (int j = 0; j < VIEW_ROWS; j++) {
            int c[2];
            Cell &cell = cells[i][j];
            get_gif_coords(tiledb[map.tile[i][j].num].icon, c);
            cell.tile_x = c[0], cell.tile_y = c[1];
            get_gif_coords(fringedb[map.fringe[i][j].num].icon, c);
            cell.fringe_x = c[0], cell.fringe_y = c[1];
            get_gif_coords(map.objects[i][j]->head->icon, c);
            cell.object_x = c[0], cell.object_y = c[1];
        }
    for (auto _ : state) {
        rectfill(vbuffer, 18, 0, 1024, 17, 1);
        textprintf_ex(vbuffer, f, 18, 4, 243, -1, "Editing Layer: %i - Coords: %i:%i - Zoom: %i", 1, 0, 0, 0);
        textprintf_ex(vbuffer, f, 580, 4, 243, -1, "+ %s +", "TILES");
        for (int i = 0; i < VIEW_COLS; i++)
            for (int j = 0; j < VIEW_ROWS; j++)
                blit(tile_sheet, gamearea, cells[i][j].tile_x, cells[i][j].tile_y, i * 16, j * 16, 16, 16);
        for (int i = 0; i < VIEW_COLS; i++)
            for (int j = 0; j < VIEW_ROWS; j++)
                masked_blit(fringe_sheet, gamearea, cells[i][j].fringe_x, cells[i][j].fringe_y, i * 16, j * 16, 16,
                            16);
        for (int i = 0; i < VIEW_COLS; i++)
            for (int j = 0; j < VIEW_ROWS; j++)
                masked_blit(object_sheet, gamearea, cells[i][j].object_x, cells[i][j].object_y, i * 16, j * 16, 16,
                            16);
        blit(gamearea, vbuffer, 0, 0, 18, 18, GAME_VIEW_W, GAME_VIEW_H);
        blit(vbuffer, out, 0, 0, 0, 0, GAME_SCREEN_W, GAME_SCREEN_H);
    }
}
BENCHMARK(BM_StraightBlits);

}  // namespace

BENCHMARK_MAIN();
