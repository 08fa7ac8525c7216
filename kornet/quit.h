// The flag that ends the program, and the ESC that ends a connect's wait.
#ifndef KORNET_QUIT_H
#define KORNET_QUIT_H

#include <atomic>
#include <stdint.h>

// -1 once the window's close button or ESC asks to end. Written by the close-button
// callback and the logic tick, read by the main loop and by a connect in progress,
// which gives up its wait when the flag is set.
extern std::atomic<int32_t> quit_flag;

// -1 once ESC has entered the library's key buffer. The ticks that read the buffer do
// not run while a connect waits, so the wait looks at this instead and gives up; the ESC
// itself stays in the buffer and ends the program at the first tick.
extern std::atomic<int32_t> escape_pressed;

// The key buffer's callback (keyboard_callback), run on the library's input thread for
// every key that enters the buffer: notes an ESC and lets every key in as it came.
int note_escape(int key);

#endif
