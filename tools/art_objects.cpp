// The object sheet: one 16 × 16 picture for each object number, on colour 0.
#include "sample_art.h"

#include "art_util.h"
#include "item_tables.h"
#include "palettes.h"

namespace {

const int INK = GC_INK;

// The four coins overlap in draw order, so each later coin sits on top. Each gets a fill, a darker
// rim and a bright pixel up and to the left of its centre.
void coins(BITMAP *b, int x, int y, Rng &) {
    const int at[4][2] = {{5, 11}, {10, 11}, {7, 8}, {8, 12}};
    for (const auto &p : at) {
        ellipsefill(b, x + p[0], y + p[1], 3, 2, shade(GR_GOLD, 11));
        ellipse(b, x + p[0], y + p[1], 3, 2, shade(GR_GOLD, 3));
        putpixel(b, x + p[0] - 1, y + p[1] - 1, shade(GR_GOLD, 15));
    }
}

// A blade from the hilt at the lower left towards the upper right.
void blade(BITMAP *b, int x, int y, int length) {
    // The edge runs from (5, 10) to (tip, 15 − tip), and a darker line one row lower gives the
    // blade its width. Sword's length 10 puts the tip at (14, 1); dagger's 5 puts it at (9, 6).
    // Guard, grip and pommel are the same for both.
    int tip = 4 + length;
    line(b, x + 5, y + 10, x + tip, y + 15 - tip, shade(GR_GREY, 13));
    line(b, x + 6, y + 10, x + tip, y + 16 - tip, shade(GR_GREY, 7));
    line(b, x + 3, y + 8, x + 7, y + 12, shade(GR_GOLD, 9)); // guard
    line(b, x + 1, y + 14, x + 4, y + 11, shade(GR_BROWN, 6)); // grip
    putpixel(b, x + 1, y + 14, shade(GR_GOLD, 12));
}
void sword(BITMAP *b, int x, int y, Rng &) { blade(b, x, y, 10); }
void dagger(BITMAP *b, int x, int y, Rng &) { blade(b, x, y, 5); }

void shield(BITMAP *b, int x, int y, Rng &) {
    // A grey rim of radius 7 is drawn first, then wood of radius 6 inside it, a plank line and a
    // boss. The ink circle comes last, so it lies over the rim's edge.
    circlefill(b, x + 8, y + 8, 7, shade(GR_GREY, 7));
    circlefill(b, x + 8, y + 8, 6, shade(GR_BROWN, 8));
    line(b, x + 8, y + 2, x + 8, y + 14, shade(GR_BROWN, 5));
    circlefill(b, x + 8, y + 8, 2, shade(GR_GREY, 12));
    circle(b, x + 8, y + 8, 7, INK);
}

void potion(BITMAP *b, int x, int y, int ramp) {
    // The cork is drawn over rows 1 and 2 after the neck, so it hides the neck's top row. The
    // outline follows the body so that it frames it, and ramp colours only the liquid.
    rectfill(b, x + 7, y + 2, x + 9, y + 5, shade(GR_WATER, 13));
    rectfill(b, x + 7, y + 1, x + 9, y + 2, shade(GR_BROWN, 6));
    circlefill(b, x + 8, y + 10, 5, shade(ramp, 7));
    circlefill(b, x + 7, y + 9, 2, shade(ramp, 12));
    circle(b, x + 8, y + 10, 5, INK);
}
void red_potion(BITMAP *b, int x, int y, Rng &) { potion(b, x, y, GR_RED); }
void blue_potion(BITMAP *b, int x, int y, Rng &) { potion(b, x, y, GR_WATER); }
void green_potion(BITMAP *b, int x, int y, Rng &) { potion(b, x, y, GR_GREEN); }

void key(BITMAP *b, int x, int y, Rng &) {
    // Two circles form the key's bow, and the shaft runs along row 8 from x 7 to 14. Two teeth
    // hang below it at columns 12 and 14.
    circle(b, x + 4, y + 8, 3, shade(GR_GOLD, 10));
    circle(b, x + 4, y + 8, 2, shade(GR_GOLD, 7));
    hline(b, x + 7, y + 8, x + 14, shade(GR_GOLD, 10));
    vline(b, x + 12, y + 9, y + 11, shade(GR_GOLD, 8));
    vline(b, x + 14, y + 9, y + 10, shade(GR_GOLD, 8));
}

void scroll(BITMAP *b, int x, int y, Rng &) {
    // The paper goes first, then writing lines on rows 6, 8 and 10. The rolled ends follow over
    // rows 3–4 and 12–13, then a seal on the lower roll.
    rectfill(b, x + 3, y + 4, x + 12, y + 12, shade(GR_PARCHMENT, 2));
    for (int j = 6; j < 11; j += 2)
        hline(b, x + 5, y + j, x + 10, shade(GR_BROWN, 6));
    rectfill(b, x + 2, y + 3, x + 13, y + 4, shade(GR_SAND, 8));
    rectfill(b, x + 2, y + 12, x + 13, y + 13, shade(GR_SAND, 8));
    circlefill(b, x + 8, y + 12, 1, shade(GR_RED, 7));
}

void chest(BITMAP *b, int x, int y, Rng &) {
    rectfill(b, x + 1, y + 5, x + 14, y + 14, shade(GR_BROWN, 7));
    // The lid covers rows 3 to 7 and overlaps the body's top rows, so its lighter brown wins
    // there. The bands and lock go on after the outline.
    rectfill(b, x + 1, y + 3, x + 14, y + 7, shade(GR_BROWN, 9));
    rect(b, x + 1, y + 3, x + 14, y + 14, INK);
    hline(b, x + 1, y + 7, x + 14, shade(GR_GREY, 9));
    vline(b, x + 4, y + 3, y + 14, shade(GR_GREY, 9));
    vline(b, x + 11, y + 3, y + 14, shade(GR_GREY, 9));
    rectfill(b, x + 7, y + 7, x + 8, y + 9, shade(GR_GOLD, 12));
}

void bow(BITMAP *b, int x, int y, Rng &) {
    // Allegro angles use 256 steps to a full turn, so −64 to 64 is a half turn through 0 on the
    // right. The limbs therefore bow to the right of the string, which runs down column 4.
    arc(b, x + 4, y + 8, -itofix(64), itofix(64), 9, shade(GR_BROWN, 8));
    arc(b, x + 4, y + 8, -itofix(64), itofix(64), 8, shade(GR_BROWN, 5));
    vline(b, x + 4, y + 2, y + 14, GC_WHITE);
}

void arrows(BITMAP *b, int x, int y, Rng &) {
    for (int k = 0; k < 3; k++) {
        // There are three arrows, each shifted 3 pixels right. The head is a grey pixel just above
        // the shaft's top, and the fletching is two red pixels at its foot.
        int o = k * 3;
        line(b, x + 2 + o, y + 14, x + 8 + o, y + 2, shade(GR_BROWN, 9));
        putpixel(b, x + 8 + o, y + 1, shade(GR_GREY, 12));
        putpixel(b, x + 2 + o, y + 14, shade(GR_RED, 10));
        putpixel(b, x + 1 + o, y + 13, shade(GR_RED, 10));
    }
}

void axe(BITMAP *b, int x, int y, Rng &) {
    line(b, x + 3, y + 14, x + 11, y + 2, shade(GR_BROWN, 7));
    line(b, x + 4, y + 14, x + 12, y + 2, shade(GR_BROWN, 4));
    int head[8] = {x + 9, y + 2, x + 14, y + 3, x + 14, y + 9, x + 11, y + 6};
    polygon(b, 4, head, shade(GR_GREY, 10));
    line(b, x + 14, y + 3, x + 14, y + 9, GC_WHITE);
}

void helmet(BITMAP *b, int x, int y, Rng &) {
    arc(b, x + 8, y + 10, itofix(0), itofix(128), 6, INK);
    circlefill(b, x + 8, y + 10, 6, shade(GR_GREY, 9));
    // Colour 0 erases rows 10 to 14 of the filled circle, leaving only its top as a dome. The brim
    // is then drawn over rows 10–11.
    rectfill(b, x + 1, y + 10, x + 15, y + 14, 0);
    rectfill(b, x + 2, y + 10, x + 14, y + 11, shade(GR_GREY, 6));
    vline(b, x + 8, y + 4, y + 12, shade(GR_GREY, 13));
}

void ring(BITMAP *b, int x, int y, Rng &) {
    ellipse(b, x + 8, y + 10, 4, 3, shade(GR_GOLD, 11));
    ellipse(b, x + 8, y + 10, 3, 2, shade(GR_GOLD, 6));
    circlefill(b, x + 8, y + 6, 2, shade(GR_WATER, 13));
}

void gem(BITMAP *b, int x, int y, int ramp) {
    int outline[12] = {x + 4, y + 5, x + 7, y + 2, x + 9, y + 2, x + 12, y + 5, x + 8, y + 13, x + 8, y + 13};
    // The polygon takes five points, the pentagon (4, 5), (7, 2), (9, 2), (12, 5), (8, 13). A
    // lighter triangular facet and a white glint sit on its left side.
    polygon(b, 5, outline, shade(ramp, 7));
    int facet[6] = {x + 5, y + 5, x + 8, y + 3, x + 8, y + 11};
    polygon(b, 3, facet, shade(ramp, 12));
    putpixel(b, x + 7, y + 4, GC_WHITE);
}
void ruby(BITMAP *b, int x, int y, Rng &) { gem(b, x, y, GR_RED); }
void emerald(BITMAP *b, int x, int y, Rng &) { gem(b, x, y, GR_GREEN); }
void sapphire(BITMAP *b, int x, int y, Rng &) { gem(b, x, y, GR_WATER); }

void bread(BITMAP *b, int x, int y, Rng &) {
    ellipsefill(b, x + 8, y + 10, 6, 4, shade(GR_BROWN, 9));
    ellipsefill(b, x + 8, y + 9, 5, 2, shade(GR_SAND, 9));
    for (int i = 5; i < 12; i += 3)
        line(b, x + i, y + 8, x + i + 1, y + 11, shade(GR_BROWN, 5));
}

void apple(BITMAP *b, int x, int y, Rng &) {
    circlefill(b, x + 8, y + 10, 5, shade(GR_RED, 8));
    circlefill(b, x + 6, y + 8, 1, shade(GR_RED, 14));
    vline(b, x + 8, y + 3, y + 5, shade(GR_BROWN, 4));
    hline(b, x + 9, y + 4, x + 11, shade(GR_GREEN, 9));
}

void book(BITMAP *b, int x, int y, Rng &) {
    // The front cover is drawn last, over x 3 to 11. The pages then show only as a strip in column
    // 12 on rows 3 to 13, and the back cover only along row 14.
    rectfill(b, x + 3, y + 2, x + 12, y + 14, shade(GR_PURPLE, 6));
    rectfill(b, x + 5, y + 3, x + 12, y + 13, shade(GR_PARCHMENT, 3));
    rectfill(b, x + 3, y + 2, x + 11, y + 13, shade(GR_PURPLE, 7));
    vline(b, x + 4, y + 2, y + 13, shade(GR_PURPLE, 3));
    rect(b, x + 6, y + 5, x + 9, y + 7, shade(GR_GOLD, 12));
}

void torch(BITMAP *b, int x, int y, Rng &) {
    line(b, x + 5, y + 14, x + 9, y + 6, shade(GR_BROWN, 6));
    circlefill(b, x + 10, y + 4, 3, shade(GR_RED, 10));
    circlefill(b, x + 10, y + 4, 1, shade(GR_GOLD, 15));
    // This spark pixel lies on the cell's top row, above the flame circle, which reaches up to row
    // 1.
    putpixel(b, x + 11, y + 0, shade(GR_GOLD, 11));
}

void staff(BITMAP *b, int x, int y, Rng &) {
    line(b, x + 3, y + 15, x + 11, y + 3, shade(GR_BROWN, 8));
    line(b, x + 4, y + 15, x + 12, y + 3, shade(GR_BROWN, 4));
    circlefill(b, x + 12, y + 3, 2, shade(GR_PURPLE, 12));
    putpixel(b, x + 11, y + 2, GC_WHITE);
}

void boots(BITMAP *b, int x, int y, Rng &) {
    // o takes only 0 and 7, giving two boots side by side. The legs are at x 1–4 and 8–11, the
    // feet reach x 7 and 14, and an ink sole runs along row 14.
    for (int o = 0; o < 8; o += 7) {
        rectfill(b, x + 1 + o, y + 4, x + 4 + o, y + 13, shade(GR_BROWN, 6));
        rectfill(b, x + 1 + o, y + 11, x + 7 + o, y + 13, shade(GR_BROWN, 6));
        hline(b, x + 1 + o, y + 14, x + 7 + o, INK);
        hline(b, x + 1 + o, y + 5, x + 4 + o, shade(GR_BROWN, 9));
    }
}

void bone(BITMAP *b, int x, int y, Rng &) {
    line(b, x + 4, y + 11, x + 11, y + 4, GC_WHITE);
    line(b, x + 4, y + 12, x + 12, y + 4, shade(GR_GREY, 11));
    circlefill(b, x + 3, y + 12, 2, GC_WHITE);
    circlefill(b, x + 12, y + 3, 2, GC_WHITE);
}

void skull(BITMAP *b, int x, int y, Rng &) {
    circlefill(b, x + 8, y + 7, 5, shade(GR_GREY, 13));
    rectfill(b, x + 6, y + 11, x + 10, y + 14, shade(GR_GREY, 12));
    circlefill(b, x + 6, y + 7, 1, INK);
    circlefill(b, x + 10, y + 7, 1, INK);
    vline(b, x + 7, y + 12, y + 14, INK);
    vline(b, x + 9, y + 12, y + 14, INK);
}

void fish(BITMAP *b, int x, int y, Rng &) {
    ellipsefill(b, x + 7, y + 8, 5, 3, shade(GR_WATER, 10));
    int tail[6] = {x + 11, y + 8, x + 15, y + 5, x + 15, y + 11};
    polygon(b, 3, tail, shade(GR_WATER, 7));
    putpixel(b, x + 4, y + 7, INK);
    hline(b, x + 4, y + 9, x + 9, shade(GR_WATER, 14));
}

void cheese(BITMAP *b, int x, int y, Rng &) {
    int wedge[6] = {x + 2, y + 12, x + 14, y + 12, x + 14, y + 4};
    polygon(b, 3, wedge, shade(GR_GOLD, 12));
    rectfill(b, x + 2, y + 12, x + 14, y + 13, shade(GR_GOLD, 8));
    circlefill(b, x + 10, y + 10, 1, shade(GR_GOLD, 7));
    putpixel(b, x + 13, y + 8, shade(GR_GOLD, 7));
}

void barrel(BITMAP *b, int x, int y, Rng &) {
    // The hoops span x 2 to 14, the barrel's full width. The ink outline is drawn last so it
    // frames the staves at columns 4, 7 and 10 and both hoops.
    ellipsefill(b, x + 8, y + 8, 6, 7, shade(GR_BROWN, 7));
    for (int i = 4; i < 13; i += 3)
        vline(b, x + i, y + 2, y + 14, shade(GR_BROWN, 4));
    hline(b, x + 2, y + 4, x + 14, shade(GR_GREY, 7));
    hline(b, x + 2, y + 12, x + 14, shade(GR_GREY, 7));
    ellipse(b, x + 8, y + 8, 6, 7, INK);
}

void crate(BITMAP *b, int x, int y, Rng &) {
    rectfill(b, x + 2, y + 2, x + 13, y + 13, shade(GR_BROWN, 10));
    rect(b, x + 2, y + 2, x + 13, y + 13, shade(GR_BROWN, 4));
    rect(b, x + 3, y + 3, x + 12, y + 12, shade(GR_BROWN, 6));
    line(b, x + 3, y + 3, x + 12, y + 12, shade(GR_BROWN, 6));
}

void bag(BITMAP *b, int x, int y, Rng &) {
    circlefill(b, x + 8, y + 10, 5, shade(GR_BROWN, 9));
    int neck[6] = {x + 6, y + 5, x + 10, y + 5, x + 8, y + 7};
    polygon(b, 3, neck, shade(GR_BROWN, 9));
    hline(b, x + 6, y + 5, x + 10, shade(GR_GOLD, 10));
    circle(b, x + 8, y + 10, 5, INK);
}

void amulet(BITMAP *b, int x, int y, Rng &) {
    // From 128 to 0 the arc runs anticlockwise through 192, the bottom, so it draws the lower half
    // of a circle about (8, 5). That chain dips to row 10, and the pendant drawn after it covers
    // the lowest part.
    arc(b, x + 8, y + 5, itofix(128), itofix(0), 5, shade(GR_GREY, 12));
    circlefill(b, x + 8, y + 11, 3, shade(GR_GREY, 13));
    circlefill(b, x + 8, y + 11, 1, shade(GR_PURPLE, 10));
    circle(b, x + 8, y + 11, 3, INK);
}

// An entry's position is its object number and also the seed it is passed. Sword and dagger share
// blade, and the potions and gems share their helpers.
const PictureDraw object_draws[OBJECT_COUNT] = {
    coins, sword, shield, red_potion, blue_potion, green_potion, key, scroll, chest, bow,
    arrows, axe, helmet, ring, ruby, emerald, sapphire, bread, apple, book, torch, staff,
    dagger, boots, bone, skull, fish, cheese, barrel, crate, bag, amulet,
};

} // namespace

BITMAP *make_object_sheet() {
    // Rounds up to whole rows of 30: 32 objects give (32 + 29) / 30 = 2 rows, 35 pixels high.
    int rows = (OBJECT_COUNT + 29) / 30;
    BITMAP *sheet = new_bitmap(30 * 17 + 1, rows * 17 + 1, GC_MASK);
    if (!sheet)
        return nullptr;
    for (int n = 0; n < OBJECT_COUNT; n++)
        draw_sheet_picture(sheet, n, 30, object_draws[n], n);
    return sheet;
}
