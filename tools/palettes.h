// The three palettes of the sample data and the named colours the art draws with.
#ifndef TOOLS_PALETTES_H
#define TOOLS_PALETTES_H

#include <allegro.h>

// Game palette (tiles.dat object 0): fixed entries the programs rely on.
enum GameColour {
    GC_MASK = 0,         // transparent in every sheet and sprite
    GC_BACKGROUND = 1,   // editors' background
    GC_INK = 2,          // near black, outlines and sheet separators
    GC_WHITE = 3,
    GC_PANEL = 4,        // the coordinates panel
    GC_PANEL_YELLOW = 5, // makecol(200, 200, 100)
    GC_PANEL_CYAN = 6,   // makecol(100, 200, 200)
    GC_ALERT = 7,        // makecol(255, 35, 70)
    GC_CARET = 8,        // makecol(130, 130, 70)
    GC_RED = 9,          // makecol(255, 0, 0)
    GC_NAVY = 10,        // makecol(35, 35, 70)
    GC_LIGHT = 243       // every editor text and the editor palette's ground
};

// Sixteen-step ramps of the game palette, dark (0) to light (15).
enum GameRamp {
    GR_GREY = 16, GR_GREEN = 32, GR_FOREST = 48, GR_SAND = 64, GR_BROWN = 80,
    GR_WATER = 96, GR_DEEP = 112, GR_RED = 128, GR_GOLD = 144, GR_PURPLE = 160,
    GR_PINK = 176, GR_STONE = 192, GR_SKIN = 208, GR_EARTH = 224, GR_PARCHMENT = 240
};

// Ramps of the title palette (images.dat object 1), 32 steps each.
enum TitleRamp {
    TR_SKY = 16, TR_HILLS = 48, TR_LETTERS = 80, TR_PARCHMENT = 112, TR_STONE = 144,
    TR_FOREST = 176, TR_FIRE = 208, TR_NIGHT = 240
};
enum TitleColour { TC_TEXT = 1, TC_VERSION = 2, TC_INK = 3, TC_WHITE = 4 };

// Ramps of the intro palette (images.dat object 0), 32 steps each.
enum IntroRamp {
    IR_NIGHT = 16, IR_MOON = 48, IR_SEA = 80, IR_STONE = 112, IR_GOLD = 144,
    IR_CLIFF = 176, IR_FIRE = 208
};
enum IntroColour { IC_INK = 1, IC_WHITE = 2 };

// Colour k of the ramp starting at `ramp`.
inline int shade(int ramp, int k) { return ramp + k; }

void make_game_palette(PALETTE pal);
void make_title_palette(PALETTE pal);
void make_intro_palette(PALETTE pal);

#endif
