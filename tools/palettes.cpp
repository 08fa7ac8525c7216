// The game, title and intro palettes, built from fixed entries and colour ramps.
#include "palettes.h"

namespace {

struct Rgb {
    int r, g, b; // 0..255
};

// Allegro palette components run 0..63, so the shift maps 0..255 onto that range: 252 and 255 both
// become 63, and 16 becomes 4.
void set_entry(PALETTE pal, int index, Rgb c) {
    pal[index].r = c.r >> 2;
    pal[index].g = c.g >> 2;
    pal[index].b = c.b >> 2;
    pal[index].filler = 0;
}

// Fills `count` entries from `start` with an even blend from `from` to `to`.
void ramp(PALETTE pal, int start, int count, Rgb from, Rgb to) {
    for (int i = 0; i < count; i++) {
        // For a count of 1, d is set to 1 to avoid dividing by zero, so the single entry is
        // `from`. Example: 5 entries from 60 to 150 use d = 4, giving 60, 82, 105, 127 and 150,
        // because integer division drops the fraction.
        int d = count > 1 ? count - 1 : 1;
        Rgb c = {from.r + (to.r - from.r) * i / d, from.g + (to.g - from.g) * i / d,
                 from.b + (to.b - from.b) * i / d};
        set_entry(pal, start + i, c);
    }
}

void clear_palette(PALETTE pal) {
    for (int i = 0; i < PAL_SIZE; i++)
        set_entry(pal, i, Rgb{0, 0, 0});
}

} // namespace

void make_game_palette(PALETTE pal) {
    // Clearing first leaves every entry that is not set below black.
    clear_palette(pal);
    set_entry(pal, GC_BACKGROUND, {16, 16, 24});
    set_entry(pal, GC_INK, {8, 8, 8});
    set_entry(pal, GC_WHITE, {252, 252, 252});
    set_entry(pal, GC_PANEL, {24, 28, 52});
    set_entry(pal, GC_PANEL_YELLOW, {200, 200, 100});
    set_entry(pal, GC_PANEL_CYAN, {100, 200, 200});
    set_entry(pal, GC_ALERT, {255, 35, 70});
    set_entry(pal, GC_CARET, {130, 130, 70});
    set_entry(pal, GC_RED, {255, 0, 0});
    set_entry(pal, GC_NAVY, {35, 35, 70});
    // Entries 11..15 fill the gap between GC_NAVY (10) and GR_GREY (16) with an unnamed ramp.
    ramp(pal, 11, 5, {60, 60, 90}, {150, 150, 190});
    ramp(pal, GR_GREY, 16, {24, 24, 24}, {236, 236, 236});
    ramp(pal, GR_GREEN, 16, {20, 60, 12}, {170, 230, 90});
    ramp(pal, GR_FOREST, 16, {8, 32, 16}, {90, 160, 70});
    ramp(pal, GR_SAND, 16, {120, 96, 48}, {252, 236, 170});
    ramp(pal, GR_BROWN, 16, {40, 24, 12}, {200, 150, 96});
    ramp(pal, GR_WATER, 16, {24, 72, 140}, {170, 220, 252});
    ramp(pal, GR_DEEP, 16, {4, 12, 48}, {40, 90, 170});
    ramp(pal, GR_RED, 16, {60, 4, 4}, {255, 140, 120});
    ramp(pal, GR_GOLD, 16, {100, 60, 0}, {255, 248, 150});
    ramp(pal, GR_PURPLE, 16, {40, 12, 60}, {210, 160, 250});
    ramp(pal, GR_PINK, 16, {110, 30, 70}, {255, 200, 230});
    ramp(pal, GR_STONE, 16, {36, 40, 52}, {200, 206, 220});
    ramp(pal, GR_SKIN, 16, {90, 50, 30}, {255, 220, 180});
    ramp(pal, GR_EARTH, 16, {36, 20, 8}, {150, 110, 60});
    // GR_PARCHMENT covers 240..255, which includes GC_LIGHT (243). GC_LIGHT is set after the ramp
    // so that it overwrites step 3 of the parchment ramp.
    ramp(pal, GR_PARCHMENT, 16, {216, 204, 168}, {252, 250, 240});
    set_entry(pal, GC_LIGHT, {232, 226, 196});
}

void make_title_palette(PALETTE pal) {
    clear_palette(pal);
    set_entry(pal, TC_TEXT, {40, 40, 70});
    set_entry(pal, TC_VERSION, {35, 35, 70});
    set_entry(pal, TC_INK, {8, 8, 12});
    set_entry(pal, TC_WHITE, {252, 252, 252});
    // The eleven entries 5..15 lie between TC_WHITE (4) and TR_SKY (16).
    ramp(pal, 5, 11, {70, 20, 20}, {250, 120, 60});
    // The 32-step sky ramp is built as two 16-entry halves with a jump in colour between them, so
    // it is not one even blend.
    ramp(pal, TR_SKY, 16, {12, 16, 60}, {110, 70, 140});
    ramp(pal, TR_SKY + 16, 16, {130, 76, 140}, {252, 190, 110});
    ramp(pal, TR_HILLS, 32, {20, 16, 44}, {110, 100, 150});
    ramp(pal, TR_LETTERS, 32, {90, 40, 0}, {255, 250, 170});
    ramp(pal, TR_PARCHMENT, 32, {150, 120, 70}, {252, 244, 214});
    ramp(pal, TR_STONE, 32, {28, 28, 36}, {190, 190, 200});
    ramp(pal, TR_FOREST, 32, {6, 24, 14}, {80, 140, 60});
    ramp(pal, TR_FIRE, 32, {110, 10, 0}, {255, 240, 120});
    // TR_NIGHT's 16 entries end at 255, the last palette entry.
    ramp(pal, TR_NIGHT, 16, {0, 0, 16}, {60, 60, 110});
}

void make_intro_palette(PALETTE pal) {
    clear_palette(pal);
    set_entry(pal, IC_INK, {6, 6, 10});
    set_entry(pal, IC_WHITE, {252, 252, 252});
    // The intro ramps fill 16..239, leaving 3..15 and 240..255 black.
    ramp(pal, IR_NIGHT, 32, {0, 2, 16}, {60, 70, 140});
    ramp(pal, IR_MOON, 32, {90, 90, 80}, {255, 255, 230});
    ramp(pal, IR_SEA, 32, {0, 10, 30}, {70, 120, 170});
    ramp(pal, IR_STONE, 32, {20, 18, 22}, {170, 160, 150});
    ramp(pal, IR_GOLD, 32, {80, 40, 0}, {255, 240, 150});
    ramp(pal, IR_CLIFF, 32, {10, 8, 16}, {90, 80, 110});
    ramp(pal, IR_FIRE, 32, {80, 10, 0}, {255, 230, 110});
}
