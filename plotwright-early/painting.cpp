#include "painting.h"
#include "editor_end.h"
#include "map.h"

#include <allegro.h>

static const int SHEET_PITCH = 17;
static const int SHEET_COLUMNS = 30;
static const int GRID_SQUARE = 16;

// Division truncates toward zero, so x 0 to 4 also counts as column 0.
int brush_at(int mx, int my) {
    int row = (my - PALETTE_Y) / SHEET_PITCH;
    int column = (mx - PALETTE_X) / SHEET_PITCH;
    return row * SHEET_COLUMNS + column;
}

void grid_cell(int mx, int my, int ox, int oy, int cell[2]) {
    cell[0] = ox + (mx - GRID_X) / GRID_SQUARE;
    cell[1] = oy + (my - GRID_Y) / GRID_SQUARE;
}

void scroll_origin(const volatile char *keys, int *ox, int *oy) {
    if (keys[KEY_RIGHT])
        (*ox)++;
    else if (keys[KEY_LEFT])
        (*ox)--;
    else if (keys[KEY_UP])
        (*oy)--;
    else if (keys[KEY_DOWN])
        (*oy)++;
}

int paint_ground(int x, int y, int num) {
    if (x < 0 || x >= MAP_SIZE || y < 0 || y >= MAP_SIZE)
        return -1;
    std::lock_guard<std::mutex> hold(map_edits);
    map.tile[x][y].num = num;
    return 0;
}
