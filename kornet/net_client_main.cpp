// kornet: start-up, loading, and the main loop of 30 logic ticks a second.
#include "kor.h"

#include "chat.h"
#include "join.h"
#include "network.h"
#include "quit.h"
#include "winsock.h"

#include <atomic>
#include <stdint.h>
#include <stdio.h>

const int GAME_SCREEN = 3;

std::atomic<int32_t> pending_ticks(0);
int32_t active_screen = 2;
BITMAP *back_buffer = NULL;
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
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, "") < 0) {
        allegro_message("Error initialising sound\n%s\n", allegro_error);
        log_println("Unable to initialize sound card!\n%s", allegro_error);
        return -1;
    }
    return 0;
}

int init_net_client() {
    // The library starts only where it can reach an X server; nothing else may run without it.
    if (allegro_init() != 0) {
        fputs("kornet: no X display to open a window on (DISPLAY is unset or no X server answers there)\n",
              stderr);
        return -1;
    }
    install_keyboard();
    three_finger_flag = 0;
    set_window_title("Korvath");
    open_log("kor.log");
    set_config_file("kor.ini");
    install_timer();
    install_int_ex(timer_handler, BPS_TO_TIMER(30));
    set_close_button_callback(window_close_handler);
    if (init_gfx_sound() < 0)
        return -1;
    set_display_switch_mode(SWITCH_BACKGROUND);
    back_buffer = create_bitmap(SCREEN_W, SCREEN_H);
    return 0;
}

int load_menu() {
    PALETTE scratch;
    menu_bmp = load_bitmap("data/images/menu.pcx", scratch);
    if (!menu_bmp) {
        puts("Error loading menu background!");
        return -1;
    }
    menu_music = load_midi("data/midi/menu.mid");
    if (!menu_music) {
        puts("Error loading menu music!");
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
    DATAFILE *fonts = load_datafile("data/fonts.dat");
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

void logic_tick() {
    while (keypressed()) {
        int k = readkey();
        if (active_screen == GAME_SCREEN)
            chat_key(k);
        if ((k >> 8) == KEY_ESC)
            quit_flag.store(-1);
    }
    do_network();
}

void draw_frame() {
    if (active_screen == GAME_SCREEN) {
        draw_gui(back_buffer);
        chat_draw(back_buffer);
    }
    blit(back_buffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
}

// Runs every pending tick, then draws one frame; sleeps while no tick is pending.
static void main_loop() {
    bool first_frame = true;
    if (quit_flag.load())
        return;
    for (;;) {
        if (pending_ticks.load() > 0) {
            do {
                logic_tick();
            } while (pending_ticks.fetch_sub(1) - 1 > 0);
            draw_frame();
            first_frame = false;
        } else if (first_frame) {
            draw_frame();
            first_frame = false;
        }
        if (pending_ticks.load() == 0) {
            while (pending_ticks.load() == 0)
                Sleep(1);
            if (quit_flag.load())
                return;
        } else if (quit_flag.load()) {
            return;
        }
    }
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
    main_loop();
    log_println("leaving program...");
    return 0;
}

// The process entry point hands over to net_client_main. Allegro's END_OF_MAIN
// supplies whatever else the platform's entry needs (nothing on this one).
int main() {
    return net_client_main();
}
END_OF_MAIN()
