// One frame of the early editor: the map view, which goes to the screen, then
// the sheet palette into the back buffer.
#ifndef PLOTWRIGHT_EARLY_FRAME_H
#define PLOTWRIGHT_EARLY_FRAME_H

// The whole tile sheet into the back buffer at (5, 394).
void draw_menu();

// The map's draw sends the back buffer to the screen before the palette is
// drawn: the palette drawn in one pass shows with the next pass's frame, and
// the view covers the palette's top rows (y 394 to 401) for x 18 to 385.
void draw_all();

#endif
