// The fringe sheet: overlays drawn over the ground, mostly colour 0 so the ground shows.
#include "sample_art.h"

#include "art_util.h"
#include "item_tables.h"
#include "palettes.h"

namespace {

// Picture 0 draws nothing, so its cell keeps the sheet's colour and no overlay shows over the
// ground.
void nothing(BITMAP *, int, int, Rng &) {}

// Draws four flowers at random spots. Each has a green stem below its centre, four petals in three
// shades of the ramp and a gold centre pixel. Offsets start at 3, leaving room for the petal one
// pixel up and to the left.
void flowers(BITMAP *b, int x, int y, Rng &r, int ramp) {
    for (int k = 0; k < 4; k++) {
        int i = 3 + r.below(10), j = 3 + r.below(10);
        vline(b, x + i, y + j + 1, y + j + 3, shade(GR_GREEN, 4));
        putpixel(b, x + i - 1, y + j, shade(ramp, 10));
        putpixel(b, x + i + 1, y + j, shade(ramp, 10));
        putpixel(b, x + i, y + j - 1, shade(ramp, 13));
        putpixel(b, x + i, y + j + 1, shade(ramp, 8));
        putpixel(b, x + i, y + j, shade(GR_GOLD, 15));
    }
}
void red_flowers(BITMAP *b, int x, int y, Rng &r) { flowers(b, x, y, r, GR_RED); }
void yellow_flowers(BITMAP *b, int x, int y, Rng &r) { flowers(b, x, y, r, GR_GOLD); }
void blue_flowers(BITMAP *b, int x, int y, Rng &r) { flowers(b, x, y, r, GR_WATER); }

void pebbles(BITMAP *b, int x, int y, Rng &r) {
    for (int k = 0; k < 7; k++) {
        // Each pebble takes three values from r (column, row, shade), so the seven pebbles use 21
        // values in a fixed order.
        int i = 1 + r.below(13), j = 1 + r.below(13);
        rectfill(b, x + i, y + j, x + i + 1, y + j + 1, shade(GR_GREY, 6 + r.below(6)));
    }
}

void stones(BITMAP *b, int x, int y, Rng &r) {
    for (int k = 0; k < 3; k++) {
        int i = 3 + r.below(10), j = 3 + r.below(10);
        ellipsefill(b, x + i, y + j, 2, 1, shade(GR_STONE, 8));
        putpixel(b, x + i - 1, y + j - 1, shade(GR_STONE, 13));
        hline(b, x + i - 1, y + j + 2, x + i + 1, GC_INK);
    }
}

// Seven blades fan out from (8, 15). Blade k ends at x 8 + 2k and y 15 − height + |k|, so the
// outer blades are shorter. With height 8, k = 0 reaches (8, 7) and k = ±3 reaches (2, 10) and
// (14, 10). Shades run from 3 to 9, left to right.
void tuft(BITMAP *b, int x, int y, Rng &r, int height) {
    for (int k = -3; k <= 3; k++)
        line(b, x + 8, y + 15, x + 8 + k * 2, y + 15 - height + (k < 0 ? -k : k),
             shade(GR_GREEN, 3 + (k + 3)));
}
void grass_tuft(BITMAP *b, int x, int y, Rng &r) { tuft(b, x, y, r, 8); }
void tall_grass(BITMAP *b, int x, int y, Rng &r) { tuft(b, x, y, r, 14); }

void mushrooms(BITMAP *b, int x, int y, Rng &r) {
    const int spots[3][2] = {{5, 9}, {10, 6}, {11, 12}};
    for (const auto &s : spots) {
        vline(b, x + s[0], y + s[1], y + s[1] + 3, GC_WHITE);
        ellipsefill(b, x + s[0], y + s[1], 3, 2, shade(GR_RED, 9));
        putpixel(b, x + s[0] - 1, y + s[1] - 1, GC_WHITE);
    }
}

void bush(BITMAP *b, int x, int y, Rng &r) {
    circlefill(b, x + 8, y + 9, 6, shade(GR_FOREST, 5));
    for (int k = 0; k < 8; k++)
        circlefill(b, x + 5 + r.below(7), y + 6 + r.below(6), 2, shade(GR_FOREST, 8 + r.below(5)));
    putpixel(b, x + 6, y + 8, shade(GR_RED, 12));
    putpixel(b, x + 10, y + 10, shade(GR_RED, 12));
}

void reeds(BITMAP *b, int x, int y, Rng &r) {
    for (int i = 2; i < 15; i += 3) {
        // Stems stand at columns 2, 5, 8, 11 and 14. Each runs from a random top down to row 15,
        // with its top four pixels redrawn brown.
        int top = 2 + r.below(5);
        vline(b, x + i, y + top, y + 15, shade(GR_GREEN, 6));
        vline(b, x + i, y + top, y + top + 3, shade(GR_BROWN, 5));
    }
}

void lily_pad(BITMAP *b, int x, int y, Rng &r) {
    circlefill(b, x + 8, y + 8, 5, shade(GR_GREEN, 8));
    // Two lines in colour 0 cut a notch into the pad, so the ground shows through it.
    line(b, x + 8, y + 8, x + 13, y + 6, 0);
    line(b, x + 8, y + 8, x + 13, y + 7, 0);
    circlefill(b, x + 6, y + 7, 1, shade(GR_PINK, 12));
}

void bones(BITMAP *b, int x, int y, Rng &r) {
    line(b, x + 3, y + 4, x + 12, y + 11, GC_WHITE);
    line(b, x + 3, y + 11, x + 12, y + 4, shade(GR_GREY, 12));
    const int ends[4][2] = {{3, 4}, {12, 11}, {3, 11}, {12, 4}};
    for (const auto &e : ends)
        circlefill(b, x + e[0], y + e[1], 1, GC_WHITE);
}

void leaves(BITMAP *b, int x, int y, Rng &r) {
    const int colours[3] = {shade(GR_GOLD, 8), shade(GR_RED, 8), shade(GR_BROWN, 9)};
    for (int k = 0; k < 8; k++) {
        int i = 1 + r.below(13), j = 1 + r.below(14), c = colours[r.below(3)];
        hline(b, x + i, y + j, x + i + 2, c);
        putpixel(b, x + i + 1, y + j - 1, c);
    }
}

void cracks(BITMAP *b, int x, int y, Rng &r) {
    int i = 2, j = 3;
    for (int k = 0; k < 6; k++) {
        // Each step moves right by at least one column and shifts the row by r.below(5) − 1. The
        // clamp to rows 1..14 applies only to where the next segment starts, not to the end just
        // drawn.
        int ni = i + 1 + r.below(3), nj = j + r.below(5) - 1;
        line(b, x + i, y + j, x + ni, y + nj, GC_INK);
        i = ni;
        j = nj < 1 ? 1 : nj > 14 ? 14 : nj;
    }
    line(b, x + 7, y + 6, x + 9, y + 13, GC_INK);
}

// An entry's position is its picture number on the sheet, and make_fringe_sheet draws the entries
// in this order.
const PictureDraw fringe_draws[FRINGE_COUNT] = {
    nothing, red_flowers, yellow_flowers, blue_flowers, pebbles, stones, grass_tuft,
    tall_grass, mushrooms, bush, reeds, lily_pad, bones, leaves, cracks,
};

} // namespace

BITMAP *make_fringe_sheet() {
    // One row of 30 cells on the 17-pixel pitch gives 511 × 18. Picture n is passed seed 500 + n,
    // which differs from the object sheet's seeds of n.
    BITMAP *sheet = new_bitmap(30 * 17 + 1, 18, GC_MASK);
    if (!sheet)
        return nullptr;
    for (int n = 0; n < FRINGE_COUNT; n++)
        draw_sheet_picture(sheet, n, 30, fringe_draws[n], 500 + n);
    return sheet;
}
