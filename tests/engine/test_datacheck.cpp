// The datafile check: the sample datafiles pass, cut-short and damaged ones are
// refused, and whatever it passes the library's loader loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datacheck.h"
#include "datafile_fixture.h"
#include "midi_fixture.h"
#include "midicheck.h"
#include "midi_song.h"
#include "test_support.h"

namespace {

const char *const DATAFILES[] = {"data/images.dat", "data/fonts.dat", "data/tiles.dat", "data/music.dat"};

SampleFolders samples;

// The sample game folders the maker writes, made once for the whole suite.
class DatafileCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ensure_allegro();
        samples.make();
        ASSERT_EQ(0, samples.add(MAKE_SAMPLE_DATA, "game"));
        ASSERT_EQ(0, samples.add(MAKE_SAMPLE_DATA, "early", true));
    }
    static void TearDownTestSuite() { samples.remove(); }
    static std::string sample(const char *folder, const char *file) { return samples.path(folder, file); }

    TempFolder folder_;
};

// True when the library loads the file (and it is released again).
bool loads(const char *name) {
    DATAFILE *dat = load_datafile(name);
    if (dat)
        unload_datafile(dat);
    return dat != nullptr;
}

// Writes `content` as an unpacked datafile "check.dat" and checks it.
int check_unpacked(const Bytes &content) {
    FILE *f = fopen("check.dat", "wb");
    if (!f)
        abort();
    fwrite("slh.", 1, 4, f);
    if (!content.empty())
        fwrite(content.data(), 1, content.size(), f);
    fclose(f);
    return datafile_sound("check.dat");
}

// Writes `content` as a datafile "check.dat" packed as a whole and checks it.
int check_packed(const Bytes &content) {
    PACKFILE *f = pack_fopen("check.dat", F_WRITE_PACKED);
    if (!f)
        abort();
    pack_fwrite(content.data(), (long)content.size(), f);
    pack_fclose(f);
    return datafile_sound("check.dat");
}

TEST_F(DatafileCheck, SampleDatafilesPassAndLoad) {
    for (const char *folder : {"game", "early"}) {
        for (const char *file : DATAFILES) {
            std::string path = sample(folder, file);
            EXPECT_EQ(0, datafile_sound(path.c_str())) << path;
            EXPECT_TRUE(loads(path.c_str())) << path;
        }
    }
}

TEST_F(DatafileCheck, PackStreamGivesWhatTheLibraryUnpacks) {
    // The loader reads what pack_fopen "rp" unpacks: the check must read the same
    // bytes, whole and in every cut of a packed file.
    std::vector<unsigned char> ours, library;
    for (const char *file : DATAFILES) {
        std::string path = sample("game", file);
        ASSERT_TRUE(stream_content(path.c_str(), ours)) << file;
        ASSERT_EQ(0, pack_read_all(path.c_str(), library));
        EXPECT_TRUE(ours == library) << file;
    }
    std::string packed = read_plain(sample("game", "data/fonts.dat").c_str());
    std::vector<size_t> differ;
    for (size_t n = 4; n <= packed.size(); n++) {
        write_plain("cut.dat", packed.substr(0, n));
        ASSERT_TRUE(stream_content("cut.dat", ours)) << n;
        ASSERT_EQ(0, pack_read_all("cut.dat", library)) << n;
        if (ours != library)
            differ.push_back(n);
    }
    EXPECT_EQ(std::vector<size_t>{}, differ) << "cuts of the packed fonts.dat read differently";
}

