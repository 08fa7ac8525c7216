// The engine's display service: graphics start-up, intro and title screens,
// HUD, mouse pointers, and the presentation state shared by the engine.
#ifndef DISPLAY_H
#define DISPLAY_H

#include <allegro.h>

// Screen and view sizes, and whether this is the map editor's build, are given
// per program by the build.
#if !defined(GAME_SCREEN_W) || !defined(GAME_SCREEN_H) || !defined(GAME_VIEW_W) || !defined(GAME_VIEW_H) || \
    !defined(GAME_EDITOR)
#error "the engine is built with GAME_SCREEN_W/H, GAME_VIEW_W/H and GAME_EDITOR of its program"
#endif

#define CELL_SIZE 16
#define VIEW_COLS (GAME_VIEW_W / CELL_SIZE)
#define VIEW_ROWS (GAME_VIEW_H / CELL_SIZE)

class Display {
public:
    int init();
    void show_screen(int s);
    void destroy();
    void drawHud();
    void drawChat();
    void setMousePointer(int num);
};

extern Display display;
extern int CORNER_X;
extern int CORNER_Y;
extern BITMAP *vbuffer;
extern BITMAP *gamearea;
extern BITMAP *charsBMP;
extern DATAFILE *images;
extern DATAFILE *fonts;
extern DATAFILE *tiles;
extern int MOUSE_NUM;

#endif
