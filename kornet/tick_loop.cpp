// The tick loop of 30 logic ticks a second and the two steps it runs.
#include "tick_loop.h"

#include "chat.h"
#include "join.h"
#include "network.h"
#include "quit.h"
#include "winsock.h"

std::atomic<int32_t> pending_ticks(0);
// Starts at 2, not GAME_SCREEN, so keys reach no chat and draw_frame only copies the back buffer
// until the screen is set to 3.
int32_t active_screen = 2;
BITMAP *back_buffer = NULL;

void logic_tick() {
    while (keypressed()) {
        int k = readkey();
        if (active_screen == GAME_SCREEN)
            chat_key(k);
        // Tested after the chat has the key, so on the game screen an ESC reaches the chat too
        // before it sets quit_flag.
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

void main_loop(void (*tick)(), void (*frame)()) {
    bool first_frame = true;
    if (quit_flag.load())
        return;
    for (;;) {
        if (pending_ticks.load() > 0) {
            do {
                tick();
            } while (pending_ticks.fetch_sub(1) - 1 > 0);
            frame();
            first_frame = false;
        } else if (first_frame) {
            frame();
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