TEST_F(DatafileCheck, PackStreamRefusesACopyOfAnUnsetRingByte) {
    // The library leaves the ring's last 18 bytes (4078 on) unset until written.
    struct {
        const char *what;
        std::string stream;  // after the packed magic
        bool given;
        std::string content;
    } cases[] = {
        {"a copy from the zeros the ring starts with", std::string("\x00\x00\x00", 3), true, std::string(3, '\0')},
        {"a run of the zero before the first written byte", std::string("\x00\xED\xF0", 3), true, std::string(3, '\0')},
        {"a copy from an unset byte", std::string("\x00\xEE\xF0", 3), false, ""},
        {"a copy from the last ring byte", std::string("\x00\xFF\xF0", 3), false, ""},
        {"a run of a written byte", std::string("\x01" "A\xEE\xF0", 4), true, "AAAA"},
        {"a copy of bytes written before and by itself", std::string("\x03" "AB\xEE\xF0", 5), true, "ABABA"},
        {"a literal, then a copy from the byte after it", std::string("\x01" "A\xEF\xF0", 4), false, ""},
    };
    std::vector<unsigned char> ours, library;
    for (auto &c : cases) {
        write_plain("packed.dat", "slh!" + c.stream);
        EXPECT_EQ(c.given, stream_content("packed.dat", ours)) << c.what;
        if (c.given) {
            EXPECT_EQ(c.content, std::string(ours.begin(), ours.end())) << c.what;
            ASSERT_EQ(0, pack_read_all("packed.dat", library));
            EXPECT_TRUE(ours == library) << c.what;
        }
    }
}

// Every length up to 300 bytes, then a spread up to the whole.
std::vector<size_t> cut_lengths(size_t whole) {
    std::vector<size_t> cuts;
    for (size_t n = 0; n < whole; n += n < 300 ? 1 : 1 + whole / 150)
        cuts.push_back(n);
    cuts.push_back(whole - 1);
    return cuts;
}

TEST_F(DatafileCheck, CutShortIsRefused) {
    // No part of a sample datafile is a whole datafile: every cut is refused,
    // whether the packed file or its unpacked content is cut.
    for (const char *file : {"data/fonts.dat", "data/tiles.dat", "data/music.dat"}) {
        std::string packed = read_plain(sample("game", file).c_str());
        std::vector<unsigned char> content;
        ASSERT_EQ(0, pack_read_all(sample("game", file).c_str(), content));
        std::vector<size_t> passed;
        for (size_t n : cut_lengths(packed.size())) {
            write_plain("cut.dat", packed.substr(0, n));
            if (datafile_sound("cut.dat") == 0)
                passed.push_back(n);
        }
        EXPECT_EQ(std::vector<size_t>{}, passed) << file << " packed, cut at these lengths";
        passed.clear();
        for (size_t n : cut_lengths(content.size())) {
            if (check_unpacked(Bytes(content.begin(), content.begin() + n)) == 0)
                passed.push_back(n);
        }
        EXPECT_EQ(std::vector<size_t>{}, passed) << file << " unpacked, cut at these lengths";
    }
    // Nor is any part of a datafile whose objects are compressed on their own.
    Bytes each = packed_datafile_bytes(every_packable_kind());
    std::vector<size_t> passed;
    for (size_t n : cut_lengths(each.size()))
        if (check_unpacked(Bytes(each.begin(), each.begin() + n)) == 0)
            passed.push_back(n);
    EXPECT_EQ(std::vector<size_t>{}, passed) << "objects compressed on their own, cut at these lengths";
}

TEST_F(DatafileCheck, ObjectsOfEveryKindPassAndLoadAtBothDepths) {
    // kor and the editors load at 8 bits a pixel, kornet at the desktop's depth.
    const std::vector<DatObject> objects = every_kind();
    for (int depth : {8, 32}) {
        set_color_depth(depth);
        ASSERT_EQ(0, check_unpacked(datafile_bytes(objects))) << depth;
        DATAFILE *dat = load_datafile("check.dat");
        ASSERT_NE(nullptr, dat) << depth;
        for (size_t i = 0; i < objects.size(); i++)
            EXPECT_EQ(objects[i].type, dat[i].type) << objects[i].name;
        EXPECT_EQ(DAT_END, dat[objects.size()].type);
        unload_datafile(dat);
    }
    set_color_depth(8);
}

size_t object_count(const DATAFILE *dat) {
    size_t n = 0;
    while (dat[n].type != DAT_END)
        n++;
    return n;
}

