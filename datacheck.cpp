// The datafile check: walks a datafile's unpacked content the way the library's
// loader reads it (all numbers big-endian) and refuses anything the loader would
// read past an object's data or take wrong sizes from. Every object's data is
// read in a chunk of its own, so each object's content is checked against its
// chunk alone. What the loader does not interpret is only sized.
#include "datacheck.h"

#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include "kor.h"
#include "packstream.h"

namespace {

// Nested datafiles deeper than this are refused.
const int MAX_NESTING = 16;

// The old fixed-size fonts hold 95 glyphs.
const int OLD_FONT_GLYPHS = 95;

// Glyph sizes must fit the library's 16-bit signed glyph fields.
const int MAX_GLYPH_SIDE = 32767;

// A stretch of the content that no read may pass. A part split off a span is
// read to its end before the span is read on: the content is read only forward.
struct Span {
    PackStream *in;
    uint64_t left;
};

// Reads n bytes into `to`, or past them when `to` is null.
bool take(Span &s, uint64_t n, unsigned char *to = nullptr) {
    if (n > s.left)
        return false;
    s.left -= n;
    return s.in->read(to, n) == n;
}

bool split(Span &s, uint64_t n, Span &part) {
    if (n > s.left)
        return false;
    s.left -= n;
    part = {s.in, n};
    return true;
}

bool get_u8(Span &s, int &v) {
    unsigned char b[1];
    if (!take(s, 1, b))
        return false;
    v = b[0];
    return true;
}

bool get_u16(Span &s, int &v) {
    unsigned char b[2];
    if (!take(s, 2, b))
        return false;
    v = b[0] << 8 | b[1];
    return true;
}

bool get_s16(Span &s, int &v) {
    if (!get_u16(s, v))
        return false;
    v = (int16_t)v;
    return true;
}

bool get_s32(Span &s, int32_t &v) {
    unsigned char b[4];
    if (!take(s, 4, b))
        return false;
    v = (int32_t)((uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3]);
    return true;
}

bool list_sound(Span &s, int depth);

// Bytes a pixel in each colour depth the loader reads a bitmap in; 0 for any other.
int pixel_bytes(int bits) {
    switch (bits) {
    case 8: return 1;
    case 15: case 16: return 2;
    case 24: case 32: return 3;
    case -32: return 4;
    default: return 0;
    }
}

// Bitmaps and compiled sprites: depth, width, height, then the pixels.
bool bitmap_sound(Span &d) {
    int bits, w, h;
    if (!get_s16(d, bits) || !get_u16(d, w) || !get_u16(d, h))
        return false;
    int bpp = pixel_bytes(bits);
    return bpp && take(d, (uint64_t)w * h * bpp);
}

// The runs of an 8-bit RLE sprite: per row, signed counts (pixels that follow
// when positive, pixels skipped when negative) up to a 0, never past the width.
bool rle_runs_sound(Span &runs, int w, int h) {
    for (int y = 0; y < h; y++) {
        int x = 0, c;
        for (;;) {
            if (!get_u8(runs, c))
                return false;
            if ((c = (signed char)c) == 0)
                break;
            x += abs(c);
            if (x > w || (c > 0 && !take(runs, c)))
                return false;
        }
    }
    return true;
}

// RLE sprites: depth, width, height, data size, runs. The loader rewrites the
// runs of the other depths value by value, so only 8-bit sprites are taken.
bool rle_sprite_sound(Span &d) {
    int bits, w, h;
    int32_t size;
    Span runs;
    if (!get_s16(d, bits) || !get_u16(d, w) || !get_u16(d, h) || !get_s32(d, size))
        return false;
    return bits == 8 && size >= 0 && split(d, size, runs) && rle_runs_sound(runs, w, h) && take(runs, runs.left);
}

// One glyph of a font range: width, height, then its rows (a bit a pixel in a
// mono range, a byte a pixel otherwise).
bool glyph_sound(Span &d, bool mono) {
    int w, h;
    if (!get_u16(d, w) || !get_u16(d, h) || w > MAX_GLYPH_SIDE || h > MAX_GLYPH_SIDE)
        return false;
    return take(d, mono ? (uint64_t)(w + 7) / 8 * h : (uint64_t)w * h);
}

// A character range: the mono flag (1, or 8 for 8-bit glyphs), the first and
// last character, and a glyph for each; the range holds at least one character.
// The library mishandles a font that mixes the two kinds of glyphs, so every
// range must have the flag `flag` (the first range's when it is 0).
bool font_range_sound(Span &d, int &flag) {
    int own;
    int32_t first, last;
    if (!get_u8(d, own) || !get_s32(d, first) || !get_s32(d, last))
        return false;
    if (!flag)
        flag = own;
    if ((own != 1 && own != 8) || own != flag || first < 0 || last < first || last == INT32_MAX)
        return false;
    int64_t count = (int64_t)last - first + 1;
    if ((uint64_t)count > d.left / 4)  // a glyph is at least its two sizes
        return false;
    for (int64_t i = 0; i < count; i++)
        if (!glyph_sound(d, flag == 1))
            return false;
    return true;
}

// Fonts: the format word, then 95 glyphs 8 pixels wide of 8 or 16 rows (the old
// fixed fonts), 95 glyphs of 8-bit pixels with their sizes (-1, the old
// proportional fonts), or a count of character ranges (0).
bool font_sound(Span &d) {
    int kind, ranges;
    if (!get_s16(d, kind))
        return false;
    if (kind == 8 || kind == 16)
        return take(d, (uint64_t)OLD_FONT_GLYPHS * kind);
    if (kind == -1) {
        for (int i = 0; i < OLD_FONT_GLYPHS; i++)
            if (!glyph_sound(d, false))
                return false;
        return true;
    }
    if (kind != 0 || !get_u16(d, ranges) || ranges == 0)
        return false;
    int flag = 0;
    for (int i = 0; i < ranges; i++)
        if (!font_range_sound(d, flag))
            return false;
    return true;
}

// Samples: bits (negative for stereo; 8 or 16), frequency, length in sample
// frames, then the frames.
bool sample_sound(Span &d) {
    int bits, freq;
    int32_t length;
    if (!get_s16(d, bits) || !get_u16(d, freq) || !get_s32(d, length))
        return false;
    int depth = abs(bits), channels = bits < 0 ? 2 : 1;
    if ((depth != 8 && depth != 16) || length < 0)
        return false;
    return take(d, (uint64_t)length * channels * (depth / 8));
}

// MIDI songs: beat divisions, then 32 tracks, each a length and its bytes.
bool midi_sound(Span &d) {
    if (!take(d, 2))
        return false;
    for (int t = 0; t < MIDI_TRACKS; t++) {
        int32_t length;
        if (!get_s32(d, length) || length < 0 || !take(d, length))
            return false;
    }
    return true;
}

bool content_sound(int32_t type, Span &d, int depth) {
    switch (type) {
    case DAT_FILE:
        return depth < MAX_NESTING && list_sound(d, depth + 1);
    case DAT_BITMAP: case DAT_C_SPRITE: case DAT_XC_SPRITE:
        return bitmap_sound(d);
    case DAT_RLE_SPRITE:
        return rle_sprite_sound(d);
    case DAT_FONT:
        return font_sound(d);
    case DAT_SAMPLE:
        return sample_sound(d);
    case DAT_MIDI:
        return midi_sound(d);
    case DAT_PALETTE:
        return d.left >= PAL_SIZE * 4;
    case DAT_END:  // would end the loaded list early
        return false;
    default:  // copied as raw bytes
        return true;
    }
}

// A property after its "prop" marker: its id, size and text. The library ends
// an object's property list at the end marker's id, so a property of that id
// would hide the ones after it and never be released.
bool property_sound(Span &s) {
    int32_t id, size;
    return get_s32(s, id) && id != DAT_END && get_s32(s, size) && size >= 0 && take(s, size);
}

// An object after its type: stored size, data size, data. The loader reads the
// data size; a negative one marks data compressed on its own, which is refused.
bool object_sound(Span &s, int32_t type, int depth) {
    int32_t stored, size;
    Span data;
    if (!get_s32(s, stored) || !get_s32(s, size) || size < 0 || stored != size || !split(s, size, data))
        return false;
    return content_sound(type, data, depth) && take(data, data.left);
}

// A datafile's object count and its objects, each after its properties.
bool list_sound(Span &s, int depth) {
    int32_t count, type;
    if (!get_s32(s, count) || count < 0)
        return false;
    for (int32_t c = 0; c < count;) {
        if (!get_s32(s, type))
            return false;
        if (type == DAT_PROPERTY) {
            if (!property_sound(s))
                return false;
        } else {
            if (!object_sound(s, type, depth))
                return false;
            c++;
        }
    }
    return true;
}

}  // namespace

int datafile_sound(const char *filename) {
    // A packed stream takes at most 9 bytes for 8 it unpacks to: no more of the file can count.
    const long most_read = 4 + DATAFILE_MAX_BYTES + DATAFILE_MAX_BYTES / 8 + 2;
    std::vector<unsigned char> file;
    if (pack_read_all(filename, file, most_read, F_READ) != 0)
        return -1;
    PackStream content(file, DATAFILE_MAX_BYTES);
    Span s = {&content, UINT64_MAX};
    int32_t magic;
    return get_s32(s, magic) && magic == DAT_MAGIC && list_sound(s, 0) ? 0 : -1;
}
