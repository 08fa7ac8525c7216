// plotwright, the map editor: start-up, the editor loop with its mouse handling,
// and the saving of the map files when the editor ends.
#include "plotwright.h"
#include "display.h"
#include "kor.h"
#include "map.h"

#include <allegro.h>

static const int LEFT_BUTTON = 1;
static const int RIGHT_BUTTON = 2;
static const int MIDDLE_BUTTON = 4;

// Mouse pointers: 1 over the palette, 3 with a brush, 4 without one.
static const int POINTER_PALETTE = 1;
static const int POINTER_BRUSH = 3;
static const int POINTER_INSPECT = 4;

// Returns 0, or -1 when the editor cannot start (the display or the map load
// failed); the map files are then left alone.
int init_all() {
    open_log("kor.log");
    if (allegro_init() != 0)
        return -1;
    install_keyboard();
    install_mouse();
    install_timer();
    if (display.init() < 0)
        return -1;
    set_window_title("Kor Map Editor");
    show_mouse(screen);
    if (map.load() < 0)
        return -1;
    map.draw(CORNER_X, CORNER_Y, 0);
    return 0;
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

// One pass after the other, without a pause, until ESC or the close button.
// A held left button paints (or inspects) on every pass. Each pass gives up the
// processor once (rest(0) waits for nothing): the frame holds the library's
// screen lock, and without it its input and window threads hardly ever get
// the lock, so keys and clicks went unseen.
void edit_map() {
    display.setMousePointer(POINTER_PALETTE);
    CORNER_X = 0;
    CORNER_Y = 0;
    while (!key[KEY_ESC] && !CLOSE_BUTTON_PRESSED) {
        do_input();
        side_buttons();
        palette_mouse();
        if (mouse_b & LEFT_BUTTON)
            drop_tile();
        draw_all();
        rest(0);
    }
}

// The map files are written after the library is shut down, on every end of the loop.
int main() {
    if (init_all() < 0) {
        allegro_exit();
        return 0;
    }
    set_palette(black_palette);
    clear_to_color(vbuffer, EDITOR_BACKGROUND);
    clear_to_color(screen, EDITOR_BACKGROUND);
    set_palette((RGB *)tiles[0].dat);
    draw_menu(1);
    edit_map();
    allegro_exit();
    map.save();
    return 0;
}
END_OF_MAIN()
