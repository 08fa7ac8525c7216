// The two intro pictures (intro palette) and the title picture (title palette).
#include "sample_art.h"

#include "art_util.h"
#include "palettes.h"

namespace {

// Scatters `count` pixels with x in 0..639 and y in 0..y_max-1, so a smaller y_max keeps the stars
// above a lower scene. About one in five is `bright` and the rest are `dim`. A fixed seed gives
// the same sky on every run.
void stars(BITMAP *b, int y_max, int count, int dim, int bright, uint32_t seed) {
    Rng r(seed);
    for (int k = 0; k < count; k++) {
        int x = r.below(640), y = r.below(y_max);
        putpixel(b, x, y, r.chance(20) ? bright : dim);
    }
}

void moon(BITMAP *b, int cx, int cy, int radius) {
    // The halo disc is drawn first and is 6 pixels wider, so the moon disc covers its middle and
    // leaves a ring. The three crater discs use lower moon shades at fixed offsets from the
    // centre.
    circlefill(b, cx, cy, radius + 6, shade(IR_NIGHT, 14));
    circlefill(b, cx, cy, radius, shade(IR_MOON, 28));
    circlefill(b, cx - 10, cy - 6, 7, shade(IR_MOON, 20));
    circlefill(b, cx + 12, cy + 10, 5, shade(IR_MOON, 22));
    circlefill(b, cx + 4, cy - 16, 3, shade(IR_MOON, 21));
}

// Fills the sea from `top` down to row 479 with a 24-step gradient. Every fifth row, starting at
// top + 4, gets a moonlight streak about moon_x whose half-width grows with depth, plus six short
// random wave lines two rows lower. With top 321, row 325 has half 11 and row 475 has half 48.
void sea(BITMAP *b, int top, int moon_x) {
    gradient_rows(b, 0, top, 639, 479, IR_SEA, 24);
    Rng r(77);
    for (int y = top + 4; y < 480; y += 5) {
        int half = 10 + (y - top) / 4;
        // The streak start moves right by 0..9, and its length is 2 × half less 0..19, so the
        // edges are ragged.
        int x = moon_x - half + r.below(10);
        hline(b, x, y, x + 2 * half - r.below(20), shade(IR_MOON, 18 + r.below(10)));
        for (int k = 0; k < 6; k++) {
            int wx = r.below(640);
            hline(b, wx, y + 2, wx + 6 + r.below(10), shade(IR_SEA, 26));
        }
    }
}

void cliffs(BITMAP *b) {
    // Each array is a list of x, y pairs. The lighter ridge polygon drawn after the dark cliff
    // shades the top edge of the left cliff.
    int pts[] = {0, 479, 0, 250, 60, 240, 110, 280, 150, 300, 190, 350, 230, 380, 260, 479};
    polygon(b, 8, pts, shade(IR_CLIFF, 4));
    int ridge[] = {0, 250, 60, 240, 110, 280, 60, 262, 0, 268};
    polygon(b, 5, ridge, shade(IR_CLIFF, 12));
    int right[] = {639, 479, 639, 310, 600, 300, 560, 330, 520, 390, 500, 479};
    polygon(b, 6, right, shade(IR_CLIFF, 6));
}

} // namespace

// Returns nullptr if the bitmap can't be made, and otherwise a bitmap the caller must destroy. The
// steps run back to front: sky, stars, moon, sea, cliffs, then text.
BITMAP *make_first_intro_picture() {
    BITMAP *b = new_bitmap(640, 480, shade(IR_NIGHT, 0));
    if (!b)
        return nullptr;
    gradient_rows(b, 0, 0, 639, 320, IR_NIGHT, 20);
    // Stars stop at row 300, above the sea, which starts at row 321.
    stars(b, 300, 260, shade(IR_MOON, 10), IC_WHITE, 11);
    moon(b, 470, 120, 40);
    // Starts on row 321, right below the sky gradient's last row, 320.
    sea(b, 321, 470);
    cliffs(b);
    // The ink copy, 2 pixels right and down, is the shadow under the gold text drawn next.
    draw_scaled_text_centre(b, "Long ago, beyond the grey sea...", 322, 442, 2, IC_INK);
    draw_scaled_text_centre(b, "Long ago, beyond the grey sea...", 320, 440, 2, shade(IR_GOLD, 28));
    return b;
}

