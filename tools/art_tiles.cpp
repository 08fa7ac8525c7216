// The tile sheet: 270 opaque 16 × 16 ground pictures, 30 a row on a 17-pixel pitch,
// separated by one-pixel lines of the ink colour.
#include "sample_art.h"

#include <math.h>

#include "art_util.h"
#include "palettes.h"
#include "tile_kinds.h"

namespace {

// Fills the cell with colours of one ramp around step k, spread ± spread.
void speckle(BITMAP *b, int x, int y, Rng &r, int ramp, int k, int spread) {
    // Makes one random draw for every pixel, 256 draws in all, so it moves `r` the same amount for
    // any arguments.
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++) {
            // With k = 6 and spread 1, steps fall in 5..7. The clamp keeps k near 0 or 15 within
            // steps 0..15.
            int s = k + r.below(2 * spread + 1) - spread;
            putpixel(b, x + i, y + j, shade(ramp, s < 0 ? 0 : s > 15 ? 15 : s));
        }
}

// Sprinkles n single pixels of colour c.
void dots(BITMAP *b, int x, int y, Rng &r, int n, int c) {
    // Positions may repeat, so fewer than n distinct pixels can change.
    for (int k = 0; k < n; k++)
        putpixel(b, x + r.below(16), y + r.below(16), c);
}

// Each blade is a dark root pixel with a lighter tip one row above. j starts at 2, so tips stay
// within rows 1..14.
void blades(BITMAP *b, int x, int y, Rng &r, int ramp, int n) {
    for (int k = 0; k < n; k++) {
        int i = r.below(16), j = 2 + r.below(14);
        putpixel(b, x + i, y + j, shade(ramp, 3));
        putpixel(b, x + i, y + j - 1, shade(ramp, 9 + r.below(4)));
    }
}

void grass(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_GREEN, 6, 1);
    blades(b, x, y, r, GR_GREEN, 10);
}

void lush_grass(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_FOREST, 9, 1);
    blades(b, x, y, r, GR_FOREST, 14);
}

void dry_grass(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_SAND, 6, 2);
    blades(b, x, y, r, GR_GREEN, 8);
}

// Flower centres fall in 1..14, so all four petals stay inside the 16 × 16 cell. Each centre is
// gold and its petals use one colour picked from four.
void meadow(BITMAP *b, int x, int y, Rng &r) {
    grass(b, x, y, r);
    const int petals[4] = {shade(GR_PINK, 10), shade(GR_GOLD, 13), shade(GR_PURPLE, 11), GC_WHITE};
    for (int k = 0; k < 5; k++) {
        int i = 1 + r.below(14), j = 1 + r.below(14), c = petals[r.below(4)];
        putpixel(b, x + i - 1, y + j, c);
        putpixel(b, x + i + 1, y + j, c);
        putpixel(b, x + i, y + j - 1, c);
        putpixel(b, x + i, y + j + 1, c);
        putpixel(b, x + i, y + j, shade(GR_GOLD, 15));
    }
}

void sand(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_SAND, 10, 1);
    dots(b, x, y, r, 6, shade(GR_SAND, 5));
}

// The ridge row is 6 + (int)(3 sin(...)). The cast truncates to -3..3, so the ridge runs within
// rows 3..9. A random phase keeps tiles of this kind from lining up. The third pixel puts a second
// ridge 9 rows lower, wrapped mod 16.
void dunes(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_SAND, 11, 1);
    int phase = r.below(16);
    for (int i = 0; i < 16; i++) {
        int j = 6 + (int)(3 * sin((i + phase) * 0.4));
        putpixel(b, x + i, y + j, shade(GR_SAND, 6));
        putpixel(b, x + i, y + j + 1, shade(GR_SAND, 8));
        putpixel(b, x + i, y + (j + 9) % 16, shade(GR_SAND, 7));
    }
}

void path(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_BROWN, 9, 1);
    dots(b, x, y, r, 5, shade(GR_GREY, 9));
    dots(b, x, y, r, 4, shade(GR_BROWN, 5));
}

