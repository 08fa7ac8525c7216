/*
 * Draws the early editor's frame pieces into the back buffer: the map view, the tile sheet
 * palette, and a status text line with its erase.
 */
#include "frame.h"
#include "display.h"
#include "map.h"
#include "painting.h"

void draw_menu() {
    // The palette is as large as the tile sheet itself, so a larger sheet covers more of the back
    // buffer.
    BITMAP *sheet = (BITMAP *)tiles[SHEET_TILES].dat;
    blit(sheet, vbuffer, 0, 0, PALETTE_X, PALETTE_Y, sheet->w, sheet->h);
}

void draw_all() {
    map.draw();
    draw_menu();
}

void draw_status(const char *format, int a, int b) {
    textprintf_ex(vbuffer, (FONT *)fonts[0].dat, SCREEN_W / 2, SCREEN_H - 10, makecol(255, 35, 70), -1,
                  format, a, b);
}

void erase_status() {
    rectfill(vbuffer, SCREEN_W / 2, SCREEN_H - 10, SCREEN_W, SCREEN_H, BACKGROUND);
}
