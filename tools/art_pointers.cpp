// The pointer sheet: four mouse pointers side by side in its top row.
#include "sample_art.h"

#include "art_util.h"
#include "palettes.h"

namespace {

// Pointer 1, 14 × 11 at x 0: the editor's arrow, hot spot at its tip (0, 0).
const char *const arrow_rows[11] = {
    "oo............", "owoo..........", "owwwoo........", "owwwwwoo......",
    "owwwwwwwoo....", "owwwwwwwwwoo..", "owwwwwoooooo..", "owwoowwo......",
    "owo..owwo.....", "oo....owwo....", "......ooo.....",
};

// Pointer 2, 12 × 11 at x 15: a small golden arrow.
const char *const small_arrow_rows[11] = {
    "oo..........", "ogoo........", "ogggoo......", "oggggoo.....",
    "ogggggoo....", "oggggggoo...", "oggggooo....", "oggoogo.....",
    "ogo..ogo....", "oo....ogo...", "......oo....",
};

// Pointer 4, 12 × 12 at x 42: the game's pointer, a silver blade with a gold hilt.
const char *const blade_rows[12] = {
    "ooo.........", "owwo........", "owswo.......", ".owswo......",
    "..owswo.....", "...owswo.o..", "....owswoo..", ".....owsgo..",
    "......oggo..", ".....ogoobo.", "......o..obo", "..........oo",
};

void crosshair(BITMAP *b, int x, int y) {
    circle(b, x + 6, y + 6, 5, GC_INK);
    circle(b, x + 6, y + 6, 4, GC_WHITE);
    for (int k = 0; k < 13; k++) {
        if (k >= 5 && k <= 7)
            continue;
        putpixel(b, x + k, y + 6, GC_ALERT);
        putpixel(b, x + 6, y + k, GC_ALERT);
    }
    putpixel(b, x + 6, y + 6, GC_WHITE);
}

} // namespace

BITMAP *make_pointer_sheet() {
    BITMAP *sheet = new_bitmap(56, 14, GC_MASK);
    if (!sheet)
        return nullptr;
    draw_pattern(sheet, 0, 0, arrow_rows, 11, {{'o', GC_INK}, {'w', GC_WHITE}});
    draw_pattern(sheet, 15, 0, small_arrow_rows, 11, {{'o', GC_INK}, {'g', shade(GR_GOLD, 13)}});
    crosshair(sheet, 28, 0);
    draw_pattern(sheet, 42, 0, blade_rows, 12,
                 {{'o', GC_INK}, {'w', GC_WHITE}, {'s', shade(GR_GREY, 10)},
                  {'g', shade(GR_GOLD, 12)}, {'b', shade(GR_BROWN, 7)}});
    return sheet;
}