// Rows of cobbles 3 pixels tall repeat every 4 rows, and every other row is shifted 2 pixels. A
// cobble starting at i = -2 is cut to x + 0, and one running past 15 is cut to the cell edge. Each
// cobble gets a light pixel on its top-left corner.
void cobbles(BITMAP *b, int x, int y, Rng &r) {
    rectfill(b, x, y, x + 15, y + 15, shade(GR_GREY, 3));
    for (int j = 0; j < 16; j += 4) {
        int off = (j / 4) % 2 ? 2 : 0;
        for (int i = -off; i < 16; i += 4) {
            int c = shade(GR_GREY, 7 + r.below(4));
            rectfill(b, x + (i < 0 ? 0 : i), y + j, x + (i + 2 > 15 ? 15 : i + 2), y + j + 2, c);
            putpixel(b, x + (i < 0 ? 0 : i), y + j, shade(GR_GREY, 12));
        }
    }
}

void flagstones(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_STONE, 9, 1);
    hline(b, x, y + 7, x + 15, shade(GR_STONE, 4));
    hline(b, x, y + 15, x + 15, shade(GR_STONE, 4));
    // The vertical joints change place between the top and bottom halves, so the stones overlap
    // like courses.
    vline(b, x + 7, y, y + 7, shade(GR_STONE, 4));
    vline(b, x + 15, y + 8, y + 15, shade(GR_STONE, 4));
    vline(b, x + 3, y + 8, y + 14, shade(GR_STONE, 4));
}

// Four planks, 4 rows each, have a dark seam on their last row and a grain line two steps darker
// than their base. Their nails fall at x + 1 and x + 8 on alternate planks.
void planks(BITMAP *b, int x, int y, Rng &r) {
    for (int j = 0; j < 16; j += 4) {
        int base = 7 + r.below(3);
        rectfill(b, x, y + j, x + 15, y + j + 3, shade(GR_BROWN, base));
        hline(b, x, y + j + 3, x + 15, shade(GR_BROWN, 3));
        hline(b, x + r.below(8), y + j + 1, x + 8 + r.below(8), shade(GR_BROWN, base - 2));
        putpixel(b, x + 1 + 7 * ((j / 4) % 2), y + j + 1, shade(GR_GREY, 4));
    }
}

void waves(BITMAP *b, int x, int y, Rng &r, int ramp, int light) {
    for (int k = 0; k < 5; k++) {
        // i is at most 11, so the 4-pixel crest x + i..x + i + 3 stays in the cell. The shadow
        // pixel below it wraps to row 0 when j is 15.
        int i = r.below(12), j = r.below(16);
        hline(b, x + i, y + j, x + i + 3, shade(ramp, light));
        putpixel(b, x + i + 1, y + (j + 1) % 16, shade(ramp, light - 3));
    }
}

void shallow_water(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_WATER, 6, 1);
    waves(b, x, y, r, GR_WATER, 13);
}

void deep_water(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_DEEP, 8, 1);
    waves(b, x, y, r, GR_DEEP, 14);
}

void swamp(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_FOREST, 5, 1);
    for (int k = 0; k < 3; k++) {
        int i = 2 + r.below(10), j = 2 + r.below(11);
        ellipsefill(b, x + i, y + j, 2, 1, shade(GR_DEEP, 10));
    }
    blades(b, x, y, r, GR_GREEN, 6);
}

void snow(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_GREY, 14, 1);
    dots(b, x, y, r, 5, shade(GR_WATER, 14));
}

void ice(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_WATER, 13, 1);
    int i = r.below(16);
    // The crack has one pixel per row and moves right 1 or 2 columns each row, wrapping mod 16.
    for (int j = 0; j < 16; j++, i = (i + 1 + r.below(2)) % 16)
        putpixel(b, x + i, y + j, GC_WHITE);
}

void gravel(BITMAP *b, int x, int y, Rng &r) {
    // Spread 4 about step 8 gives steps 4..12, so none need clamping.
    speckle(b, x, y, r, GR_GREY, 8, 4);
}

void mud(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_EARTH, 7, 1);
    ellipsefill(b, x + 4 + r.below(8), y + 4 + r.below(8), 3, 2, shade(GR_EARTH, 3));
}

void field(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_EARTH, 10, 1);
    // Furrow lines fall on rows 1, 5, 9 and 13. Sprouts every third column, from a random start
    // 0..2, sit two rows below each furrow, on rows 3, 7, 11 and 15.
    for (int j = 1; j < 16; j += 4) {
        hline(b, x, y + j, x + 15, shade(GR_EARTH, 4));
        for (int i = r.below(3); i < 16; i += 3)
            putpixel(b, x + i, y + j + 2, shade(GR_GREEN, 9));
    }
}

