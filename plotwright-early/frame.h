// One frame of the early editor: the map view, which goes to the screen, then
// the sheet palette into the back buffer; and the status area under them.
#ifndef PLOTWRIGHT_EARLY_FRAME_H
#define PLOTWRIGHT_EARLY_FRAME_H

// The colour the back buffer is cleared to at start, and the status area every pass.
const int BACKGROUND = 1;

// The whole tile sheet into the back buffer at (5, 394).
void draw_menu();

// The map's draw sends the back buffer to the screen before the palette is
// drawn: the palette drawn in one pass shows with the next pass's frame, and
// the view covers the palette's top rows (y 394 to 401) for x 18 to 385.
void draw_all();

// A pick's or a paint's status text (a printf format with two numbers) into the
// back buffer at (SCREEN_W / 2, SCREEN_H - 10), in font 0 of "data/fonts.dat",
// colour makecol(255, 35, 70), over what the buffer holds there.
void draw_status(const char *format, int a, int b);

// Clears the status area, from (SCREEN_W / 2, SCREEN_H - 10) to the bottom right
// corner, so that a status text shows only in the frame of its pass.
void erase_status();

#endif
