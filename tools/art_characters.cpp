// The character sheet: people on line 0 (cell 0 empty, the hero in column 9),
// monsters on line 1; 16 cells a row on a 17-pixel pitch, colour 0 around them.
#include "sample_art.h"

#include "art_util.h"
#include "palettes.h"

namespace {

// Each letter is looked up in the colour map that draw_person passes, and '.' is in no map. Rows
// 10 and 14 both use 'b', so the first pass paints the boots in the belt colour and a second pass
// over row 14 alone repaints them.
const char *const person_rows[16] = {
    "................", "......oooo......", ".....ohhhho.....", ".....ohssho.....",
    ".....oesseo.....", ".....osssso.....", "......oooo......", "....otttttto....",
    "...ottTttTtto...", "...osttttttso...", "...osttbbttso...", "....ottttTto....",
    "....olloollo....", ".....ll..ll.....", "....obbo.obbo...", "................",
};

// Drawn from y + 10, these rows lie over person rows 10 to 15. On rows 12 to 14 their runs span
// columns 3 to 12, wider than the legs and boots under them, so the legs value of 0 in robed
// entries is painted over.
const char *const robe_rows[6] = {
    "....otttttto....", "....otttTtto....", "...otttTtttto...",
    "...ottTttTtto...", "...oooooooooo...", "................",
};

// Colours of one person: hair, skin, tunic ramp, legs, belt, boots; robed or not.
struct Look {
    // tunic is a ramp handed to shade (step 9 for 't', 5 for 'T'); the other five are finished
    // colours used as they stand.
    int hair, skin, tunic, legs, belt, boots;
    bool robe;
};

// The order matters: body first, then the boots over the belt-coloured row 14, then the robe over
// legs and boots. Swapping the last two would leave boots showing below a robe.
void draw_person(BITMAP *b, int x, int y, const Look &l) {
    draw_pattern(b, x, y, person_rows, 16,
                 {{'o', GC_INK}, {'h', l.hair}, {'s', l.skin}, {'e', GC_INK},
                  {'t', shade(l.tunic, 9)}, {'T', shade(l.tunic, 5)}, {'l', l.legs},
                  {'b', l.belt}});
    draw_pattern(b, x, y + 14, person_rows + 14, 1, {{'o', GC_INK}, {'b', l.boots}});
    if (l.robe)
        draw_pattern(b, x, y + 10, robe_rows, 6,
                     {{'o', GC_INK}, {'t', shade(l.tunic, 9)}, {'T', shade(l.tunic, 5)}});
}

// The hero: blue tunic, red cape edges and a sword in the right hand.
void draw_hero(BITMAP *b, int x, int y) {
    Look hero = {shade(GR_BROWN, 5), shade(GR_SKIN, 12), GR_WATER, shade(GR_BROWN, 3),
                 shade(GR_GOLD, 12), shade(GR_BROWN, 2), false};
    draw_person(b, x, y, hero);
    // Cape edges run down columns 2 and 13 from row 8 to 12. Then comes the sword: the blade in
    // column 14 from row 2 to 9, a guard across row 9 and one grip pixel at row 10.
    vline(b, x + 2, y + 8, y + 12, shade(GR_RED, 8));
    vline(b, x + 13, y + 8, y + 12, shade(GR_RED, 8));
    vline(b, x + 14, y + 2, y + 9, shade(GR_GREY, 14));
    hline(b, x + 13, y + 9, x + 15, shade(GR_GOLD, 10));
    putpixel(b, x + 14, y + 10, shade(GR_BROWN, 6));
}

const Look people[15] = {
    {shade(GR_BROWN, 3), shade(GR_SKIN, 11), GR_BROWN, shade(GR_EARTH, 5), shade(GR_EARTH, 2), GC_INK, false},
    {shade(GR_GOLD, 12), shade(GR_SKIN, 12), GR_GREEN, shade(GR_BROWN, 6), shade(GR_BROWN, 3), shade(GR_BROWN, 2), false},
    {shade(GR_GREY, 10), shade(GR_SKIN, 10), GR_GREY, shade(GR_GREY, 5), shade(GR_RED, 6), GC_INK, false},
    {shade(GR_GREY, 3), shade(GR_SKIN, 9), GR_PURPLE, shade(GR_PURPLE, 3), shade(GR_GOLD, 11), GC_INK, false},
    {shade(GR_GREY, 13), shade(GR_SKIN, 12), GR_DEEP, 0, shade(GR_GOLD, 12), GC_INK, true},
    {shade(GR_GOLD, 9), shade(GR_SKIN, 13), GR_PARCHMENT, 0, shade(GR_GOLD, 10), GC_INK, true},
    {GC_INK, shade(GR_SKIN, 8), GR_PURPLE, 0, shade(GR_GREEN, 10), GC_INK, true},
    {shade(GR_RED, 9), shade(GR_SKIN, 13), GR_PINK, shade(GR_BROWN, 7), shade(GR_BROWN, 4), shade(GR_BROWN, 3), false},
    {0, 0, 0, 0, 0, 0, false}, // the hero's place
    {shade(GR_BROWN, 6), shade(GR_SKIN, 10), GR_FOREST, shade(GR_BROWN, 4), shade(GR_BROWN, 2), shade(GR_BROWN, 2), false},
    {shade(GR_GOLD, 13), shade(GR_SKIN, 13), GR_RED, shade(GR_RED, 3), shade(GR_GOLD, 13), GC_INK, false},
    {GC_INK, shade(GR_SKIN, 7), GR_EARTH, shade(GR_GREY, 4), shade(GR_GREY, 8), GC_INK, false},
    {shade(GR_RED, 7), shade(GR_SKIN, 12), GR_PINK, shade(GR_PURPLE, 6), shade(GR_GOLD, 12), shade(GR_BROWN, 2), false},
    {GC_WHITE, shade(GR_SKIN, 9), GR_BROWN, 0, shade(GR_GREY, 10), GC_INK, true},
    {GC_INK, shade(GR_SKIN, 8), GR_STONE, shade(GR_STONE, 2), shade(GR_STONE, 6), GC_INK, false},
};

void slime(BITMAP *b, int x, int y) {
    ellipsefill(b, x + 8, y + 11, 6, 4, shade(GR_GREEN, 9));
    ellipsefill(b, x + 8, y + 9, 4, 4, shade(GR_GREEN, 9));
    putpixel(b, x + 6, y + 9, GC_INK);
    putpixel(b, x + 10, y + 9, GC_INK);
    putpixel(b, x + 6, y + 7, GC_WHITE);
}

void bat(BITMAP *b, int x, int y) {
    int left[6] = {x + 7, y + 7, x + 1, y + 4, x + 3, y + 10};
    int right[6] = {x + 9, y + 7, x + 15, y + 4, x + 13, y + 10};
    polygon(b, 3, left, shade(GR_PURPLE, 3));
    polygon(b, 3, right, shade(GR_PURPLE, 3));
    circlefill(b, x + 8, y + 8, 2, shade(GR_PURPLE, 5));
    putpixel(b, x + 7, y + 7, shade(GR_RED, 12));
    putpixel(b, x + 9, y + 7, shade(GR_RED, 12));
}

void skeleton(BITMAP *b, int x, int y) {
    // Reuses the person pattern in white with a grey tunic ramp and belt, then adds a dark bar
    // across row 8 from column 5 to 10.
    Look bones = {GC_WHITE, GC_WHITE, GR_GREY, GC_WHITE, shade(GR_GREY, 8), GC_WHITE, false};
    draw_person(b, x, y, bones);
    putpixel(b, x + 6, y + 4, GC_INK);
    putpixel(b, x + 9, y + 4, GC_INK);
    hline(b, x + 5, y + 8, x + 10, GC_INK);
}

void spider(BITMAP *b, int x, int y) {
    for (int k = 0; k < 4; k++) {
        // Four legs a side all start at (8, 9) and end at the cell's side edges on rows 4, 7, 10
        // and 13. The body circles are drawn afterwards and hide the legs' inner ends.
        line(b, x + 8, y + 9, x + 1, y + 4 + k * 3, GC_INK);
        line(b, x + 8, y + 9, x + 15, y + 4 + k * 3, GC_INK);
    }
    circlefill(b, x + 8, y + 10, 4, shade(GR_GREY, 3));
    circlefill(b, x + 8, y + 6, 2, shade(GR_GREY, 4));
    putpixel(b, x + 7, y + 6, shade(GR_RED, 12));
    putpixel(b, x + 9, y + 6, shade(GR_RED, 12));
}

void rat(BITMAP *b, int x, int y) {
    ellipsefill(b, x + 8, y + 10, 5, 3, shade(GR_GREY, 7));
    circlefill(b, x + 3, y + 9, 2, shade(GR_GREY, 8));
    putpixel(b, x + 2, y + 8, GC_INK);
    line(b, x + 13, y + 10, x + 15, y + 6, shade(GR_PINK, 10));
}

void draw_monsters(BITMAP *sheet) {
    void (*monsters[5])(BITMAP *, int, int) = {slime, bat, skeleton, spider, rat};
    for (int k = 0; k < 5; k++) {
        int x = 1 + (k + 1) * 17, y = 18;
        // Clipping to the cell stops any overshoot from reaching a neighbouring cell or the
        // gutter.
        set_clip_rect(sheet, x, y, x + 15, y + 15);
        monsters[k](sheet, x, y);
    }
}

} // namespace

BITMAP *make_character_sheet() {
    // 16 cells of 17 pixels plus one closing gutter column give 273 × 35. GC_MASK is passed for
    // pixels that nothing draws, such as the gutters and empty cell 0.
    BITMAP *sheet = new_bitmap(16 * 17 + 1, 2 * 17 + 1, GC_MASK);
    if (!sheet)
        return nullptr;
    for (int c = 1; c < 16; c++) {
        // Column c starts at c * 17 + 1, so the hero's column 9 starts at x 154. hero_portrait
        // blits it from (154, 1).
        int x = c * 17 + 1, y = 1;
        set_clip_rect(sheet, x, y, x + 15, y + 15);
        if (c == 9)
            draw_hero(sheet, x, y);
        else
            draw_person(sheet, x, y, people[c - 1]);
    }
    draw_monsters(sheet);
    // Restores the full-sheet clip; otherwise the caller's later drawing would be clipped to the
    // last monster cell.
    set_clip_rect(sheet, 0, 0, sheet->w - 1, sheet->h - 1);
    return sheet;
}