void bricks(BITMAP *b, int x, int y, Rng &r) {
    rectfill(b, x, y, x + 15, y + 15, shade(GR_GREY, 10));
    // Bricks are 7 × 3 on an 8 × 4 pitch, so one pixel of grey mortar stays between them. Odd rows
    // start at -4, which puts a half brick at the left edge.
    for (int j = 0; j < 16; j += 4)
        for (int i = (j / 4) % 2 ? -4 : 0; i < 16; i += 8) {
            int c = shade(GR_RED, 5 + r.below(3));
            rectfill(b, x + (i < 0 ? 0 : i), y + j, x + (i + 6 > 15 ? 15 : i + 6), y + j + 2, c);
        }
}

void stone_wall(BITMAP *b, int x, int y, Rng &r) {
    rectfill(b, x, y, x + 15, y + 15, shade(GR_STONE, 2));
    // Rows start at j = 0, 5, 10 and 15. The last row is cut to y + 15, so it is one pixel tall.
    for (int j = 0; j < 16; j += 5)
        for (int i = (j / 5) % 2 ? -4 : 0; i < 16; i += 8) {
            int x1 = x + (i < 0 ? 0 : i), x2 = x + (i + 6 > 15 ? 15 : i + 6);
            int y2 = y + (j + 3 > 15 ? 15 : j + 3);
            bevel_box(b, x1, y + j, x2, y2, shade(GR_STONE, 13), shade(GR_STONE, 5),
                      shade(GR_STONE, 8 + r.below(3)));
        }
}

void boulder(BITMAP *b, int x, int y, Rng &r, int cx, int cy, int rx, int ry) {
    // Dark base, lighter body, and a small highlight moved up and left, then an ink outline.
    ellipsefill(b, x + cx, y + cy, rx, ry, shade(GR_STONE, 6));
    ellipsefill(b, x + cx - 1, y + cy - 1, rx - 2, ry - 2, shade(GR_STONE, 9));
    ellipsefill(b, x + cx - 2, y + cy - 2, rx / 3, ry / 3, shade(GR_STONE, 13));
    ellipse(b, x + cx, y + cy, rx, ry, GC_INK);
}

void rock(BITMAP *b, int x, int y, Rng &r) {
    grass(b, x, y, r);
    boulder(b, x, y, r, 8, 9, 6 + r.below(2), 5);
}

void mountain(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_EARTH, 6, 1);
    // The peak column is 5..10. The whole triangle is shaded first, then the part left of the peak
    // is redrawn lighter, and a white cap covers the top 4 rows.
    int peak = 5 + r.below(6);
    int pts[6] = {x, y + 15, x + peak, y + 1, x + 15, y + 15};
    polygon(b, 3, pts, shade(GR_STONE, 7));
    int left[6] = {x, y + 15, x + peak, y + 1, x + peak, y + 15};
    polygon(b, 3, left, shade(GR_STONE, 10));
    int cap[6] = {x + peak - 2, y + 5, x + peak, y + 1, x + peak + 3, y + 5};
    polygon(b, 3, cap, GC_WHITE);
}

void oak(BITMAP *b, int x, int y, Rng &r) {
    grass(b, x, y, r);
    rectfill(b, x + 7, y + 10, x + 8, y + 15, shade(GR_BROWN, 4));
    circlefill(b, x + 8, y + 7, 6, shade(GR_FOREST, 4));
    circlefill(b, x + 7, y + 6, 4, shade(GR_FOREST, 8));
    for (int k = 0; k < 6; k++)
        putpixel(b, x + 4 + r.below(7), y + 2 + r.below(7), shade(GR_FOREST, 12));
}

void pine(BITMAP *b, int x, int y, Rng &r) {
    grass(b, x, y, r);
    rectfill(b, x + 7, y + 13, x + 8, y + 15, shade(GR_BROWN, 4));
    // The three tiers start at rows 0, 4 and 8 with half-widths 3, 5 and 7, so each overlaps the
    // one above. A light line marks each tier's left slope.
    for (int k = 0; k < 3; k++) {
        int top = y + k * 4, half = 3 + k * 2;
        int pts[6] = {x + 8, top, x + 8 - half, top + 6, x + 8 + half, top + 6};
        polygon(b, 3, pts, shade(GR_FOREST, 4 + k));
        line(b, x + 8, top, x + 8 - half, top + 6, shade(GR_FOREST, 10));
    }
}