TEST_F(DatafileCheck, ObjectsCompressedOnTheirOwnPassAndLoad) {
    // As the library's tool writes them with individual compression, also in a
    // file packed as a whole, and nested: a datafile of such objects stored as
    // it stands (as the tool writes it) or compressed on its own as well.
    std::vector<DatObject> objects = every_packable_kind();
    Bytes kids = packed_file_data({objects[1], objects[10]});
    struct {
        const char *what;
        Bytes content;
        size_t count;  // objects, or the nested datafile's objects
    } files[] = {
        {"every kind", packed_datafile_bytes(objects), objects.size()},
        {"a nested datafile stored as it stands", datafile_bytes({{DAT_FILE, "PLAIN", kids}}), 2},
        {"a nested datafile compressed on its own", packed_datafile_bytes({{DAT_FILE, "PACKED", kids}}), 2},
    };
    for (auto &f : files) {
        for (bool whole : {false, true}) {
            ASSERT_EQ(0, whole ? check_packed(f.content) : check_unpacked(f.content)) << f.what << whole;
            DATAFILE *dat = load_datafile("check.dat");
            ASSERT_NE(nullptr, dat) << f.what << whole;
            const DATAFILE *listed = dat[0].type == DAT_FILE ? (const DATAFILE *)dat[0].dat : dat;
            EXPECT_EQ(f.count, object_count(listed)) << f.what << whole;
            unload_datafile(dat);
        }
    }
}

// Pictures for the library's datafile tool, drawn here. Glyph sheets hold 95
// glyph boxes of w x h framed in the tool's frame colour (255 at 8 bits, yellow
// deeper): a mono sheet uses one ink colour, a colour sheet several.
void save_glyph_sheet(const char *name, int depth, bool mono) {
    const int w = 5, h = 7, glyphs = 95;
    BITMAP *b = create_bitmap_ex(depth, 1 + glyphs * (w + 1), h + 2);
    clear_to_color(b, depth == 8 ? 255 : makecol_depth(depth, 255, 255, 0));
    for (int g = 0; g < glyphs; g++) {
        int x0 = 1 + g * (w + 1);
        rectfill(b, x0, 1, x0 + w - 1, h, 0);
        for (int y = 0; y < h; y++)
            for (int x = (y + g) % 3; x < w; x += 3)
                putpixel(b, x0 + x, 1 + y,
                         depth == 8 ? (mono ? 1 : 1 + (x + g) % 7) : makecol_depth(depth, 40 * x, 200, 2 * g));
    }
    ASSERT_EQ(0, save_bitmap(name, b, default_palette)) << name;
    destroy_bitmap(b);
}

// A sprite of 20 x 9 pixels with transparent holes.
void save_sprite(const char *name, int depth) {
    BITMAP *b = create_bitmap_ex(depth, 20, 9);
    clear_to_color(b, bitmap_mask_color(b));
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 20; x++)
            if ((x * y + x) % 4)
                putpixel(b, x, y, depth == 8 ? 1 + x : makecol_depth(depth, x * 12, y * 25, 128));
    ASSERT_EQ(0, save_bitmap(name, b, default_palette)) << name;
    destroy_bitmap(b);
}

// A MIDI file of one note.
void save_song(const char *name) {
    const char track[] = "\x00\x90\x3c\x64\x60\x80\x3c\x00\x00\xff\x2f\x00";
    std::string file("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x0c", 22);
    write_plain(name, file + std::string(track, 12));
}

