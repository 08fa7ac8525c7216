// kornet: start-up and loading, then the tick loop (tick_loop.cpp).
#include "kor.h"
#include "datacheck.h"
#include "midicheck.h"
#include "pcxcheck.h"

#include "join.h"
#include "quit.h"
#include "tick_loop.h"

#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

BITMAP *menu_bmp = NULL;
MIDI *menu_music = NULL;

void timer_handler() {
    pending_ticks.fetch_add(1);
}

void window_close_handler() {
    quit_flag.store(-1);
}

int init_gfx_sound() {
    int depth = desktop_color_depth();
    set_color_depth(depth != 0 ? depth : 32);
    int card = get_config_int("misc", "fullscreen", 0) ? GFX_AUTODETECT : GFX_AUTODETECT_WINDOWED;
    if (set_gfx_mode(card, 640, 480, 0, 0) != 0) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Unable to set any graphic mode\n%s", allegro_error);
        return -1;
    }
    if (install_song_player() < 0) {
        allegro_message("Error initialising sound\n%s\n", allegro_error);
        log_println("Unable to initialize sound card!\n%s", allegro_error);
        return -1;
    }
    return 0;
}

int init_net_client() {
    // The library starts only where it can reach an X server; nothing else may run without it.
    if (start_library("kornet") < 0)
        return -1;
    install_keyboard();
    // An ESC pressed while joining must end the connect's wait: the ticks that read it
    // from the buffer run only afterwards.
    keyboard_callback = note_escape;
    three_finger_flag = 0;
    set_window_title("Korvath");
    open_log("kor.log");
    use_config_file("kor.ini", "Kor.ini");
    install_timer();
    install_int_ex(timer_handler, BPS_TO_TIMER(30));
    set_close_button_callback(window_close_handler);
    if (init_gfx_sound() < 0)
        return -1;
    set_display_switch_mode(SWITCH_BACKGROUND);
    back_buffer = create_bitmap(SCREEN_W, SCREEN_H);
    return 0;
}

// A song that its check refuses is never loaded: it counts as missing.
static MIDI *load_checked_song(const char *filename) {
    return midi_file_sound(filename) == 0 ? load_midi(filename) : NULL;
}

// The game-screen frame may be missing (the frame's place is cleared then), but
// one that is there must pass the check.
static bool frame_picture_usable() {
    return access(GUI_PICTURE, F_OK) != 0 || pcx_sound(GUI_PICTURE) == 0;
}

int load_menu() {
    menu_bmp = load_checked_pcx("data/images/menu.pcx");
    if (!menu_bmp) {
        puts("Error loading menu background!");
        return -1;
    }
    menu_music = load_checked_song("data/midi/menu.mid");
    if (!menu_music) {
        puts("Error loading menu music!");
        return -1;
    }
    if (!frame_picture_usable()) {
        puts("Error loading game frame!");
        return -1;
    }
    play_midi(menu_music, -1);
    join_game();
    active_screen = GAME_SCREEN;
    stop_midi();
    return 0;
}

// Object 3 of the font datafile, when the datafile has one and it is a font.
static FONT *ui_font(DATAFILE *fonts) {
    for (int i = 0; i <= 3; i++) {
        if (fonts[i].type == DAT_END)
            return NULL;
    }
    return fonts[3].type == DAT_FONT ? (FONT *)fonts[3].dat : NULL;
}

int load_assets() {
    DATAFILE *fonts = datafile_sound("data/fonts.dat") == 0 ? load_datafile("data/fonts.dat") : NULL;
    FONT *loaded = fonts ? ui_font(fonts) : NULL;
    if (!loaded) {
        if (fonts)
            unload_datafile(fonts);
        puts("Could not load font datafile!");
        return -1;
    }
    font = loaded;
    return load_menu() < 0 ? -1 : 0;
}

int net_client_main() {
    // Traces go out line by line, also when standard output is a pipe or a file.
    setvbuf(stdout, NULL, _IOLBF, 0);
    puts("initializing...");
    if (init_net_client() < 0)
        return 1;
    puts("loading data...");
    if (load_assets() < 0) {
        allegro_message("Some data could not be found. Please check your installation.");
        return 1;
    }
    puts("entering the main loop...");
    main_loop(logic_tick, draw_frame);
    log_println("leaving program...");
    return 0;
}

// The process entry point hands over to net_client_main. Allegro's END_OF_MAIN
// supplies whatever else the platform's entry needs (nothing on this one).
int main() {
    return net_client_main();
}
END_OF_MAIN()
