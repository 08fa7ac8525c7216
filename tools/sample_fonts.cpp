// Fonts: each glyph of the built-in font is rendered into a bitmap and packed into mono rows.
#include "sample_fonts.h"

#include "art_util.h"

namespace {

MonoGlyph pack_glyph(BITMAP *cell, int w, int h) {
    MonoGlyph g{w, h, Bytes()};
    // Each row is rounded up to whole bytes, with the leftmost pixel in the high bit. Example: a
    // bold scale-1 glyph is 9 wide, so the stride is 2 and pixel x = 8 sets 0x80 of the row's
    // second byte.
    int stride = (w + 7) / 8;
    g.bits.assign((size_t)stride * h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (getpixel(cell, x, y))
                g.bits[(size_t)y * stride + x / 8] |= (uint8_t)(0x80 >> (x % 8));
    return g;
}

MonoGlyph make_glyph(int ch, int scale, bool bold) {
    char text[2] = {(char)ch, 0};
    // The bold glyph needs one extra column for the copy drawn one pixel to the right.
    int w = 8 * scale + (bold ? 1 : 0), h = 8 * scale;
    BITMAP *cell = new_bitmap(w, h, 0);
    draw_scaled_text(cell, text, 0, 0, scale, 1);
    if (bold)
        draw_scaled_text(cell, text, 1, 0, scale, 1);
    MonoGlyph g = pack_glyph(cell, w, h);
    destroy_bitmap(cell);
    return g;
}

} // namespace

MonoFont font_from_builtin(int scale, bool bold) {
    // Glyphs are pushed in order from character 32, which gives 95 glyphs for 32..126.
    MonoFont f{32, {}};
    for (int ch = 32; ch <= 126; ch++)
        f.glyphs.push_back(make_glyph(ch, scale, bold));
    return f;
}
