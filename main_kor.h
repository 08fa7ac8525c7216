// The game client: start-up, the screen sequence, keyboard walking, the game
// frame and shutdown.
#ifndef MAIN_KOR_H
#define MAIN_KOR_H

#include <stdint.h>

// Screen states of the client.
#define SCREEN_INTRO_1 3
#define SCREEN_INTRO_2 4
#define SCREEN_TITLE 5
#define SCREEN_WAIT_ENTER 6
#define SCREEN_GAME 7

extern int32_t current_screen;
extern int32_t SKIP_INTRO;

int init_game();
void show_intro_screens();
void enter_game();
void do_input();
void draw_all();
void exit_game();

#endif