namespace {

// Lays 48 × 24 blocks in rows. Odd rows start at x = -24, so their joints fall half a block across
// from the rows above and below, and the off-edge part is clipped. Each block's fill step k is
// 8..15, with a light edge at k + 8 and a dark edge at step 2.
void stone_blocks(BITMAP *b) {
    Rng r(21);
    for (int y = 0; y < 480; y += 24)
        for (int x = (y / 24) % 2 ? -24 : 0; x < 640; x += 48) {
            int k = 8 + r.below(8);
            bevel_box(b, x, y, x + 47, y + 23, shade(IR_STONE, k + 8), shade(IR_STONE, 2),
                      shade(IR_STONE, k));
        }
}

// Draws a post from y to y + 40 and a cup plate over y - 4..y + 2. Above them sit four flame
// ellipses, each narrower, shorter, lower and brighter than the last. For k = 0 the centre is y -
// 12 with radii 7 and 12; for k = 3 it is y - 6 with radii 4 and 3.
void torch(BITMAP *b, int x, int y) {
    rectfill(b, x - 3, y, x + 3, y + 40, shade(IR_STONE, 4));
    rectfill(b, x - 8, y - 4, x + 8, y + 2, shade(IR_STONE, 20));
    for (int k = 0; k < 4; k++)
        ellipsefill(b, x, y - 12 + k * 2, 7 - k, 12 - k * 3, shade(IR_FIRE, 12 + k * 6));
}

} // namespace

BITMAP *make_second_intro_picture() {
    BITMAP *b = new_bitmap(640, 480, 0);
    if (!b)
        return nullptr;
    stone_blocks(b);
    // The arched window: colour 0, so the first picture shows through it.
    rectfill(b, 140, 170, 500, 400, 0);
    // The radius-180 disc about (320, 170) spans x 140..500, the width of the rectangle, so it
    // rounds off the top. Its upper part runs past row 0 and is clipped.
    circlefill(b, 320, 170, 180, 0);
    rectfill(b, 130, 400, 510, 412, shade(IR_STONE, 22));
    // Allegro angles use 256 units a circle, so 0..128 is half a circle. Radius 181 puts the arc
    // one pixel outside the cut edge, as the jambs at x 139 and 501 sit just outside 140..500.
    arc(b, 320, 170, itofix(0), itofix(128), 181, shade(IR_STONE, 26));
    vline(b, 139, 170, 400, shade(IR_STONE, 26));
    vline(b, 501, 170, 400, shade(IR_STONE, 26));
    torch(b, 70, 200);
    torch(b, 570, 200);
    draw_scaled_text_centre(b, "...a wanderer came ashore.", 322, 438, 2, IC_INK);
    draw_scaled_text_centre(b, "...a wanderer came ashore.", 320, 436, 2, shade(IR_GOLD, 30));
    return b;
}

