// Picking and painting with the mouse: where it picks and paints (the sheet
// palette at (5, 394) with its 17-pixel pitch, and the painting grid of 16-pixel
// squares from (5, 5)), and the pick and the paint of a pass with their status texts.
#ifndef PLOTWRIGHT_EARLY_PAINTING_H
#define PLOTWRIGHT_EARLY_PAINTING_H

#define PALETTE_X 5
#define PALETTE_Y 394
#define GRID_X 5
#define GRID_Y 5

// The tile-sheet cell under a press at (mx, my) in the sheet palette. Nothing
// keeps the column below 30 or the row within the sheet.
int brush_at(int mx, int my);

// The map cell under a press at (mx, my), with the painting origin at (ox, oy).
void grid_cell(int mx, int my, int ox, int oy, int cell[2]);

// Moves the painting origin one cell by the first arrow key down in the order
// right, left, up, down.
void scroll_origin(const volatile char *keys, int *ox, int *oy);

// Sets the ground number of cell (x, y); a cell outside the map is left alone.
// Returns 0 when painted, -1 when outside.
int paint_ground(int x, int y, int num);

extern int dragging;  // the brush: a tile-sheet cell, also the ground number painted
extern int CANTO_X;   // the painting origin: the cell under the grid's top-left square
extern int CANTO_Y;

// Picks the brush under the mouse and shows "DRAGGING: %i" with it.
void get_brush();
// Paints the cell under the mouse with the brush and shows "DROP: %i:%i" with the
// cell; a cell outside the map is not painted and gets no status text.
void drop_on_map();

#endif
