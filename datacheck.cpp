// The datafile check: walks a datafile's unpacked content the way the library's
// loader reads it (big-endian numbers, but for the little-endian pixels and runs
// of deeper RLE sprites) and refuses anything the loader would read past an
// object's data, take wrong sizes from or write past what it allocates, and any
// MIDI song the library's player would read past (midicheck.h). Every
// object's data is read in a chunk of its own, unpacked on its own when it is
// compressed on its own, so each object's content is checked against its chunk
// alone. What the loader does not interpret is only sized.
#include "datacheck.h"

#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "kor.h"
#include "midicheck.h"
#include "packstream.h"

namespace {

// Nested datafiles deeper than this are refused.
const int MAX_NESTING = 16;

// The loader reads the old fonts as 224 glyphs (the proportional ones up to the
// end of their chunk).
const int OLD_FONT_GLYPHS = 224;

// The sizes of a mono glyph must fit the library's 16-bit signed glyph fields.
const int MAX_GLYPH_SIDE = 32767;

// A stretch of the content that no read may pass. A part split off a span is
// read to its end before the span is read on: the content is read only forward.
// `packed`: an object's data compressed on its own, whose end the library does
// not always see as the end of a file.
struct Span {
    PackStream *in;
    uint64_t left;
    bool packed = false;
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

// A little-endian signed count of `bytes` (2 or 4) bytes.
bool get_le_count(Span &s, int bytes, int32_t &v) {
    unsigned char b[4];
    if (!take(s, bytes, b))
        return false;
    v = bytes == 2 ? (int16_t)(b[0] | b[1] << 8) : get_le32(b);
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

// The runs of an RLE sprite deeper than 8 bits: per row, little-endian signed
// counts (pixels that follow when not negative, pixels skipped when negative)
// up to the end marker, never past the width. Counts and end markers take 2
// bytes at 15 and 16 bits, 4 deeper, and so does every count, pixel and end
// marker where the loader writes it: into a buffer of the announced size, which
// must be what they fill. A 15-bit run as long as the 15-bit end marker's value
// would be taken for the end of its row when drawn.
bool deep_rle_runs_sound(Span &d, int bits, int w, int h, int32_t size) {
    bool narrow = bits == 15 || bits == 16;
    int unit_bytes = narrow ? 2 : 4;
    uint32_t mask = narrow ? 0xffffu : 0xffffffffu, end = narrow ? MASK_COLOR_16 : MASK_COLOR_32;
    uint64_t units = 0;
    for (int y = 0; y < h; y++) {
        int64_t x = 0;
        int32_t c;
        for (;;) {
            if (!get_le_count(d, unit_bytes, c))
                return false;
            units++;
            if (((uint32_t)c & mask) == end)
                break;
            x += c < 0 ? -(int64_t)c : c;
            if (x > w || (bits == 15 && c == MASK_COLOR_15))
                return false;
            if (c > 0 && !take(d, (uint64_t)c * pixel_bytes(bits)))
                return false;
            units += c > 0 ? c : 0;
        }
    }
    return units * unit_bytes == (uint64_t)size;
}

// RLE sprites: depth, width, height, data size, runs. 8-bit runs are copied as
// they stand; the runs of the other depths are rewritten value by value.
bool rle_sprite_sound(Span &d) {
    int bits, w, h;
    int32_t size;
    Span runs;
    if (!get_s16(d, bits) || !get_u16(d, w) || !get_u16(d, h) || !get_s32(d, size) || size < 0)
        return false;
    if (bits == 8)
        return split(d, size, runs) && rle_runs_sound(runs, w, h) && take(runs, runs.left);
    return pixel_bytes(bits) && deep_rle_runs_sound(d, bits, w, h, size);
}

// One glyph of a font range: width, height, then its rows (a bit a pixel in a
// mono range, `pixel_bytes` a pixel otherwise, 0 meaning mono).
bool glyph_sound(Span &d, int pixel_bytes) {
    int w, h;
    if (!get_u16(d, w) || !get_u16(d, h))
        return false;
    if (pixel_bytes)
        return take(d, (uint64_t)w * h * pixel_bytes);
    return w <= MAX_GLYPH_SIDE && h <= MAX_GLYPH_SIDE && take(d, (uint64_t)(w + 7) / 8 * h);
}

// Bytes a pixel of a font range's glyphs by the range's flag: 0 for a mono
// range (1 or 255), -1 for a flag the loader cannot read glyphs of. A colour
// range's flag is its depth, read as a bitmap's (0 the older flag of 8 bits).
int glyph_pixel_bytes(int flag) {
    if (flag == 1 || flag == 255)
        return 0;
    int bytes = pixel_bytes(flag == 0 ? 8 : flag);
    return bytes ? bytes : -1;
}

// A character range: its flag, the first and last character, and a glyph for
// each. A range whose last character comes just before its first holds none:
// the library's tool writes one for a picture it finds no glyphs in, with any
// flag, and the library loads it as a range of the flag's kind (mono for 1 and
// 255, colour otherwise) without reading a glyph. The library mishandles a font
// that mixes mono and colour ranges, so every range must be of the kind of the
// first (`mono`: -1 before the first range).
bool font_range_sound(Span &d, int &mono) {
    int flag;
    int32_t first, last;
    if (!get_u8(d, flag) || !get_s32(d, first) || !get_s32(d, last))
        return false;
    int pixel_bytes = glyph_pixel_bytes(flag);
    bool range_mono = flag == 1 || flag == 255;
    if (mono < 0)
        mono = range_mono;
    if (mono != range_mono || first < 0 || (int64_t)last < (int64_t)first - 1 || last == INT32_MAX)
        return false;
    int64_t count = (int64_t)last - first + 1;
    if (count > 0 && pixel_bytes < 0)
        return false;
    if ((uint64_t)count > d.left / 4)  // a glyph is at least its two sizes
        return false;
    for (int64_t i = 0; i < count; i++)
        if (!glyph_sound(d, pixel_bytes))
            return false;
    return true;
}

// The old proportional fonts: glyphs of 8-bit pixels with their sizes, read
// until the end of the chunk, 224 at most. The end of a chunk compressed on its
// own may pass unseen, so such a chunk must hold all 224.
bool old_proportional_font_sound(Span &d) {
    for (int i = 0; i < OLD_FONT_GLYPHS && (d.packed || d.left > 0); i++)
        if (!glyph_sound(d, 1))
            return false;
    return true;
}

// Fonts: the format word, then 224 glyphs 8 pixels wide of that many rows (the
// old fixed fonts), the glyphs of an old proportional font (negative), or a
// count of character ranges (0).
bool font_sound(Span &d) {
    int kind, ranges;
    if (!get_s16(d, kind))
        return false;
    if (kind > 0)
        return take(d, (uint64_t)OLD_FONT_GLYPHS * kind);
    if (kind < 0)
        return old_proportional_font_sound(d);
    if (!get_u16(d, ranges) || ranges == 0)
        return false;
    int mono = -1;
    for (int i = 0; i < ranges; i++)
        if (!font_range_sound(d, mono))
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

// Reads n bytes into `out`, in steps, so that a length the content does not
// hold is never allocated.
bool take_bytes(Span &s, uint64_t n, std::vector<unsigned char> &out) {
    const uint64_t STEP = 1 << 16;
    out.clear();
    while (out.size() < n) {
        size_t have = out.size(), more = (size_t)std::min(STEP, n - have);
        out.resize(have + more);
        if (!take(s, more, out.data() + have))
            return false;
    }
    return true;
}

// MIDI songs: beat divisions (not 0: the player divides by them), then 32
// tracks, each a length and its bytes; the loader keeps no track of length 0,
// and the player plays every other one. A song in which no time passes is
// taken here: it harms only where it is played looped (data_load).
bool midi_sound(Span &d) {
    int divisions;
    if (!get_u16(d, divisions) || divisions == 0)
        return false;
    std::vector<unsigned char> track;
    bool timed = false;  // asked only of a song that is played looped
    for (int t = 0; t < MIDI_TRACKS; t++) {
        int32_t length;
        if (!get_s32(d, length) || length < 0)
            return false;
        if (length > 0 && (!take_bytes(d, length, track) || !midi_track_sound(track.data(), track.size(), timed)))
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

// The data of an object compressed on its own: `stored` packed bytes, which
// must unpack to exactly `size` bytes.
bool packed_data_sound(Span &s, int32_t type, int32_t stored, int64_t size, int depth) {
    Span raw;
    if (stored < 0 || !split(s, stored, raw))
        return false;
    PackStream unpacked(*raw.in, raw.left);
    Span data = {&unpacked, (uint64_t)size, true};
    return content_sound(type, data, depth) && take(data, data.left) && unpacked.packed_left() == 0;
}

// An object after its type: stored size, data size, data. A negative data size
// is the size of data compressed on its own; otherwise the two sizes are one.
bool object_sound(Span &s, int32_t type, int depth) {
    int32_t stored, size;
    Span data;
    if (!get_s32(s, stored) || !get_s32(s, size) || size == INT32_MIN)
        return false;
    if (size < 0)
        return packed_data_sound(s, type, stored, -(int64_t)size, depth);
    if (stored != size || !split(s, size, data))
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

int datafile_sound(const char *filename, FileCause *why) {
    // A packed stream takes at most 9 bytes for 8 it unpacks to: no more of the file can count.
    const long most_read = 4 + DATAFILE_MAX_BYTES + DATAFILE_MAX_BYTES / 8 + 2;
    std::vector<unsigned char> file;
    if (pack_read_all(filename, file, most_read, F_READ, why) != 0)
        return -1;
    PackStream content(file, DATAFILE_MAX_BYTES);
    bool no_magic = content.refused() && file.size() >= 4;
    Span s = {&content, UINT64_MAX};
    int32_t magic;
    if (get_s32(s, magic) && magic == DAT_MAGIC && list_sound(s, 0))
        return 0;
    note_cause(why, no_magic ? CAUSE_PROTECTED : content.bound_reached() ? CAUSE_TOO_LARGE : CAUSE_DAMAGED);
    return -1;
}
