// Datafiles for the datafile check's unit tests and fuzz seeds: objects of every
// kind the library's loader reads, built byte by byte in its layout
// (big-endian), and the content the check reads of a file.
#ifndef DATAFILE_FIXTURE_H
#define DATAFILE_FIXTURE_H

#include <allegro.h>

#include <stdlib.h>
#include <unistd.h>

#include <initializer_list>
#include <vector>

#include "datacheck.h"
#include "datafile_writer.h"
#include "kor.h"
#include "packstream.h"

inline Bytes signed_bytes(std::initializer_list<int> values) {
    Bytes b;
    for (int v : values)
        put_u8(b, v);
    return b;
}

// Bitmaps and compiled sprites: depth, width, height, then `pixel_bytes` bytes.
inline Bytes bitmap_bytes(int bits, int w, int h, size_t pixel_bytes) {
    Bytes b;
    put_be16(b, bits);
    put_be16(b, w);
    put_be16(b, h);
    b.resize(b.size() + pixel_bytes, 1);
    return b;
}

// RLE sprites: depth, width, height, the size of the runs, the runs.
inline Bytes rle_bytes(int bits, int w, int h, const Bytes &runs) {
    Bytes b;
    put_be16(b, bits);
    put_be16(b, w);
    put_be16(b, h);
    put_be32(b, (int32_t)runs.size());
    put_bytes(b, runs);
    return b;
}

// RLE sprites deeper than 8 bits: per row, its counts (each positive one
// followed by that many pixels), then the end marker, all little-endian; the
// announced size is what the loader writes of them, plus `size_off`.
inline Bytes deep_rle_bytes(int bits, int w, const std::vector<std::vector<int32_t>> &rows, int size_off = 0) {
    bool narrow = bits == 15 || bits == 16;
    int count_bytes = narrow ? 2 : 4, pixel_bytes = narrow ? 2 : bits == -32 ? 4 : 3;
    Bytes runs;
    auto put_count = [&](uint32_t v) {
        for (int i = 0; i < count_bytes; i++)
            put_u8(runs, (int)(v >> (8 * i) & 0xff));
    };
    int64_t units = 0;
    for (const auto &row : rows) {
        for (int32_t c : row) {
            put_count((uint32_t)c);
            runs.resize(runs.size() + (c > 0 ? (size_t)c * pixel_bytes : 0), 0x35);
            units += 1 + (c > 0 ? c : 0);
        }
        put_count(narrow ? MASK_COLOR_16 : MASK_COLOR_32);
        units++;
    }
    Bytes b;
    put_be16(b, bits);
    put_be16(b, w);
    put_be16(b, (int)rows.size());
    put_be32(b, (int32_t)(units * (narrow ? 2 : 4) + size_off));
    put_bytes(b, runs);
    return b;
}

// Samples: bits (negative for stereo), frequency, length, then `data_bytes` bytes.
inline Bytes sample_bytes(int bits, int32_t length, size_t data_bytes) {
    Bytes b;
    put_be16(b, bits);
    put_be16(b, 11025);
    put_be32(b, length);
    b.resize(b.size() + data_bytes, 0x80);
    return b;
}

// A font character range `first`..`last` of w x h glyphs: mono (flag 1 or 255)
// or colour (the flag is the depth, 0 the older flag of 8 bits).
inline Bytes font_range(int flag, int32_t first, int32_t last, int w, int h) {
    int pixel_bytes = flag == 0 || flag == 8 ? 1 : flag == 15 || flag == 16 ? 2 : 3;
    Bytes b;
    put_u8(b, flag);
    put_be32(b, first);
    put_be32(b, last);
    for (int64_t c = first; c <= last; c++) {
        put_be16(b, w);
        put_be16(b, h);
        b.resize(b.size() + (flag == 1 || flag == 255 ? (w + 7) / 8 * h : w * h * pixel_bytes), 1);
    }
    return b;
}

