// The map editor's brushes: the palette of the layer being edited, the enlarged
// preview of the chosen brush, picking a brush with the mouse, and painting or
// inspecting the map cell under the mouse.
#include "plotwright.h"
#include "dbparser.h"
#include "display.h"
#include "editor_end.h"
#include "kor.h"
#include "map.h"

#include <allegro.h>

int32_t brush_selected = -1;
int32_t DRAWING_LAYER = 0;
int32_t MENU_W = 0;
int32_t MENU_H = 0;

// Palette: 25 pictures a row on a 17-pixel pitch, one-pixel lines between them.
static const int PALETTE_X = 580;
static const int PALETTE_Y = 18;
static const int PALETTE_COLS = 25;
static const int PITCH = 17;
static const int PICTURE = 16;

// Brush preview: the picture three times enlarged, its number below it.
static const int PREVIEW_X = 18;
static const int PREVIEW_Y = 617;
static const int PREVIEW_RIGHT = 560;
static const int PREVIEW_SIZE = 48;

// Inspect lines, below the palette.
static const int INSPECT_X = 590;
static const int INSPECT_GAP = 30;
static const int INSPECT_LINE = 8;

FONT *editor_font() {
    return (FONT *)fonts[0].dat;
}

static int brush_count(int layer) {
    return layer == 2 ? FRINGEDB_SIZE : TILEDB_SIZE;
}

// Fringes come from the fringe sheet (object 3), ground tiles from the tile sheet (object 5).
static BITMAP *brush_sheet(int layer) {
    return (BITMAP *)tiles[layer == 2 ? 3 : 5].dat;
}

// `num` must be a brush of the layer.
static void brush_picture_at(int layer, int num, int coords[2]) {
    get_gif_coords(layer == 2 ? fringedb[num].icon : tiledb[num].icon, coords);
}

bool over_palette(int mx, int my) {
    return PALETTE_X < mx && mx < MENU_W + PALETTE_X - 1 && PALETTE_Y < my && my < MENU_H + PALETTE_Y;
}

bool in_map_view(int mx, int my) {
    return mx >= VIEW_LEFT && mx < VIEW_LEFT + VIEW_COLS * CELL_SIZE &&
           my >= VIEW_TOP && my < VIEW_TOP + VIEW_ROWS * CELL_SIZE;
}

int view_to_map(int corner, int view_cell) {
    return wrap_cell(corner + view_cell);
}

void draw_menu(int layer) {
    DRAWING_LAYER = layer;
    brush_selected = -1;
    brush_info(-1);
    int count = brush_count(layer);
    MENU_W = PALETTE_COLS * PITCH + 1;
    MENU_H = (count / PALETTE_COLS) * PITCH + PALETTE_Y;
    rectfill(vbuffer, PALETTE_X, PALETTE_Y, vbuffer->w, vbuffer->h, EDITOR_BACKGROUND);

    BITMAP *palette = create_bitmap(MENU_W, MENU_H);
    if (!palette)
        return;  // no memory: the panel stays empty, brushes can still be picked
    clear_to_color(palette, EDITOR_TEXT);
    BITMAP *sheet = brush_sheet(layer);
    for (int i = 0; i < count; i++) {
        int c[2];
        brush_picture_at(layer, i, c);
        blit(sheet, palette, c[0], c[1], (i % PALETTE_COLS) * PITCH + 1, (i / PALETTE_COLS) * PITCH + 1,
             PICTURE, PICTURE);
    }
    blit(palette, vbuffer, 0, 0, PALETTE_X, PALETTE_Y, MENU_W, MENU_H);
    destroy_bitmap(palette);
}

static void draw_preview(int num) {
    BITMAP *work = create_bitmap(PICTURE, PICTURE);
    if (work) {
        int c[2];
        brush_picture_at(DRAWING_LAYER, num, c);
        blit(brush_sheet(DRAWING_LAYER), work, c[0], c[1], 0, 0, PICTURE, PICTURE);
        stretch_blit(work, vbuffer, 0, 0, PICTURE, PICTURE, PREVIEW_X, PREVIEW_Y, PREVIEW_SIZE, PREVIEW_SIZE);
        destroy_bitmap(work);
    }
    textprintf_ex(vbuffer, editor_font(), PREVIEW_X, PREVIEW_Y + PREVIEW_SIZE, EDITOR_TEXT, -1, "Num: %i", num);
}

int brush_info(int num) {
    rectfill(vbuffer, PREVIEW_X, PREVIEW_Y, PREVIEW_RIGHT, vbuffer->h, EDITOR_BACKGROUND);
    if (num < 0 || num >= brush_count(DRAWING_LAYER)) {
        brush_selected = -1;
        return -1;
    }
    if (brush_selected >= 0)
        draw_preview(num);
    return 0;
}

// A one-pixel line counts with the picture to its right and below it; the
// bottom line falls into the row below, which holds no brush.
int get_brush() {
    int mx = mouse_x, my = mouse_y;
    if (over_palette(mx, my))
        brush_selected = ((my - PALETTE_Y) / PITCH) * PALETTE_COLS + (mx - PALETTE_X) / PITCH;
    else
        brush_selected = -1;  // the mouse left the palette since the caller looked
    return brush_info(brush_selected);
}

// A ground number without a tile entry (a damaged or foreign map) has no passability to show.
static void inspect(int x, int y) {
    int top = MENU_H + INSPECT_GAP;
    rectfill(vbuffer, INSPECT_X, top, vbuffer->w, top + 2 * INSPECT_LINE + 2, EDITOR_BACKGROUND);
    int ground = map.tile[x][y].num;
    textprintf_ex(vbuffer, editor_font(), INSPECT_X, top, EDITOR_TEXT, -1, "(%i,%i) tile: %i  fringe: %i", x, y,
                  ground, map.fringe[x][y].num);
    if (ground >= 0 && ground < TILEDB_SIZE)
        textprintf_ex(vbuffer, editor_font(), INSPECT_X, top + INSPECT_LINE, EDITOR_TEXT, -1, "passable: %i",
                      tiledb[ground].passable);
    else
        textprintf_ex(vbuffer, editor_font(), INSPECT_X, top + INSPECT_LINE, EDITOR_TEXT, -1, "passable: -");
}

void drop_tile() {
    int mx = mouse_x, my = mouse_y;
    if (!in_map_view(mx, my))
        return;
    int x = view_to_map(CORNER_X, (mx - VIEW_LEFT) / CELL_SIZE);
    int y = view_to_map(CORNER_Y, (my - VIEW_TOP) / CELL_SIZE);
    if (brush_selected < 0) {
        inspect(x, y);
        return;
    }
    std::lock_guard<std::mutex> hold(map_edits);
    if (DRAWING_LAYER == 2)
        map.fringe[x][y].num = brush_selected;
    else
        map.tile[x][y].num = brush_selected;
}
