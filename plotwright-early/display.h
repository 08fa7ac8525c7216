// The early editor's display: graphics start-up, the back buffer and the map
// view bitmap, and the copy of a finished frame to the screen.
#ifndef PLOTWRIGHT_EARLY_DISPLAY_H
#define PLOTWRIGHT_EARLY_DISPLAY_H

#include <allegro.h>

#define EARLY_SCREEN_W 640
#define EARLY_SCREEN_H 480
#define CELL_SIZE 16
#define VIEW_COLS 23
#define VIEW_ROWS 24
#define VIEW_X 18
#define VIEW_Y 18

class Display {
public:
    // 0 when the display is ready, -1 after a missing datafile or a refused mode.
    int init();
    void blitBuffer(BITMAP *bmp);

private:
    BITMAP *mouse_bmp;
    BITMAP *behind_mouse;
};

extern Display display;
extern BITMAP *vbuffer;
extern BITMAP *gamearea;
extern DATAFILE *images;
extern DATAFILE *fonts;
extern DATAFILE *tiles;

// Sheets of "data/tiles.dat", by position.
#define SHEET_PALETTE 0
#define SHEET_POINTERS 1
#define SHEET_FRINGE 2
#define SHEET_OBJECTS 4
#define SHEET_TILES 5

#endif
