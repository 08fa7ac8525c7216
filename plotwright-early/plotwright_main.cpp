// plotwright-early: the earlier map editor. Picks a brush from the whole tile
// sheet, paints the ground number of map cells, and saves the map in the early
// layout when ESC ends it.
#include "display.h"
#include "editor_end.h"
#include "editor_lock.h"
#include "frame.h"
#include "kor.h"
#include "map.h"
#include "painting.h"

// No close-button callback is installed: the library's X11 window then ignores
// the close button, and only ESC ends the editor.
// Returns -1 when the editor cannot work: the library or the display did not
// start, another editor has the map folder, or a map file was refused (each has
// told the user why).
int init_all() {
    CANTO_X = 0;
    CANTO_Y = 0;
    if (start_editor_library("plotwright-early") < 0)
        return -1;
    if (lock_map_folder() < 0) {
        tell_map_folder_in_use();
        return -1;
    }
    install_editor_keyboard();
    install_mouse();
    if (display.init() < 0)
        return -1;
    set_palette((RGB *)tiles[SHEET_PALETTE].dat);
    clear_to_color(vbuffer, BACKGROUND);
    if (map.load() < 0)
        return -1;
    return 0;
}

void edit_map() {
    int with_tile = 0;
    while (!escape_pressed() && !end_requested()) {
        scroll_origin(key, &CANTO_X, &CANTO_Y);
        if ((mouse_b & 1) && mouse_y > PALETTE_Y) {
            with_tile = 1;
            get_brush();
        } else if ((mouse_b & 1) && mouse_y < PALETTE_Y && with_tile) {
            drop_on_map();
        }
        draw_all();
        erase_status();
        rest(1);
    }
}

static void save_map() {
    map.save();
}

// Without a working display or a readable map the editor ends at once with
// status 1 and writes neither map file. An end signal (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT) ends it as ESC does; during the start it ends it there, with status
// 0 and nothing saved, as nothing was edited.
int main() {
    if (init_all() < 0) {
        allegro_exit();
        return 1;
    }
    if (end_requested()) {
        allegro_exit();
        return 0;
    }
    begin_editing(save_map);
    edit_map();
    end_editing();
    allegro_exit();
    return 0;
}
END_OF_MAIN()