// A font of character ranges.
inline Bytes font_bytes(const std::vector<Bytes> &ranges) {
    Bytes b;
    put_be16(b, 0);
    put_be16(b, (int)ranges.size());
    for (const Bytes &r : ranges)
        put_bytes(b, r);
    return b;
}

// The old fonts, as the loader reads them from a datafile object: 224 glyphs
// (`glyphs`), fixed ones 8 wide and `kind` high, or proportional (negative
// `kind`) with glyphs of w x h 8-bit pixels.
inline Bytes old_font_bytes(int kind, int w = 0, int h = 0, int glyphs = 224) {
    Bytes b;
    put_be16(b, kind);
    for (int i = 0; i < glyphs; i++) {
        if (kind < 0) {
            put_be16(b, w);
            put_be16(b, h);
        }
        b.resize(b.size() + (kind < 0 ? w * h : kind), 1);
    }
    return b;
}

inline Bytes one_note_song() {
    return dat_midi_data({96, {{0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}}});
}

// One well-formed object of every kind, at every depth the loader takes.
inline std::vector<DatObject> every_kind() {
    return {
        {DAT_PALETTE, "PALETTE", dat_palette_data(default_palette)},
        {DAT_BITMAP, "BITMAP_8", bitmap_bytes(8, 5, 3, 15)},
        {DAT_BITMAP, "BITMAP_15", bitmap_bytes(15, 5, 3, 30)},
        {DAT_BITMAP, "BITMAP_16", bitmap_bytes(16, 5, 3, 30)},
        {DAT_BITMAP, "BITMAP_24", bitmap_bytes(24, 5, 3, 45)},
        {DAT_BITMAP, "BITMAP_32", bitmap_bytes(32, 5, 3, 45)},
        {DAT_BITMAP, "BITMAP_RGBA", bitmap_bytes(-32, 5, 3, 60)},
        {DAT_BITMAP, "BITMAP_EMPTY", bitmap_bytes(8, 0, 0, 0)},
        {DAT_C_SPRITE, "COMPILED", bitmap_bytes(8, 4, 2, 8)},
        {DAT_XC_SPRITE, "COMPILED_X", bitmap_bytes(8, 4, 2, 8)},
        {DAT_RLE_SPRITE, "RLE", rle_bytes(8, 6, 3, signed_bytes({-1, 2, 5, 6, -3, 0, -5, 1, 7, 0, 1, 1, -5, 0}))},
        {DAT_RLE_SPRITE, "RLE_15", deep_rle_bytes(15, 6, {{-1, 2, -3}, {6}, {}})},
        {DAT_RLE_SPRITE, "RLE_16", deep_rle_bytes(16, 6, {{-1, 2, -3}, {6}, {}})},
        {DAT_RLE_SPRITE, "RLE_24", deep_rle_bytes(24, 6, {{-1, 2, -3}, {6}, {}})},
        {DAT_RLE_SPRITE, "RLE_32", deep_rle_bytes(32, 6, {{-1, 2, -3}, {6}, {}})},
        {DAT_RLE_SPRITE, "RLE_RGBA", deep_rle_bytes(-32, 6, {{-1, 2, -3}, {6}, {}})},
        {DAT_FONT, "FONT_MONO", font_bytes({font_range(1, 32, 126, 8, 8)})},
        {DAT_FONT, "FONT_RANGES", font_bytes({font_range(1, 32, 40, 8, 8), font_range(255, 200, 201, 9, 10)})},
        {DAT_FONT, "FONT_COLOUR", font_bytes({font_range(8, 32, 40, 5, 7), font_range(0, 200, 201, 4, 4)})},
        {DAT_FONT, "FONT_COLOUR_16", font_bytes({font_range(16, 32, 40, 5, 7), font_range(15, 200, 201, 4, 4)})},
        {DAT_FONT, "FONT_COLOUR_24_32", font_bytes({font_range(24, 32, 40, 5, 7), font_range(32, 200, 201, 4, 4)})},
        {DAT_FONT, "FONT_OLD_8", old_font_bytes(8)},
        {DAT_FONT, "FONT_OLD_16", old_font_bytes(16)},
        {DAT_FONT, "FONT_OLD_5", old_font_bytes(5)},
        {DAT_FONT, "FONT_OLD_PROPORTIONAL", old_font_bytes(-1, 3, 4)},
        {DAT_SAMPLE, "SAMPLE_8", sample_bytes(8, 10, 10)},
        {DAT_SAMPLE, "SAMPLE_16_STEREO", sample_bytes(-16, 10, 40)},
        {DAT_SAMPLE, "SAMPLE_EMPTY", sample_bytes(8, 0, 0)},
        {DAT_MIDI, "SONG", one_note_song()},
        {DAT_FILE, "NESTED", dat_file_data({{DAT_DATA, "INNER", Bytes{1, 2, 3}}, {DAT_FILE, "EMPTY", dat_file_data({})}})},
        {DAT_DATA, "DATA_EMPTY", Bytes{}},
        {DAT_ID('C', 'U', 'S', 'T'), "CUSTOM", Bytes{9, 9}},
    };
}

