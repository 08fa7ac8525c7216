/*
 * Maps mouse positions to a palette brush or a map cell. get_brush stores the palette cell in
 * `dragging`; drop_on_map adds the origin (CANTO_X, CANTO_Y), moved by scroll_origin, to the grid
 * square under the mouse and paints it through paint_ground.
 */
#include "painting.h"
#include "editor_end.h"
#include "frame.h"
#include "map.h"

#include <allegro.h>

int dragging = 0;
int CANTO_X = 0;
int CANTO_Y = 0;

static const int SHEET_PITCH = 17;
static const int SHEET_COLUMNS = 30;
static const int GRID_SQUARE = 16;

// Division truncates toward zero, so x 0 to 4 also counts as column 0.
int brush_at(int mx, int my) {
    // Example: a press at (40, 430) gives row 36 / 17 = 2 and column 35 / 17 = 2, so brush 62.
    int row = (my - PALETTE_Y) / SHEET_PITCH;
    int column = (mx - PALETTE_X) / SHEET_PITCH;
    return row * SHEET_COLUMNS + column;
}

void grid_cell(int mx, int my, int ox, int oy, int cell[2]) {
    // Example: mouse (37, 21) with origin (10, 0) gives cell (12, 1).
    cell[0] = ox + (mx - GRID_X) / GRID_SQUARE;
    cell[1] = oy + (my - GRID_Y) / GRID_SQUARE;
}

void scroll_origin(const volatile char *keys, int *ox, int *oy) {
    // The origin has no bound, so it can leave the map; paint_ground rejects such cells.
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

void get_brush() {
    dragging = brush_at(mouse_x, mouse_y);
    draw_status("DRAGGING: %i", dragging, 0);
}

void drop_on_map() {
    int cell[2];
    grid_cell(mouse_x, mouse_y, CANTO_X, CANTO_Y, cell);
    if (paint_ground(cell[0], cell[1], dragging) == 0)
        draw_status("DROP: %i:%i", cell[0], cell[1]);
}
