#include "display.h"
#include "kor.h"

Display display;
int CORNER_X = 0;
int CORNER_Y = 0;
BITMAP *vbuffer = NULL;
BITMAP *gamearea = NULL;
BITMAP *charsBMP = NULL;
DATAFILE *images = NULL;
DATAFILE *fonts = NULL;
DATAFILE *tiles = NULL;
int MOUSE_NUM = 0;
