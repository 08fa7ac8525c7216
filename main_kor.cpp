// The game client's start-up, screen sequence, input step, game frame and shutdown.
#include "main_kor.h"
#include "display.h"
#include "kor.h"
#include "map.h"
#include "player.h"
#include "sound.h"

int32_t current_screen = 0;
int32_t SKIP_INTRO = 0;

// The title music: position 1 of the music datafile, looped.
static const int TITLE_MUSIC = 1;

int init_game() {
    open_log("kor.log");
    use_config_file("Kor.ini", "kor.ini");
    if (start_library("kor") < 0)
        return -1;
    install_timer();
    install_keyboard();
    install_mouse();
    set_close_button_callback(close_button_handler);
    if (display.init() < 0)
        return -1;
    if (sound.init() < 0)
        return -1;
    if (map.load() < 0)
        return -1;
    player.init();
    SKIP_INTRO = get_config_int("misc", "skipintro", 0);
    current_screen = SKIP_INTRO ? SCREEN_TITLE : SCREEN_INTRO_1;
    return 0;
}

void show_intro_screens() {
    display.show_screen(current_screen);
    if (current_screen == SCREEN_TITLE)
        sound.midi_play(TITLE_MUSIC, -1);
    current_screen++;
}

void enter_game() {
    display.drawHud();
    map.draw(CORNER_X, CORNER_Y, 0);
    fade_in((RGB *)tiles[0].dat, 3);
    display.setMousePointer(4);
}

// Arrow keys in the order they are tested, with the step each one asks for.
struct ArrowKey {
    int scancode, dx, dy;
};
static const ArrowKey ARROWS[4] = {
    {KEY_UP, 0, -1},
    {KEY_DOWN, 0, 1},
    {KEY_LEFT, -1, 0},
    {KEY_RIGHT, 1, 0},
};

// At most one step a pass: the first arrow held is used up, whether or not the step is taken.
void do_input() {
    for (const ArrowKey &a : ARROWS) {
        if (!key[a.scancode])
            continue;
        key[a.scancode] = 0;
        if (player.move(PLAYER_X + a.dx, PLAYER_Y + a.dy)) {
            CORNER_X = wrap_cell(CORNER_X + a.dx);
            CORNER_Y = wrap_cell(CORNER_Y + a.dy);
        }
        return;
    }
}

void draw_all() {
    acquire_screen();
    map.drawTiles(CORNER_X, CORNER_Y, 0);
    map.drawFringe(CORNER_X, CORNER_Y, 0);
    map.drawObjects(CORNER_X, CORNER_Y, 0);
    player.draw();
    blit(gamearea, vbuffer, 0, 0, 18, 18, gamearea->w, gamearea->h);
    blit(vbuffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    release_screen();
}

void exit_game() {
    log_print("\n*** Shutting down");
    close_log();
    display.destroy();
    sound.destroy();
    allegro_exit();
}
