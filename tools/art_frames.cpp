// Screen frames in the game palette: the game's HUD and kornet's game-screen frame.
#include "sample_art.h"

#include "art_util.h"
#include "palettes.h"

namespace {

// Fills an area with mortared stone blocks.
void stone_wall(BITMAP *b, int x1, int y1, int x2, int y2, uint32_t seed) {
    Rng r(seed);
    rectfill(b, x1, y1, x2, y2, shade(GR_STONE, 2));
    for (int y = y1; y <= y2; y += 16)
        for (int x = x1 - ((y - y1) / 16 % 2) * 16; x <= x2; x += 32) {
            int k = 6 + r.below(4);
            bevel_box(b, x < x1 ? x1 : x, y, x + 30 > x2 ? x2 : x + 30, y + 14 > y2 ? y2 : y + 14,
                      shade(GR_STONE, k + 4), shade(GR_STONE, 3), shade(GR_STONE, k));
        }
}

// A sunken frame around x1..x2, y1..y2 (the frame lies outside the area).
void sunken_frame(BITMAP *b, int x1, int y1, int x2, int y2, int fill) {
    rect(b, x1 - 4, y1 - 4, x2 + 4, y2 + 4, shade(GR_GOLD, 6));
    rect(b, x1 - 3, y1 - 3, x2 + 3, y2 + 3, shade(GR_GOLD, 12));
    rect(b, x1 - 2, y1 - 2, x2 + 2, y2 + 2, shade(GR_GOLD, 4));
    hline(b, x1 - 1, y1 - 1, x2 + 1, GC_INK);
    vline(b, x1 - 1, y1 - 1, y2 + 1, GC_INK);
    hline(b, x1 - 1, y2 + 1, x2 + 1, shade(GR_STONE, 12));
    vline(b, x2 + 1, y1 - 1, y2 + 1, shade(GR_STONE, 12));
    rectfill(b, x1, y1, x2, y2, fill);
}

void parchment_box(BITMAP *b, int x1, int y1, int x2, int y2) {
    sunken_frame(b, x1, y1, x2, y2, shade(GR_PARCHMENT, 6));
}

void hero_portrait(BITMAP *b, int x, int y) {
    BITMAP *chars = make_character_sheet();
    sunken_frame(b, x, y, x + 63, y + 63, shade(GR_WATER, 3));
    if (chars) {
        masked_stretch_blit(chars, b, 154, 1, 16, 16, x, y, 64, 64);
        destroy_bitmap(chars);
    }
}

} // namespace

BITMAP *make_hud_picture() {
    BITMAP *b = new_bitmap(640, 480, GC_BACKGROUND);
    if (!b)
        return nullptr;
    stone_wall(b, 0, 0, 639, 479, 31);
    sunken_frame(b, 18, 18, 385, 401, GC_BACKGROUND); // the map view
    BlockStyle style = {3, GR_GOLD, 16, GC_INK, shade(GR_STONE, 1)};
    draw_block_text(b, "KORVATH", 404, 24, style);
    sunken_frame(b, 395, 75, 530, 240, GC_PANEL);     // the coordinates panel
    hero_portrait(b, 552, 75);
    textout_centre_ex(b, font, "Tolen", 584, 146, shade(GR_GOLD, 14), -1);
    parchment_box(b, 395, 262, 622, 401);
    const char *help[] = {"Arrow keys: walk", "ESC: leave the game", "", "Water, walls and",
                          "rocks bar the way."};
    for (int i = 0; i < 5; i++)
        textout_ex(b, font, help[i], 403, 272 + i * 12, GC_NAVY, -1);
    parchment_box(b, 18, 420, 622, 461);
    textout_ex(b, font, "Welcome to Korvath, wanderer.", 28, 436, GC_NAVY, -1);
    return b;
}

namespace {

// A strip of the world painted from the tile sheet, for kornet's header.
void world_strip(BITMAP *b, int x, int y, int cols, int rows) {
    BITMAP *tiles = make_tile_sheet();
    if (!tiles)
        return;
    Rng r(3);
    const int kinds[6] = {0, 0, 1, 3, 22, 23}; // grass, lush grass, meadow, trees
    for (int j = 0; j < rows; j++)
        for (int i = 0; i < cols; i++) {
            int n = kinds[r.below(6)] * 8 + r.below(8);
            if (j >= rows - 2)
                n = (j == rows - 2 ? 30 : 11) * 8 + r.below(8); // shore, then deep water
            blit(tiles, b, sheet_x(n, 30), sheet_y(n, 30), x + i * 16, y + j * 16, 16, 16);
        }
    destroy_bitmap(tiles);
}

} // namespace

BITMAP *make_gui_picture() {
    BITMAP *b = new_bitmap(640, 480, GC_BACKGROUND);
    if (!b)
        return nullptr;
    stone_wall(b, 0, 0, 639, 479, 47);
    BlockStyle style = {6, GR_GOLD, 16, GC_INK, shade(GR_STONE, 1)};
    draw_block_text(b, "KORVATH", (640 - block_text_width("KORVATH", 6)) / 2, 14, style);
    sunken_frame(b, 32, 76, 607, 235, GC_BACKGROUND);
    world_strip(b, 32, 76, 36, 10);
    parchment_box(b, 16, 258, 623, 459);                // the chat log, lines up to y 442
    rectfill(b, 16, 444, 623, 459, shade(GR_PARCHMENT, 14)); // the input line at y 445
    hline(b, 16, 443, 623, shade(GR_BROWN, 9));
    textout_ex(b, font, "Chat", 20, 246, shade(GR_GOLD, 14), -1);
    textout_right_ex(b, font, "ENTER: talk   ESC: leave", 623, 468, shade(GR_GOLD, 12), -1);
    return b;
}
