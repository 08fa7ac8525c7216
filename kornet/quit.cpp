// The program's quit flag and the ESC seen by the key buffer's callback.
#include "quit.h"

#include <allegro.h>

std::atomic<int32_t> quit_flag(0);
std::atomic<int32_t> escape_pressed(0);

int note_escape(int key) {
    if ((key >> 8) == KEY_ESC)
        escape_pressed.store(-1);
    return key;
}
