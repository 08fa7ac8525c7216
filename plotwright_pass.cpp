// One map editor pass and its steps: the keyboard (scrolling, layer choice, zoom
// counter), the mouse buttons and pointer, the overlay-visibility cycle, the
// status line and the frame.
#include "plotwright.h"
#include "display.h"
#include "kor.h"
#include "map.h"

#include <allegro.h>

int32_t draw_fringe = -1;
int32_t draw_objects = -1;
int32_t draw_rotation = 0;
int32_t ZOOM = 0;

static const int ZOOM_MIN = -2;
static const int ZOOM_MAX = 2;

static const int LEFT_BUTTON = 1;
static const int RIGHT_BUTTON = 2;
static const int MIDDLE_BUTTON = 4;

// Moves a view corner by one cell; the world wraps at its edges.
static void scroll(int &corner, int step) {
    corner = view_to_map(corner, step);
}

// The first arrow whose flag is set is taken; the others wait for a later pass.
static void scroll_input() {
    if (key[KEY_UP]) {
        key[KEY_UP] = 0;
        scroll(CORNER_Y, -1);
    } else if (key[KEY_DOWN]) {
        key[KEY_DOWN] = 0;
        scroll(CORNER_Y, 1);
    } else if (key[KEY_LEFT]) {
        key[KEY_LEFT] = 0;
        scroll(CORNER_X, -1);
    } else if (key[KEY_RIGHT]) {
        key[KEY_RIGHT] = 0;
        scroll(CORNER_X, 1);
    }
}

// A key whose press cannot move the counter keeps its flag.
static void zoom_input() {
    if (key[KEY_X] && ZOOM < ZOOM_MAX) {
        ZOOM++;
        key[KEY_X] = 0;
    } else if (key[KEY_Z] && ZOOM > ZOOM_MIN) {
        ZOOM--;
        key[KEY_Z] = 0;
    }
}

// The layer keys keep their flags: while one is held, its palette is drawn anew every pass.
void do_input() {
    scroll_input();
    if (key[KEY_1])
        draw_menu(1);
    else if (key[KEY_2])
        draw_menu(2);
    zoom_input();
}

// Shown layers per step: 1 ground and fringe, 2 ground, 3 ground and objects, 0 all three.
int draw_rotate() {
    switch (draw_rotation) {
    case 0:
        draw_objects = 0;
        break;
    case 1:
        draw_fringe = 0;
        break;
    case 2:
        draw_objects = -1;
        break;
    default:
        draw_fringe = -1;
        break;
    }
    draw_rotation = (draw_rotation + 1) % 4;
    return 0;
}

void draw_top_text() {
    rectfill(vbuffer, VIEW_LEFT, 0, vbuffer->w, VIEW_TOP - 1, EDITOR_BACKGROUND);
    textprintf_ex(vbuffer, editor_font(), VIEW_LEFT, 4, EDITOR_TEXT, -1,
                  "Editing Layer: %i - Coords: %i:%i - Zoom: %i", DRAWING_LAYER, CORNER_X, CORNER_Y, ZOOM);
    textprintf_ex(vbuffer, editor_font(), 580, 4, EDITOR_TEXT, -1, "+ %s +",
                  DRAWING_LAYER == 2 ? "FRINGE" : "TILES");
}

void draw_all() {
    acquire_screen();
    draw_top_text();
    map.drawTiles(CORNER_X, CORNER_Y, ZOOM);
    if (draw_fringe)
        map.drawFringe(CORNER_X, CORNER_Y, ZOOM);
    if (draw_objects)
        map.drawObjects(CORNER_X, CORNER_Y, ZOOM);
    blit(gamearea, vbuffer, 0, 0, VIEW_LEFT, VIEW_TOP, gamearea->w, gamearea->h);
    blit(vbuffer, screen, 0, 0, 0, 0, vbuffer->w, vbuffer->h);
    release_screen();
}

static void use_pointer(int num) {
    if (MOUSE_NUM != num)
        display.setMousePointer(num);
}

// The middle button steps the visibility cycle, the right one drops the brush; both take the click.
static void side_buttons() {
    if (mouse_b & MIDDLE_BUTTON) {
        draw_rotate();
        mouse_b = 0;
    } else if (mouse_b & RIGHT_BUTTON) {
        brush_selected = -1;
        mouse_b = 0;
    }
}

// Over the palette a left click picks a brush and is taken; elsewhere the
// pointer tells whether a brush is chosen.
static void palette_mouse() {
    if (over_palette(mouse_x, mouse_y)) {
        use_pointer(POINTER_PALETTE);
        if (mouse_b & LEFT_BUTTON) {
            get_brush();
            mouse_b = 0;
        }
    } else {
        use_pointer(brush_selected >= 0 ? POINTER_BRUSH : POINTER_INSPECT);
    }
}

// A held left button paints (or inspects) on every pass.
void edit_pass() {
    do_input();
    side_buttons();
    palette_mouse();
    if (mouse_b & LEFT_BUTTON)
        drop_tile();
    draw_all();
}