void lava(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_RED, 5, 2);
    int i = r.below(16);
    // Adding below(3) + 15 mod 16 moves the flow -1, 0 or +1 column per row. The dimmer pixel
    // beside it wraps at column 15.
    for (int j = 0; j < 16; j++, i = (i + r.below(3) + 15) % 16) {
        putpixel(b, x + i, y + j, shade(GR_GOLD, 14));
        putpixel(b, x + (i + 1) % 16, y + j, shade(GR_GOLD, 9));
    }
}

void bridge(BITMAP *b, int x, int y, Rng &r) {
    shallow_water(b, x, y, r);
    // Planks start at 2, 5, 8 and 11, each 3 wide with a dark right edge. The rails at columns 1
    // and 14 frame them over the water.
    for (int i = 2; i < 14; i += 3) {
        rectfill(b, x + i, y, x + i + 2, y + 15, shade(GR_BROWN, 8 + r.below(3)));
        vline(b, x + i + 2, y, y + 15, shade(GR_BROWN, 3));
    }
    vline(b, x + 1, y, y + 15, shade(GR_BROWN, 2));
    vline(b, x + 14, y, y + 15, shade(GR_BROWN, 2));
}

void carpet(BITMAP *b, int x, int y, Rng &r) {
    rectfill(b, x, y, x + 15, y + 15, shade(GR_RED, 6));
    // The two diagonal families cross every 8 pixels to form diamonds. Adding 16 keeps i - j + 16
    // positive, since i - j is at least -15.
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++)
            if ((i + j) % 8 == 0 || (i - j + 16) % 8 == 0)
                putpixel(b, x + i, y + j, shade(GR_GOLD, 11));
}

void marble(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_GREY, 13, 1);
    int i = r.below(16);
    // The vein moves like the lava flow, -1..+1 column per row.
    for (int j = 0; j < 16; j++, i = (i + r.below(3) + 15) % 16)
        putpixel(b, x + i, y + j, shade(GR_GREY, 8));
    rect(b, x, y, x + 15, y + 15, shade(GR_GREY, 10));
}

void cave_floor(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_STONE, 4, 2);
    dots(b, x, y, r, 4, shade(GR_EARTH, 8));
}

void hedge(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_FOREST, 3, 1);
    for (int k = 0; k < 14; k++)
        circlefill(b, x + 2 + r.below(12), y + 2 + r.below(12), 2, shade(GR_FOREST, 6 + r.below(6)));
}

void wet_sand(BITMAP *b, int x, int y, Rng &r) {
    speckle(b, x, y, r, GR_SAND, 6, 1);
    dots(b, x, y, r, 5, shade(GR_WATER, 12));
}

// The position of each entry is the kind number make_tile_sheet uses to pick its drawing function.
const PictureDraw tile_draws[TILE_KIND_COUNT] = {
    grass, lush_grass, dry_grass, meadow, sand, dunes, path, cobbles,
    flagstones, planks, shallow_water, deep_water, swamp, snow, ice,
    gravel, mud, field, bricks, stone_wall, rock, mountain, oak,
    pine, lava, bridge, carpet, marble, cave_floor, hedge, wet_sand,
};

} // namespace

BITMAP *make_tile_sheet() {
    // Rounds up to whole rows. With 270 pictures, rows = 299 / 30 = 9, so the sheet is 511 × 154.
    int rows = (TILE_SHEET_PICTURES + 29) / 30;
    // The ink clear is what leaves the one-pixel lines between the 16-pixel cells on the 17-pixel
    // pitch, since no picture draws outside its cell.
    BITMAP *sheet = new_bitmap(30 * 17 + 1, rows * 17 + 1, GC_INK);
    if (!sheet)
        return nullptr;
    for (int n = 0; n < TILE_SHEET_PICTURES; n++)
        draw_sheet_picture(sheet, n, 30, tile_draws[(n / TILE_VARIANTS) % TILE_KIND_COUNT], 1000 + n);
    return sheet;
}
