#include "frame.h"
#include "display.h"
#include "map.h"
#include "painting.h"

void draw_menu() {
    BITMAP *sheet = (BITMAP *)tiles[SHEET_TILES].dat;
    blit(sheet, vbuffer, 0, 0, PALETTE_X, PALETTE_Y, sheet->w, sheet->h);
}

void draw_all() {
    map.draw();
    draw_menu();
}
