// A memory bitmap as the screen, for drawing whole frames without a window.
#ifndef KOR_MEMORY_SCREEN_H
#define KOR_MEMORY_SCREEN_H

#include <allegro.h>
#include <string.h>

#include "display.h"

// A stand-in graphics driver that gives
// SCREEN_W and SCREEN_H their sizes; the frame is drawn into it as into a window.
// A palette change only changes the library's palette in force.
class MemoryScreen {
public:
    MemoryScreen() {
        memset(&driver_, 0, sizeof driver_);
        driver_.name = driver_.desc = driver_.ascii_name = "memory";
        driver_.w = GAME_SCREEN_W;
        driver_.h = GAME_SCREEN_H;
        driver_.set_palette = [](const RGB *, int, int, int) {};
        screen = create_bitmap(GAME_SCREEN_W, GAME_SCREEN_H);
        clear_bitmap(screen);
        gfx_driver = &driver_;
    }
    ~MemoryScreen() {
        gfx_driver = NULL;
        destroy_bitmap(screen);
        screen = NULL;
    }

private:
    GFX_DRIVER driver_;
};

#endif
