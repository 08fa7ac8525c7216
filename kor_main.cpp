// The game client's main function: start-up, the main loop, shutdown.
#include "main_kor.h"
#include "kor.h"
#include "sound.h"

int main() {
    if (init_game() < 0) {
        log_println("\n*** Could not init game!!");
        exit_game();
        return 0;
    }
    // No pass waits: the only pauses are those of the intro and title screens.
    // A game pass gives up the processor once (rest(0) waits for nothing): the
    // frame holds the library's screen lock, and its input and window threads
    // would otherwise hardly ever get it, so keys and the close button went unseen.
    while (!key[KEY_ESC] && !CLOSE_BUTTON_PRESSED) {
        if (current_screen <= SCREEN_TITLE) {
            show_intro_screens();
        } else if (current_screen == SCREEN_WAIT_ENTER) {
            if (key[KEY_ENTER]) {
                current_screen = SCREEN_GAME;
                fade_out(3);
                sound.midi_stop();
                enter_game();
                clear_keybuf();
            }
        } else {
            do_input();
            draw_all();
            rest(0);
        }
    }
    exit_game();
    return 0;
}
END_OF_MAIN()
