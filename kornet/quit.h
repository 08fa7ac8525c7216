// The flag that ends the program: -1 once the window's close button or ESC asks to end.
#ifndef KORNET_QUIT_H
#define KORNET_QUIT_H

#include <atomic>
#include <stdint.h>

// Written by the close-button callback and the logic tick, read by the main loop and by
// a connect in progress, which gives up its wait when the flag is set.
extern std::atomic<int32_t> quit_flag;

#endif
