// Every picture of the sample data, drawn by code. Each function returns a new
// 8-bit bitmap (none when it cannot be created); the caller destroys it.
#ifndef TOOLS_SAMPLE_ART_H
#define TOOLS_SAMPLE_ART_H

#include <allegro.h>

// Sheets of tiles.dat, in the game palette; colour 0 is transparent.
BITMAP *make_pointer_sheet();   // four pointers in the top row at x 0, 15, 28, 42
BITMAP *make_character_sheet(); // 16 cells a row; cell 0 empty, the hero at column 9 of line 0
BITMAP *make_fringe_sheet();    // 15 pictures, 30 a row; picture 0 empty
BITMAP *make_object_sheet();    // one picture a object number, 30 a row
BITMAP *make_tile_sheet();      // 270 opaque pictures, 30 a row

// Pictures of images.dat, 640 × 480.
BITMAP *make_first_intro_picture();  // intro palette
BITMAP *make_second_intro_picture(); // intro palette; colour-0 areas show the first
BITMAP *make_title_picture();        // title palette
BITMAP *make_hud_picture();          // game palette, fully opaque

// kornet's game-screen frame, 640 × 480, in the game palette.
BITMAP *make_gui_picture();

#endif
