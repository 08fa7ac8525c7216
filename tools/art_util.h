// Small drawing helpers shared by the art of the sample data.
#ifndef TOOLS_ART_UTIL_H
#define TOOLS_ART_UTIL_H

#include <allegro.h>
#include <initializer_list>
#include <stdint.h>

// Deterministic pseudo-random numbers, so every run makes the same files.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed * 2654435761u + 0x9e3779b9u) {}
    uint32_t next();
    int below(int n); // 0 .. n-1
    bool chance(int percent);
};

// A character of a pixel pattern and the colour it stands for.
struct Ink {
    char c;
    int colour;
};

// An 8-bit memory bitmap cleared to `colour`.
BITMAP *new_bitmap(int w, int h, int colour);

// Draws a pixel pattern: one string a row, each character looked up in `inks`;
// characters not in `inks` (such as '.') leave the pixel as it is.
void draw_pattern(BITMAP *bmp, int x, int y, const char *const *rows, int nrows,
                  std::initializer_list<Ink> inks);

// Text of Allegro's built-in font, each pixel drawn as a scale × scale block.
void draw_scaled_text(BITMAP *bmp, const char *text, int x, int y, int scale, int colour);
// The same, centred on x.
void draw_scaled_text_centre(BITMAP *bmp, const char *text, int cx, int y, int scale, int colour);

// Big block letters (5 × 7 grid) of the title: a face colour ramp `face`
// (rising to light at the top), an outline colour and a drop shadow.
struct BlockStyle {
    int block;    // pixels a grid square
    int face;     // first colour of the face ramp
    int steps;    // colours of the face ramp
    int outline;
    int shadow;
};
int block_text_width(const char *text, int block);
void draw_block_text(BITMAP *bmp, const char *text, int x, int y, const BlockStyle &style);

// A raised box: light top-left edge, dark bottom-right edge, filled inside.
void bevel_box(BITMAP *bmp, int x1, int y1, int x2, int y2, int light, int dark, int fill);

// Vertical gradient of colours ramp .. ramp + steps - 1 over y1..y2, dithered.
void gradient_rows(BITMAP *bmp, int x1, int y1, int x2, int y2, int ramp, int steps);

// Draws one 16 × 16 picture at (x, y), with its own random numbers.
typedef void (*PictureDraw)(BITMAP *b, int x, int y, Rng &r);

// Draws picture n of a sheet of `per_row` pictures a row, clipped to its cell.
void draw_sheet_picture(BITMAP *sheet, int n, int per_row, PictureDraw draw, uint32_t seed);

// Sheet position of picture n on a grid of `per_row` pictures, 17-pixel pitch, first at (1, 1).
inline int sheet_x(int n, int per_row) { return (n % per_row) * 17 + 1; }
inline int sheet_y(int n, int per_row) { return (n / per_row) * 17 + 1; }

#endif