// Every kind whose data can be compressed on its own (empty data is stored as it stands).
inline std::vector<DatObject> every_packable_kind() {
    std::vector<DatObject> kinds;
    for (const DatObject &o : every_kind())
        if (!o.data.empty())
            kinds.push_back(o);
    return kinds;
}

// `data` packed by the library, as a datafile object compressed on its own holds
// it: the stream pack_fopen "wp" writes after its magic.
inline Bytes lzss_packed(const Bytes &data) {
    char name[] = "/tmp/korpacked.XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0)
        abort();
    close(fd);
    PACKFILE *f = pack_fopen(name, F_WRITE_PACKED);
    if (!f || pack_fwrite(data.data(), (long)data.size(), f) != (long)data.size())
        abort();
    pack_fclose(f);
    std::vector<unsigned char> file;
    if (pack_read_all(name, file, 0, F_READ) != 0 || file.size() < 4)
        abort();
    unlink(name);
    return Bytes(file.begin() + 4, file.end());
}

// An object compressed on its own: stored size, the negated data size, the stream.
inline Bytes packed_object_bytes(int32_t type, const Bytes &data) {
    Bytes stream = lzss_packed(data), b;
    put_be32(b, type);
    put_be32(b, (int32_t)stream.size());
    put_be32(b, -(int32_t)data.size());
    put_bytes(b, stream);
    return b;
}

// A nested datafile's data with every object compressed on its own, as the
// library's tool writes it with individual compression (no properties).
inline Bytes packed_file_data(const std::vector<DatObject> &objects) {
    Bytes b;
    put_be32(b, (int32_t)objects.size());
    for (const DatObject &o : objects)
        put_bytes(b, packed_object_bytes(o.type, o.data));
    return b;
}

// A datafile's unpacked content with every object compressed on its own.
inline Bytes packed_datafile_bytes(const std::vector<DatObject> &objects) {
    Bytes b;
    put_be32(b, DAT_MAGIC);
    put_bytes(b, packed_file_data(objects));
    return b;
}

// A datafile's unpacked content: the magic, then the object count and objects.
inline Bytes datafile_bytes(const std::vector<DatObject> &objects) {
    Bytes b;
    put_be32(b, DAT_MAGIC);
    put_bytes(b, dat_file_data(objects));
    return b;
}

// The content the check reads of the file `name` (as a PackStream gives it);
// false when it is refused.
inline bool stream_content(const char *name, std::vector<unsigned char> &out) {
    std::vector<unsigned char> file;
    out.clear();
    if (pack_read_all(name, file, 0, F_READ) != 0)
        return false;
    PackStream stream(file, DATAFILE_MAX_BYTES);
    unsigned char chunk[65536];
    uint64_t got;
    while ((got = stream.read(chunk, sizeof chunk)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    return !stream.refused();
}

#endif
