// plotwright, the map editor: start-up, the editor loop, and the saving of the
// map files when the editor ends.
#include "plotwright.h"
#include "display.h"
#include "editor_end.h"
#include "editor_lock.h"
#include "kor.h"
#include "map.h"

#include <allegro.h>

// Returns 0, or -1 when the editor cannot start (another editor has the map
// folder, or the display or the map load failed); the map files are then left
// alone. The map folder's lock is taken before the log is opened, so that an
// editor refused there changes none of the folder's files.
int init_all() {
    int locked = lock_map_folder();
    if (locked == 0)
        open_log("kor.log");
    if (start_editor_library("plotwright") < 0)
        return -1;
    if (locked < 0) {
        tell_map_folder_in_use();
        return -1;
    }
    install_editor_keyboard();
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

// One pass after the other, without a pause, until ESC, the close button or an
// end signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT). ESC ends it also when it was
// pressed and released while the editor was busy.
// Each pass gives up the processor once (rest(0) waits for nothing): the frame
// holds the library's screen lock, and without it its input and window threads
// hardly ever get the lock, so keys and clicks went unseen.
void edit_map() {
    display.setMousePointer(POINTER_PALETTE);
    CORNER_X = 0;
    CORNER_Y = 0;
    while (!escape_pressed() && !CLOSE_BUTTON_PRESSED && !end_requested()) {
        edit_pass();
        rest(0);
    }
}

static void save_map() {
    map.save();
}

// The map files are written on every end of the loop, while the library still
// runs, so that a file that could not be saved is named in a message box. An
// end signal during the start ends the editor there: nothing was edited, so
// nothing is saved.
int main() {
    if (init_all() < 0 || end_requested()) {
        allegro_exit();
        return 0;
    }
    begin_editing(save_map);
    set_palette(black_palette);
    clear_to_color(vbuffer, EDITOR_BACKGROUND);
    clear_to_color(screen, EDITOR_BACKGROUND);
    set_palette((RGB *)tiles[0].dat);
    draw_menu(1);
    edit_map();
    end_editing();
    allegro_exit();
    return 0;
}
END_OF_MAIN()