namespace {

// A 32-step gradient covers rows 0..330, and stars are kept to the top 120 rows. The two discs at
// (170, 290) make a sun with a 6-pixel glow ring around its brighter core.
void title_sky(BITMAP *b) {
    gradient_rows(b, 0, 0, 639, 330, TR_SKY, 32);
    stars(b, 120, 120, shade(TR_NIGHT, 15), TC_WHITE, 5);
    circlefill(b, 170, 290, 36, shade(TR_FIRE, 26));
    circlefill(b, 170, 290, 30, shade(TR_FIRE, 31));
}

// Each column's height follows a random walk. It starts at height / 2, moves by -2..+2 per column
// and is kept within 4..height. The column is then filled from base - h down to the bottom row.
// With height 70 the walk starts at 35.
void hill_band(BITMAP *b, int base, int height, int colour, uint32_t seed) {
    Rng r(seed);
    int h = height / 2;
    for (int x = 0; x < 640; x++) {
        h += r.below(5) - 2;
        h = h < 4 ? 4 : h > height ? height : h;
        vline(b, x, base - h, 479, colour);
    }
}

// Draws a 120 × 60 wall and three 24-wide towers at x - 10, x + 50 and x + 110 that rise 40 pixels
// above it. Each tower has three 6-pixel merlons spaced 9 pixels apart and one lit window. Two
// more windows sit in the wall.
void castle(BITMAP *b, int x, int y) {
    int c = shade(TR_STONE, 3);
    rectfill(b, x, y, x + 120, y + 60, c);
    for (int t = 0; t < 3; t++) {
        int tx = x - 10 + t * 60;
        rectfill(b, tx, y - 40, tx + 24, y + 60, c);
        for (int m = 0; m < 3; m++)
            rectfill(b, tx + m * 9, y - 48, tx + m * 9 + 5, y - 40, c);
        rectfill(b, tx + 10, y - 26, tx + 13, y - 18, shade(TR_FIRE, 28));
    }
    rectfill(b, x + 30, y + 20, x + 33, y + 27, shade(TR_FIRE, 24));
    rectfill(b, x + 90, y + 24, x + 93, y + 31, shade(TR_FIRE, 24));
}

void forest(BITMAP *b, int base) {
    Rng r(9);
    // Trees are spaced 9..16 pixels apart from x = -10 to 649, so the edges are covered too.
    // Heights are 30..59 and half-widths 10..15.
    for (int x = -10; x < 650; x += 9 + r.below(8)) {
        int h = 30 + r.below(30), w = 10 + r.below(6);
        int pts[6] = {x, base - h, x - w, base, x + w, base};
        polygon(b, 3, pts, shade(TR_FOREST, 4 + r.below(8)));
    }
    // The flat ground below the trees stops at row 459, where the bottom strip of
    // make_title_picture begins.
    rectfill(b, 0, base, 639, 459, shade(TR_FOREST, 2));
}

void banner(BITMAP *b, int x1, int y1, int x2, int y2) {
    rectfill(b, x1, y1, x2, y2, shade(TR_PARCHMENT, 28));
    hline(b, x1, y1, x2, shade(TR_PARCHMENT, 14));
    hline(b, x1, y2, x2, shade(TR_PARCHMENT, 14));
    for (int side = 0; side < 2; side++) {
        int cx = side ? x2 : x1;
        // Each rolled end is 8 pixels wide and 4 pixels taller than half the strip, so it sticks
        // out above and below the strip.
        ellipsefill(b, cx, (y1 + y2) / 2, 8, (y2 - y1) / 2 + 4, shade(TR_PARCHMENT, 18));
        ellipse(b, cx, (y1 + y2) / 2, 8, (y2 - y1) / 2 + 4, shade(TR_PARCHMENT, 6));
    }
}

} // namespace

// Layers are painted back to front. The castle stands on the far hills (base 330), and the near
// band at base 380 then hides its foot. Returns nullptr if the bitmap can't be made.
BITMAP *make_title_picture() {
    BITMAP *b = new_bitmap(640, 480, shade(TR_SKY, 0));
    if (!b)
        return nullptr;
    title_sky(b);
    hill_band(b, 330, 70, shade(TR_HILLS, 14), 3);
    castle(b, 430, 292);
    hill_band(b, 380, 60, shade(TR_HILLS, 6), 4);
    forest(b, 420);
    // The fields are block size 11, the face ramp start, 32 face steps, the outline and the
    // shadow.
    BlockStyle style = {11, TR_LETTERS, 32, TC_INK, shade(TR_NIGHT, 1)};
    // "KORVATH" has 7 letters, so its width is 7·5·11 + 6·2·11 = 517 and x = (640 - 517) / 2 = 61.
    draw_block_text(b, "KORVATH", (640 - block_text_width("KORVATH", 11)) / 2, 42, style);
    banner(b, 120, 150, 520, 196);
    // A background of -1 draws only the letter pixels, so the parchment shows between them.
    textout_centre_ex(b, font, "The Wanderer's Road", 260, 160, shade(TR_PARCHMENT, 4), -1);
    draw_scaled_text_centre(b, "Press ENTER", 322, 432, 2, TC_INK);
    draw_scaled_text_centre(b, "Press ENTER", 320, 430, 2, shade(TR_LETTERS, 30));
    // Covers rows 460..479 with a parchment strip edged by a darker line on its top row.
    rectfill(b, 0, 460, 639, 479, shade(TR_PARCHMENT, 30));
    hline(b, 0, 460, 639, shade(TR_PARCHMENT, 12));
    return b;
}
