// Drawing helpers: random numbers, pixel patterns, scaled and block text, boxes, gradients.
#include "art_util.h"

#include <string.h>

// A xorshift step with shifts 13, 17 and 5. A state of zero would stay zero.
uint32_t Rng::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

int Rng::below(int n) {
    // For n of 0 or less it returns 0 without a draw, so the state does not move.
    return n > 0 ? (int)(next() % (uint32_t)n) : 0;
}

bool Rng::chance(int percent) {
    // A percent of 0 is never true, and 100 or more is always true.
    return below(100) < percent;
}

BITMAP *new_bitmap(int w, int h, int colour) {
    // Returns nullptr if Allegro can't make the bitmap. Otherwise the caller owns it and destroys
    // it.
    BITMAP *bmp = create_bitmap_ex(8, w, h);
    if (bmp)
        clear_to_color(bmp, colour);
    return bmp;
}

void draw_pattern(BITMAP *bmp, int x, int y, const char *const *rows, int nrows,
                  std::initializer_list<Ink> inks) {
    for (int j = 0; j < nrows; j++) {
        // Rows are zero-ended and may differ in length. The first matching ink wins.
        for (int i = 0; rows[j][i]; i++) {
            for (const Ink &ink : inks) {
                if (ink.c == rows[j][i]) {
                    putpixel(bmp, x + i, y + j, ink.colour);
                    break;
                }
            }
        }
    }
}

// Renders the text in colour 1 on colour 0 into a bitmap of its exact size. Each set pixel then
// becomes a scale × scale block in `bmp`. If the bitmap can't be made, nothing is drawn.
void draw_scaled_text(BITMAP *bmp, const char *text, int x, int y, int scale, int colour) {
    int w = text_length(font, text), h = text_height(font);
    BITMAP *tmp = new_bitmap(w, h, 0);
    if (!tmp)
        return;
    textout_ex(tmp, font, text, 0, 0, 1, -1);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            if (getpixel(tmp, i, j))
                rectfill(bmp, x + i * scale, y + j * scale, x + i * scale + scale - 1,
                         y + j * scale + scale - 1, colour);
    destroy_bitmap(tmp);
}

void draw_scaled_text_centre(BITMAP *bmp, const char *text, int cx, int y, int scale, int colour) {
    // The scaled width is text_length × scale, so x moves left by half of it. A text 88 pixels
    // long at scale 2 starts at cx - 88.
    draw_scaled_text(bmp, text, cx - text_length(font, text) * scale / 2, y, scale, colour);
}

namespace {

// Seven rows of five characters, where '#' marks a filled grid square.
struct BlockGlyph {
    char c;
    const char *rows[7];
};

// Only the letters of the title are here. Any other character finds no glyph and leaves a blank
// letter space.
const BlockGlyph block_glyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
};

const BlockGlyph *find_block_glyph(char c) {
    for (const BlockGlyph &g : block_glyphs)
        if (g.c == c)
            return &g;
    return nullptr;
}

bool glyph_on(const BlockGlyph *g, int col, int row) {
    // A null glyph or a square off the 5 × 7 grid counts as empty, so edge squares get outlined.
    return g && col >= 0 && col < 5 && row >= 0 && row < 7 && g->rows[row][col] == '#';
}

void draw_block_glyph(BITMAP *bmp, const BlockGlyph *g, int x, int y, const BlockStyle &s) {
    int b = s.block, height = 7 * b;
    for (int row = 0; row < 7; row++) {
        for (int col = 0; col < 5; col++) {
            if (!glyph_on(g, col, row))
                continue;
            int x1 = x + col * b, y1 = y + row * b;
            // The shadow lies b/4 down and right, which only reaches squares drawn later in
            // row-major order, and later letters. Faces drawn afterwards cover it, so it shows
            // only beside empty squares.
            rectfill(bmp, x1 + b / 4, y1 + b / 4, x1 + b - 1 + b / 4, y1 + b - 1 + b / 4, s.shadow);
            for (int j = 0; j < b; j++) {
                // The ramp spans the whole letter height, from steps - 1 on the top row to near 0
                // at the bottom. With b = 11 and steps 32, pixel row 0 gets 31 and row 76 gets 31
                // - 76·31/77 = 1.
                int k = (s.steps - 1) - (row * b + j) * (s.steps - 1) / height;
                hline(bmp, x1, y1 + j, x1 + b - 1, s.face + k);
            }
            // Edges are outlined only where the neighbouring square is empty, so the joins inside
            // a stroke stay plain.
            if (!glyph_on(g, col, row - 1))
                hline(bmp, x1, y1, x1 + b - 1, s.outline);
            if (!glyph_on(g, col, row + 1))
                hline(bmp, x1, y1 + b - 1, x1 + b - 1, s.outline);
            if (!glyph_on(g, col - 1, row))
                vline(bmp, x1, y1, y1 + b - 1, s.outline);
            if (!glyph_on(g, col + 1, row))
                vline(bmp, x1 + b - 1, y1, y1 + b - 1, s.outline);
        }
    }
}

} // namespace

int block_text_width(const char *text, int block) {
    int n = (int)strlen(text);
    // Each letter is 5 blocks wide with a 2-block gap between letters, which matches the 7-block
    // step in draw_block_text.
    return n > 0 ? n * 5 * block + (n - 1) * 2 * block : 0;
}

void draw_block_text(BITMAP *bmp, const char *text, int x, int y, const BlockStyle &style) {
    for (int i = 0; text[i]; i++)
        draw_block_glyph(bmp, find_block_glyph(text[i]), x + i * 7 * style.block, y, style);
}

void bevel_box(BITMAP *bmp, int x1, int y1, int x2, int y2, int light, int dark, int fill) {
    rectfill(bmp, x1, y1, x2, y2, fill);
    // The dark edges are drawn last, so the top-right and bottom-left corner pixels end up dark.
    hline(bmp, x1, y1, x2, light);
    vline(bmp, x1, y1, y2, light);
    hline(bmp, x1, y2, x2, dark);
    vline(bmp, x2, y1, y2, dark);
}

void draw_sheet_picture(BITMAP *sheet, int n, int per_row, PictureDraw draw, uint32_t seed) {
    int x = sheet_x(n, per_row), y = sheet_y(n, per_row);
    Rng r(seed);
    // Clipping keeps each picture inside its 16 × 16 cell, leaving the ink lines between cells.
    // Resetting the clip afterwards leaves the whole sheet drawable for the next call.
    set_clip_rect(sheet, x, y, x + 15, y + 15);
    draw(sheet, x, y, r);
    set_clip_rect(sheet, 0, 0, sheet->w - 1, sheet->h - 1);
}

void gradient_rows(BITMAP *bmp, int x1, int y1, int x2, int y2, int ramp, int steps) {
    int span = y2 - y1 + 1;
    for (int y = y1; y <= y2; y++) {
        // Keeps pos in quarter steps. The low two bits decide how many of every 4 pixels, picked
        // by (x + y) & 3, move up one colour. With 20 steps over 321 rows, y = 10 gives pos 2, so
        // k = 0 and half the pixels use colour 1.
        int pos = (y - y1) * steps * 4 / span; // quarter steps for dithering
        for (int x = x1; x <= x2; x++) {
            int k = pos / 4 + (((x + y) & 3) < (pos & 3) ? 1 : 0);
            // The clamp keeps a rounded-up pixel on the last row within the ramp.
            putpixel(bmp, x, y, ramp + (k < steps ? k : steps - 1));
        }
    }
}
