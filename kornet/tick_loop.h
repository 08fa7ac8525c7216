// The tick loop: the program's logic 30 times a second, one frame after each run of ticks.
#ifndef KORNET_TICK_LOOP_H
#define KORNET_TICK_LOOP_H

#include <allegro.h>

#include <atomic>
#include <stdint.h>

const int GAME_SCREEN = 3;

// Timer ticks not yet run: the timer callback adds one per period, the loop takes one after each tick.
extern std::atomic<int32_t> pending_ticks;
extern int32_t active_screen;
extern BITMAP *back_buffer;

// Hands the waiting keys to the chat, watches for ESC, runs the network step.
void logic_tick();
// Draws the game screen into the back buffer and copies it to the screen.
void draw_frame();
// Runs every pending tick, then draws one frame; sleeps while no tick is pending; ends at
// quit_flag. The program passes logic_tick and draw_frame.
void main_loop(void (*tick)(), void (*frame)());

#endif
