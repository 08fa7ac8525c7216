// Writes a glyph sheet for the library's datafile tool (dat -t FONT): the 95
// glyphs from ' ' to '~' of the library's own 8 x 8 font, each in a box framed
// in colour 255 on an 8-bit picture, its pixels in several colours (one colour
// a row), so that the tool makes a colour font of them. Drawn with a colour,
// such a font puts the same pixels on the screen as the library's font.
//
//   glyph_sheet OUT.bmp
#include <allegro.h>
#include <errno.h>
#include <stdio.h>

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: glyph_sheet OUT.bmp\n");
        return 2;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    const int glyphs = 95, side = 8, frame = 255;
    BITMAP *sheet = create_bitmap_ex(8, 1 + glyphs * (side + 1), side + 2);
    clear_to_color(sheet, frame);
    for (int g = 0; g < glyphs; g++) {
        int x0 = 1 + g * (side + 1);
        char text[2] = {(char)(' ' + g), 0};
        rectfill(sheet, x0, 1, x0 + side - 1, side, 0);
        textout_ex(sheet, font, text, x0, 1, 1, -1);
        for (int y = 0; y < side; y++)
            for (int x = 0; x < side; x++)
                if (getpixel(sheet, x0 + x, 1 + y))
                    putpixel(sheet, x0 + x, 1 + y, 1 + y % 6);
    }
    if (save_bitmap(argv[1], sheet, default_palette) != 0) {
        fprintf(stderr, "glyph_sheet: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
END_OF_MAIN()