// Runs the library's datafile tool, quietly; true when it succeeded.
bool run_dat(const std::string &args) {
    return system(("dat " + args + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_F(DatafileCheck, DatafilesOfTheLibrarysToolPassAndLoad) {
    if (system("command -v dat >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the library's datafile tool dat is not installed (it comes with liballegro4-dev)";
    set_color_conversion(COLORCONV_NONE);  // the pictures keep their depths
    save_glyph_sheet("mono.bmp", 8, true);
    save_glyph_sheet("colour8.bmp", 8, false);
    save_glyph_sheet("colour24.bmp", 24, false);
    save_sprite("sprite8.bmp", 8);
    save_sprite("sprite24.bmp", 24);
    set_color_conversion(COLORCONV_TOTAL);
    save_song("song.mid");
    Bytes events = midi_file_bytes({96, {every_event_track(), every_event_track()}});
    write_plain("events.mid", std::string(events.begin(), events.end()));
    write_plain("title.mid", read_plain(sample("game", "data/midi/menu.mid").c_str()));
    struct {
        const char *what;
        const char *options;  // what is added, and how
        int type;
        int colour_font;  // for fonts: 1 colour, 0 mono
    } rows[] = {
        {"a mono font", "-t FONT mono.bmp", DAT_FONT, 0},
        {"an 8-bit colour font", "-t FONT colour8.bmp", DAT_FONT, 1},
        {"a true-colour font", "-t FONT colour24.bmp", DAT_FONT, 1},
        {"an 8-bit bitmap", "-bpp 8 -t BMP sprite8.bmp", DAT_BITMAP, -1},
        {"a 16-bit bitmap", "-bpp 16 -t BMP sprite24.bmp", DAT_BITMAP, -1},
        {"a 32-bit bitmap", "-bpp 32 -t BMP sprite24.bmp", DAT_BITMAP, -1},
        {"an 8-bit RLE sprite", "-bpp 8 -t RLE sprite8.bmp", DAT_RLE_SPRITE, -1},
        {"a 16-bit RLE sprite", "-bpp 16 -t RLE sprite24.bmp", DAT_RLE_SPRITE, -1},
        {"a 32-bit RLE sprite", "-bpp 32 -t RLE sprite24.bmp", DAT_RLE_SPRITE, -1},
        {"a palette", "-t PAL sprite8.bmp", DAT_PALETTE, -1},
        {"a MIDI song", "-t MIDI song.mid", DAT_MIDI, -1},
        {"a MIDI song of every kind of event", "-t MIDI events.mid", DAT_MIDI, -1},
        {"the sample title song", "-t MIDI title.mid", DAT_MIDI, -1},
        {"a nested datafile", "-t FILE inner.dat", DAT_FILE, -1},
    };
    for (const char *compression : {"-c0", "-c1", "-c2"}) {
        std::string c = std::string(compression) + " -n0 ";
        unlink("inner.dat");
        ASSERT_TRUE(run_dat(c + "-bpp 16 -t RLE -a inner.dat sprite24.bmp")) << compression;
        ASSERT_TRUE(run_dat(c + "-t FONT -a inner.dat colour24.bmp")) << compression;
        for (auto &r : rows) {
            unlink("made.dat");
            ASSERT_TRUE(run_dat(c + "-a made.dat " + r.options)) << r.what << " " << compression;
            EXPECT_EQ(0, datafile_sound("made.dat")) << r.what << " " << compression;
            for (int depth : {8, 32}) {
                set_color_depth(depth);
                DATAFILE *dat = load_datafile("made.dat");
                ASSERT_NE(nullptr, dat) << r.what << " " << compression;
                EXPECT_EQ(r.type, dat[0].type) << r.what << " " << compression;
                if (r.colour_font >= 0) {
                    EXPECT_EQ(r.colour_font, is_color_font((FONT *)dat[0].dat)) << r.what << " " << compression;
                }
                if (r.type == DAT_FILE) {
                    EXPECT_LE(2u, object_count((const DATAFILE *)dat[0].dat)) << compression;
                }
                unload_datafile(dat);
            }
            set_color_depth(8);
        }
    }
}

// An object with its type and both size fields as given, without properties.
Bytes raw_object(int32_t type, int32_t stored, int32_t size, const Bytes &data) {
    Bytes b;
    put_be32(b, type);
    put_be32(b, stored);
    put_be32(b, size);
    put_bytes(b, data);
    return b;
}

Bytes object(int32_t type, const Bytes &data) {
    return raw_object(type, (int32_t)data.size(), (int32_t)data.size(), data);
}

// A datafile of `count` announced objects and the bytes that follow.
Bytes datafile_raw(int32_t count, const Bytes &objects) {
    Bytes b;
    put_be32(b, DAT_MAGIC);
    put_be32(b, count);
    put_bytes(b, objects);
    return b;
}

Bytes one(int32_t type, const Bytes &data) {
    return datafile_raw(1, object(type, data));
}

Bytes without_last_byte(Bytes b) {
    b.pop_back();
    return b;
}

// A mono range of `first`..`last` holding one 8 x 8 glyph, whatever it announces.
Bytes range_head(int32_t first, int32_t last) {
    Bytes b;
    put_u8(b, 1);
    put_be32(b, first);
    put_be32(b, last);
    put_be16(b, 8);
    put_be16(b, 8);
    b.resize(b.size() + 8, 1);
    return b;
}

// Datafiles nested `depth` deep, the innermost holding one data object.
Bytes nested(int depth) {
    std::vector<DatObject> inner = {{DAT_DATA, "DATA", Bytes{1}}};
    for (int i = 0; i < depth; i++)
        inner = {{DAT_FILE, "NESTED", dat_file_data(inner)}};
    return datafile_bytes(inner);
}

TEST_F(DatafileCheck, DamagedStructureIsRefusedSoundEdgesPass) {
    Bytes prop;
    put_be32(prop, DAT_PROPERTY);
    put_be32(prop, DAT_NAME);
    Bytes negative_prop = prop, long_prop = prop, end_prop;
    put_be32(negative_prop, -1);
    put_be32(long_prop, 100);
    put_bytes(long_prop, {'N', 'A', 'M', 'E'});
    put_be32(end_prop, DAT_PROPERTY);
    put_be32(end_prop, DAT_END);
    put_be32(end_prop, 1);
    put_bytes(end_prop, {'X'});
    put_bytes(end_prop, object(DAT_DATA, {1}));
    Bytes never_ends = dat_file_data({{DAT_DATA, "INNER", Bytes{1}}});
    never_ends[3] = 2;  // two objects announced, one held
    Bytes magic_only;
    put_be32(magic_only, DAT_MAGIC);
    Bytes old_magic = datafile_bytes({});
    old_magic[0] = old_magic[1] = old_magic[2] = old_magic[3] = 0;
    Bytes trailing = datafile_bytes({{DAT_DATA, "DATA", Bytes{1}}});
    put_bytes(trailing, Bytes(40, 0xEE));
    struct {
        const char *what;
        Bytes content;
        int expected;
    } cases[] = {
        // the datafile and its chunks
        {"the magic alone", magic_only, -1},
        {"another magic", old_magic, -1},
        {"more objects announced than held", datafile_raw(2, object(DAT_DATA, {1})), -1},
        {"a negative object count", datafile_raw(-1, {}), -1},
        {"chunk size beyond the file", datafile_raw(1, raw_object(DAT_DATA, 100, 100, {1, 2})), -1},
        // data compressed on its own: one flag byte of literals, then the two bytes
        {"compressed data that unpacks short", datafile_raw(1, raw_object(DAT_DATA, 3, -8, {0xff, 1, 2})), -1},
        {"compressed data with packed bytes left over", datafile_raw(1, raw_object(DAT_DATA, 4, -2, {0xff, 1, 2, 3})), -1},
        {"compressed data reading past its stored size", datafile_raw(1, raw_object(DAT_DATA, 2, -2, {0xff, 1, 2})), -1},
        {"compressed data beyond the file", datafile_raw(1, raw_object(DAT_DATA, 100, -2, {0xff, 1, 2})), -1},
        {"compressed data of a negative stored size", datafile_raw(1, raw_object(DAT_DATA, -3, -2, {0xff, 1, 2})), -1},
        {"the lowest data size", datafile_raw(1, raw_object(DAT_DATA, 3, INT32_MIN, {0xff, 1, 2})), -1},
        {"compressed data copying an unset ring byte", datafile_raw(1, raw_object(DAT_DATA, 3, -3, {0, 0xEE, 0xF0})), -1},
        {"stored and data sizes differ", datafile_raw(1, raw_object(DAT_DATA, 1, 2, {1, 2})), -1},
        {"a negative property size", datafile_raw(1, negative_prop), -1},
        {"a property beyond the file", datafile_raw(1, long_prop), -1},
        {"a property of the end marker's id", datafile_raw(1, end_prop), -1},
        {"an object of the end marker's type", one(DAT_END, {1}), -1},
        {"a nested datafile that never ends", one(DAT_FILE, never_ends), -1},
        {"datafiles nested 17 deep", nested(17), -1},
        // bitmaps and sprites
        {"a huge bitmap width", one(DAT_BITMAP, bitmap_bytes(8, 65535, 1, 16)), -1},
        {"a bitmap one byte short", one(DAT_BITMAP, bitmap_bytes(8, 5, 3, 14)), -1},
        {"a 16-bit bitmap one byte short", one(DAT_BITMAP, bitmap_bytes(16, 5, 3, 29)), -1},
        {"an RGBA bitmap one byte short", one(DAT_BITMAP, bitmap_bytes(-32, 5, 3, 59)), -1},
        {"a bitmap of 4 bits a pixel", one(DAT_BITMAP, bitmap_bytes(4, 2, 2, 16)), -1},
        {"a compiled sprite one byte short", one(DAT_C_SPRITE, bitmap_bytes(8, 4, 2, 7)), -1},
        {"a mode-X sprite one byte short", one(DAT_XC_SPRITE, bitmap_bytes(8, 4, 2, 7)), -1},
        {"an RLE sprite of 12 bits", one(DAT_RLE_SPRITE, deep_rle_bytes(12, 2, {{2}})), -1},
        {"16-bit RLE runs wider than the sprite", one(DAT_RLE_SPRITE, deep_rle_bytes(16, 2, {{-1, 2}})), -1},
        {"32-bit RLE runs wider than the sprite", one(DAT_RLE_SPRITE, deep_rle_bytes(32, 2, {{3}})), -1},
        {"a 16-bit RLE row without its end", one(DAT_RLE_SPRITE, rle_bytes(16, 2, 1, {0xff, 0xff, 0xff, 0xff})), -1},
        {"24-bit RLE runs beyond the chunk", one(DAT_RLE_SPRITE, without_last_byte(deep_rle_bytes(24, 2, {{2}}))), -1},
        {"an RLE size short of what its runs fill", one(DAT_RLE_SPRITE, deep_rle_bytes(16, 2, {{2}}, -2)), -1},
        {"an RLE size beyond what its runs fill", one(DAT_RLE_SPRITE, deep_rle_bytes(-32, 2, {{2}}, 4)), -1},
        {"a 15-bit run as long as the end marker's value", one(DAT_RLE_SPRITE, deep_rle_bytes(15, 31775, {{31775}})), -1},
        {"RLE runs wider than the sprite", one(DAT_RLE_SPRITE, rle_bytes(8, 2, 1, signed_bytes({3, 1, 1, 1, 0}))), -1},
        {"an RLE row without its end", one(DAT_RLE_SPRITE, rle_bytes(8, 2, 2, signed_bytes({2, 1, 1, 0, -2}))), -1},
        {"RLE runs beyond the chunk", one(DAT_RLE_SPRITE, without_last_byte(rle_bytes(8, 2, 1, {2, 1, 1, 0}))), -1},
        // fonts
        {"a font range count beyond the chunk", one(DAT_FONT, font_bytes({range_head(32, 0x7ffffff0)})), -1},
        {"a font range ending two before it starts", one(DAT_FONT, font_bytes({range_head(40, 38)})), -1},
        {"a font range ending at the last character number",
         one(DAT_FONT, font_bytes({range_head(0x7fffffff, 0x7fffffff)})), -1},
        {"a font range of a negative character", one(DAT_FONT, font_bytes({font_range(1, -1, 0, 8, 8)})), -1},
        {"a font without ranges", one(DAT_FONT, font_bytes({})), -1},
        {"a font range of another glyph format", one(DAT_FONT, font_bytes({font_range(2, 32, 33, 2, 2)})), -1},
        {"a font range of 4-bit glyphs", one(DAT_FONT, font_bytes({font_range(4, 32, 33, 2, 2)})), -1},
        {"a font of mono and 8-bit ranges",  // empty glyphs: the same bytes either way
         one(DAT_FONT, font_bytes({font_range(1, 32, 40, 8, 8), font_range(8, 200, 202, 0, 0)})), -1},
        {"a font of 24-bit and mono ranges",
         one(DAT_FONT, font_bytes({font_range(24, 32, 40, 0, 0), font_range(255, 200, 202, 0, 0)})), -1},
        {"a 24-bit glyph one byte short", one(DAT_FONT, without_last_byte(font_bytes({font_range(24, 32, 33, 3, 3)}))), -1},
        {"a glyph beyond the chunk", one(DAT_FONT, without_last_byte(font_bytes({font_range(8, 32, 33, 3, 3)}))), -1},
        {"a glyph wider than the library's glyphs", one(DAT_FONT, font_bytes({font_range(1, 65, 65, 40000, 1)})), -1},
        {"an old font one byte short", one(DAT_FONT, without_last_byte(old_font_bytes(8))), -1},
        {"an old proportional font one byte short", one(DAT_FONT, without_last_byte(old_font_bytes(-1, 2, 2))), -1},
        {"an old fixed font of 95 glyphs", one(DAT_FONT, old_font_bytes(8, 0, 0, 95)), -1},
        {"an old proportional font of 95 glyphs compressed on its own",
         datafile_raw(1, packed_object_bytes(DAT_FONT, old_font_bytes(-1, 2, 2, 95))), -1},
        // samples, songs, palettes
        {"a sample longer than its data", one(DAT_SAMPLE, sample_bytes(-16, 10, 39)), -1},
        {"a negative sample length", one(DAT_SAMPLE, sample_bytes(8, -1, 0)), -1},
        {"a sample of 12 bits", one(DAT_SAMPLE, sample_bytes(12, 4, 8)), -1},
        {"a MIDI track beyond the chunk", one(DAT_MIDI, without_last_byte(one_note_song())), -1},
        {"a negative MIDI track length", one(DAT_MIDI, [] { Bytes b = one_note_song(); b[2] = 0x80; return b; }()), -1},
        {"a MIDI song of no beat divisions", one(DAT_MIDI, [] { Bytes b = one_note_song(); b[1] = 0; return b; }()), -1},
        {"a palette of 255 entries", one(DAT_PALETTE, Bytes(1020, 0)), -1},
        // sound edges
        {"no objects", datafile_bytes({}), 0},
        {"bytes after the last object", trailing, 0},
        {"datafiles nested 16 deep", nested(16), 0},
        {"an object of no bytes", one(DAT_DATA, {}), 0},
        {"an old proportional font of 95 glyphs", one(DAT_FONT, old_font_bytes(-1, 2, 2, 95)), 0},
        {"a colour glyph wider than a mono glyph can be", one(DAT_FONT, font_bytes({font_range(8, 65, 65, 40000, 1)})), 0},
        {"a 16-bit run as long as the 15-bit end marker's value", one(DAT_RLE_SPRITE, deep_rle_bytes(16, 31775, {{31775}})), 0},
    };
    for (auto &c : cases) {
        EXPECT_EQ(c.expected, check_unpacked(c.content)) << c.what;
        if (c.expected == 0) {
            EXPECT_TRUE(loads("check.dat")) << c.what;
        }
    }
}

TEST_F(DatafileCheck, SongsAreCheckedAsThePlayerPlaysThem) {
    // A damaged track is refused wherever it lies among the song's tracks; tracks
    // of length 0 are tracks the song does not use.
    const Bytes good = {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    for (const TrackCase &t : damaged_tracks()) {
        EXPECT_EQ(-1, check_unpacked(one(DAT_MIDI, dat_midi_data({96, {good, t.track}})))) << t.what;
        EXPECT_EQ(-1, check_unpacked(datafile_raw(1, packed_object_bytes(DAT_MIDI, dat_midi_data({96, {t.track}})))))
            << t.what << ", compressed on its own";
    }
    std::vector<TrackCase> sound = sound_tracks();
    sound.push_back({"no bytes, between used tracks", {}});
    for (const TrackCase &t : sound) {
        EXPECT_EQ(0, check_unpacked(one(DAT_MIDI, dat_midi_data({96, {good, t.track, good}})))) << t.what;
        EXPECT_TRUE(loads("check.dat")) << t.what;
    }
    // Every song of the table is sound to read, those of no time too: they are
    // refused only where they are played looped, which the loaded song tells.
    std::vector<SongCase> songs = song_cases();
    songs.push_back({"no tracks", {}, -1});
    songs.push_back({"a track of no bytes and one of no time", {{}, {0x00, 0xFF, 0x2F, 0x00}}, -1});
    for (const SongCase &c : songs) {
        EXPECT_EQ(0, check_unpacked(one(DAT_MIDI, dat_midi_data({96, c.tracks})))) << c.what;
        DATAFILE *dat = load_datafile("check.dat");
        ASSERT_NE(nullptr, dat) << c.what;
        EXPECT_EQ(c.expected == 0, midi_song_timed((MIDI *)dat[0].dat)) << c.what;
        unload_datafile(dat);
    }
}

// Draws `text` in the font on a cleared memory bitmap; the pixels it set.
int pixels_drawn(FONT *f, const char *text) {
    BITMAP *b = create_bitmap_ex(8, 200, 40);
    clear_to_color(b, 0);
    textout_ex(b, f, text, 0, 0, 15, -1);
    int drawn = 0;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            drawn += getpixel(b, x, y) != 0;
    destroy_bitmap(b);
    return drawn;
}

TEST_F(DatafileCheck, FontRangesOfNoGlyphsPassLoadAndDrawOnlyTheirGlyphs) {
    // The library's tool, given a picture it finds no glyphs in without a type,
    // writes a font of one range of no glyphs (32..31).
    struct {
        const char *what;
        Bytes font;  // empty: the tool's, made here
        bool draws;  // "AB" has glyphs
    } rows[] = {
        {"a mono range of no glyphs", font_bytes({font_range(1, 32, 31, 8, 8)}), false},
        {"an 8-bit colour range of no glyphs", font_bytes({font_range(8, 32, 31, 5, 7)}), false},
        {"a range of no glyphs of a flag no glyphs could be read in", font_bytes({font_range(0xD0, 32, 31, 1, 1)}), false},
        {"a range of no glyphs before one of A and B",
         font_bytes({font_range(1, 32, 31, 8, 8), font_range(1, 'A', 'B', 8, 8)}), true},
        {"a picture the tool added without a type", {}, false},
    };
    bool tool = system("command -v dat >/dev/null 2>&1") == 0;
    for (auto &r : rows) {
        if (r.font.empty()) {
            if (!tool)
                continue;  // the library's datafile tool dat is not installed
            save_sprite("picture.bmp", 8);
            unlink("check.dat");
            ASSERT_TRUE(run_dat("-a check.dat picture.bmp"));
            ASSERT_EQ(0, datafile_sound("check.dat")) << r.what;
        } else {
            ASSERT_EQ(0, check_unpacked(one(DAT_FONT, r.font))) << r.what;
        }
        DATAFILE *dat = load_datafile("check.dat");
        ASSERT_NE(nullptr, dat) << r.what;
        ASSERT_EQ(DAT_FONT, dat[0].type) << r.what;
        FONT *f = (FONT *)dat[0].dat;
        EXPECT_EQ(0, pixels_drawn(f, "Hello, ^~")) << r.what;
        EXPECT_EQ(r.draws, pixels_drawn(f, "xAyBz") > 0) << r.what;
        unload_datafile(dat);
    }
}

TEST_F(DatafileCheck, MissingUnreadableOrOverLargeFilesAreRefused) {
    EXPECT_EQ(-1, datafile_sound("missing.dat"));
    for (Unreadable how : UNREADABLE_WAYS) {
        if (unreadable_skip_reason(how))
            continue;
        write_unreadable("spoiled.dat", how, datafile_bytes({{DAT_DATA, "DATA", Bytes{1}}}));
        EXPECT_EQ(-1, datafile_sound("spoiled.dat")) << unreadable_name(how);
    }
    // Sound but beyond the bound on what a datafile may hold: its data a hole in the file.
    Bytes head = datafile_raw(1, raw_object(DAT_DATA, DATAFILE_MAX_BYTES, DATAFILE_MAX_BYTES, {}));
    check_unpacked(head);
    ASSERT_EQ(0, truncate("check.dat", 4 + head.size() + DATAFILE_MAX_BYTES));
    EXPECT_EQ(-1, datafile_sound("check.dat"));
}

}  // namespace
