// The map editor: its state, the steps of one editor pass, and the brush palette
// with the painting and inspecting of cells.
#ifndef PLOTWRIGHT_H
#define PLOTWRIGHT_H

#include <stdint.h>

// ---- editor state (plotwright_pass.cpp) ----
extern int32_t draw_fringe;    // -1: the fringe layer is drawn, 0: hidden
extern int32_t draw_objects;   // -1: the object layer is drawn, 0: hidden
extern int32_t draw_rotation;  // step 0..3 of the overlay-visibility cycle
extern int32_t ZOOM;           // -2..2, shown in the status line; the drawing ignores it

// ---- brush state (plotwright_brush.cpp) ----
extern int32_t brush_selected;  // chosen brush number, or -1 for none (inspect)
extern int32_t DRAWING_LAYER;   // 1 ground tiles, 2 fringes (0 before the first draw_menu)
extern int32_t MENU_W;          // brush palette size in pixels
extern int32_t MENU_H;

// Colours of the editor under the game palette.
#define EDITOR_BACKGROUND 1
#define EDITOR_TEXT 243

// The map view's place on the screen (the view bitmap is copied there every pass).
#define VIEW_LEFT 18
#define VIEW_TOP 18

// Mouse pointers: 1 over the palette, 3 with a brush, 4 without one.
#define POINTER_PALETTE 1
#define POINTER_BRUSH 3
#define POINTER_INSPECT 4

// The font of every editor text: object 0 of "data/fonts.dat".
struct FONT;
FONT *editor_font();

// ---- program (plotwright_main.cpp) ----
int init_all();
void edit_map();

// ---- one pass (plotwright_pass.cpp) ----
void edit_pass();
void do_input();
int draw_rotate();
void draw_top_text();
void draw_all();

// ---- brushes (plotwright_brush.cpp) ----
void draw_menu(int layer);
int brush_info(int num);
int get_brush();
void drop_tile();

// Whether the mouse position lies over the brush palette / inside the map view.
bool over_palette(int mx, int my);
bool in_map_view(int mx, int my);

// The world cell shown `view_cell` cells right of (or below) the view corner.
int view_to_map(int corner, int view_cell);

#endif
