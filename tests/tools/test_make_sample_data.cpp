// Runs make_sample_data into temporary folders and checks what the programs
// will load from them: datafile objects, sheets, fonts, songs, pictures,
// tables, databases and both map layouts.
#include <gtest/gtest.h>

#include <allegro.h>
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kor.h"

namespace {

// Side of the square world in cells; 550 * 550 cells at 8 bytes each is the 2420000-byte engine
// map, and at 16 bytes each the 4840000-byte early map.
const int WORLD = 550;

// Filled once in SetUpTestSuite and read by every test: the plain output folder, the `--early`
// output folder and the temporary root that holds both.
struct SampleFolders {
    std::string game, early, root;
};

SampleFolders *folders = nullptr;

// Output and errors are discarded, so only the exit status is checked; -1 stands for a run that
// did not end with exit (for example, a signal).
int run_maker(const std::string &args) {
    std::string cmd = std::string(MAKE_SAMPLE_DATA) + " " + args + " >/dev/null 2>&1";
    int status = system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SampleData : public ::testing::Test {
protected:
    // Both runs happen once for the whole suite. The early folder sits under a `nested` folder
    // that the test never creates, so the maker must create missing parent folders. An ASSERT here
    // ends the setup early, and the tests then run against whatever folders exist.
    static void SetUpTestSuite() {
        // No system driver is needed to load datafiles. Colour depth 8 keeps loaded pictures
        // palette-indexed, so getpixel returns palette indices.
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(8);
        char tmpl[] = "/tmp/korsample.XXXXXX";
        // mkdtemp rewrites `tmpl` in place; the result is copied into the string before `tmpl`
        // goes out of scope.
        folders = new SampleFolders{"", "", mkdtemp(tmpl)};
        folders->game = folders->root + "/game";
        folders->early = folders->root + "/nested/game-early";
        ASSERT_EQ(0, run_maker(folders->game));
        ASSERT_EQ(0, run_maker("--early " + folders->early));
    }
    static void TearDownTestSuite() {
        std::string cmd = "rm -rf '" + folders->root + "'";
        // The empty if consumes the return value; a failed removal does not fail the suite.
        if (system(cmd.c_str()) != 0) {}
        delete folders;
        folders = nullptr;
    }

    static std::string game(const char *file) { return folders->game + "/" + file; }
    static std::string early(const char *file) { return folders->early + "/" + file; }

    // EXPECT records a failed load but still returns null. Each caller follows with ASSERT_NE so
    // that it stops before dereferencing.
    static DATAFILE *load(const std::string &path) {
        DATAFILE *dat = load_datafile(path.c_str());
        EXPECT_NE(nullptr, dat) << path;
        return dat;
    }
};

// Counts objects up to the DAT_END terminator, which is itself not counted.
int object_count(DATAFILE *dat) {
    int n = 0;
    while (dat[n].type != DAT_END)
        n++;
    return n;
}

// Null for an object of another type, so the callers' ASSERT_NE catches a wrong type as well as a
// missing object.
BITMAP *bitmap_of(DATAFILE *dat, int i) {
    return dat[i].type == DAT_BITMAP ? (BITMAP *)dat[i].dat : nullptr;
}

// Number of pixels of colour `c` in a rectangle.
int count_colour(BITMAP *b, int x, int y, int w, int h, int c) {
    // The rectangle is half-open: columns x..x+w-1 and rows y..y+h-1.
    int n = 0;
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            n += getpixel(b, i, j) == c;
    return n;
}

int brightness(const RGB &c) {
    // The weights add up to 100, so a palette entry of (63, 63, 63) gives 63 and black gives 0.
    return (c.r * 30 + c.g * 59 + c.b * 11) / 100; // 0..63
}

struct BitmapCase {
    int index;
    int w, h;
};

TEST_F(SampleData, ImagesDatafileHoldsTwoPalettesAndFourScreenPictures) {
    DATAFILE *dat = load(game("data/images.dat"));
    ASSERT_NE(nullptr, dat);
    ASSERT_EQ(6, object_count(dat));
    EXPECT_EQ(DAT_PALETTE, dat[0].type);
    EXPECT_EQ(DAT_PALETTE, dat[1].type);
    for (int i = 2; i <= 5; i++) {
        BITMAP *b = bitmap_of(dat, i);
        ASSERT_NE(nullptr, b) << "object " << i;
        EXPECT_EQ(640, b->w);
        EXPECT_EQ(480, b->h);
    }
    // The HUD is drawn as a sprite over the title: nothing of it may be transparent.
    EXPECT_EQ(0, count_colour(bitmap_of(dat, 2), 0, 0, 640, 480, 0));
    // The second intro picture lets the first show through, but is no empty picture.
    int see_through = count_colour(bitmap_of(dat, 4), 0, 0, 640, 480, 0);
    // Between 30720 and 276480 of the 307200 pixels may be colour 0.
    EXPECT_GT(see_through, 640 * 480 / 10);
    EXPECT_LT(see_through, 640 * 480 * 9 / 10);
    unload_datafile(dat);
}

// The texts must be darker than the picture behind them. The ink is the palette's best match for
// the makecol colour, and the picture under each text must be at least 25 brightness steps lighter
// than that ink.
TEST_F(SampleData, TitleTextsAreReadableInTheTitlePalette) {
    DATAFILE *dat = load(game("data/images.dat"));
    ASSERT_NE(nullptr, dat);
    RGB *pal = (RGB *)dat[1].dat;
    BITMAP *title = bitmap_of(dat, 5);
    ASSERT_NE(nullptr, title);
    struct Text {
        int r, g, b;       // the colour asked for with makecol
        int x, y, w, h;    // where the text goes
    } texts[] = {{40, 40, 70, 120, 468, 400, 8}, {35, 35, 70, 423, 175, 72, 8}};
    for (const Text &t : texts) {
        // Palette components run 0..63, so the 0..255 makecol values are shifted right by 2; for
        // example, 40 becomes 10.
        int ink = bestfit_color(pal, t.r >> 2, t.g >> 2, t.b >> 2);
        EXPECT_LE(abs(pal[ink].r - (t.r >> 2)) + abs(pal[ink].g - (t.g >> 2)) + abs(pal[ink].b - (t.b >> 2)), 3);
        // Every fourth column of each text row is sampled; one failing pixel stops the test.
        for (int y = t.y; y < t.y + t.h; y++)
            for (int x = t.x; x < t.x + t.w; x += 4)
                ASSERT_GE(brightness(pal[getpixel(title, x, y)]) - brightness(pal[ink]), 25)
                    << "at " << x << "," << y;
    }
    unload_datafile(dat);
}

TEST_F(SampleData, GamePaletteHasTheColoursTheProgramsUse) {
    DATAFILE *dat = load(game("data/tiles.dat"));
    ASSERT_NE(nullptr, dat);
    ASSERT_EQ(DAT_PALETTE, dat[0].type);
    RGB *pal = (RGB *)dat[0].dat;
    EXPECT_LT(brightness(pal[1]), 10);   // the editors' background
    EXPECT_GT(brightness(pal[243]), 45); // editor texts and the palette's ground
    EXPECT_LT(brightness(pal[4]), 15);   // the coordinates panel
    const int wanted[][3] = {{200, 200, 100}, {100, 200, 200}, {255, 35, 70}, {255, 0, 0}, {35, 35, 70}};
    for (const auto &c : wanted) {
        int i = bestfit_color(pal, c[0] >> 2, c[1] >> 2, c[2] >> 2);
        EXPECT_LE(abs(pal[i].r - (c[0] >> 2)) + abs(pal[i].g - (c[1] >> 2)) + abs(pal[i].b - (c[2] >> 2)), 3)
            << c[0] << "," << c[1] << "," << c[2];
    }
    unload_datafile(dat);
}

TEST_F(SampleData, TilesDatafileSheetsAreWhereTheEngineCutsThem) {
    DATAFILE *dat = load(game("data/tiles.dat"));
    ASSERT_NE(nullptr, dat);
    ASSERT_EQ(6, object_count(dat));
    // A sheet cell is 16 pixels plus a one-pixel line, so n columns need n * 17 + 1 pixels. The
    // 248 tiles in 30 columns take 9 rows (9 * 17 + 1 = 154), and the 32 objects take 2 rows (35).
    const BitmapCase minimum[] = {{1, 54, 13}, {2, 16 * 17 + 1, 18}, {3, 15 * 17 + 1, 18},
                                  {4, 30 * 17 + 1, 35}, {5, 30 * 17 + 1, 9 * 17 + 1}};
    for (const BitmapCase &c : minimum) {
        BITMAP *b = bitmap_of(dat, c.index);
        ASSERT_NE(nullptr, b) << "object " << c.index;
        EXPECT_GE(b->w, c.w) << "object " << c.index;
        EXPECT_GE(b->h, c.h) << "object " << c.index;
    }
    // The four pointers: x, width, height; each drawn within its own rectangle.
    const int pointers[4][3] = {{0, 14, 11}, {15, 12, 11}, {28, 13, 13}, {42, 12, 12}};
    // Each pointer needs more than 10 non-zero pixels inside its rectangle. The last rectangle
    // ends at x 54, the minimum sheet width.
    for (const auto &p : pointers)
        EXPECT_GT(p[1] * p[2] - count_colour(bitmap_of(dat, 1), p[0], 0, p[1], p[2], 0), 10) << "pointer at " << p[0];
    EXPECT_NE(0, getpixel(bitmap_of(dat, 1), 28 + 6, 6)); // the crosshair's centre
    // Empty pictures: character cell 0 and fringe 0 are drawn on every cell by the editors.
    EXPECT_EQ(256, count_colour(bitmap_of(dat, 2), 1, 1, 16, 16, 0));
    EXPECT_EQ(256, count_colour(bitmap_of(dat, 3), 1, 1, 16, 16, 0));
    // x 154 is 9 * 17 + 1, the tenth cell of the first row.
    EXPECT_GT(256 - count_colour(bitmap_of(dat, 2), 154, 1, 16, 16, 0), 40); // the hero
    for (int n = 1; n < 15; n++) {
        int clear = count_colour(bitmap_of(dat, 3), n * 17 + 1, 1, 16, 16, 0);
        EXPECT_LT(clear, 256) << "fringe " << n;
        EXPECT_GT(clear, 100) << "fringe " << n; // mostly see-through
    }
    for (int n = 0; n < 32; n++)
        EXPECT_LT(count_colour(bitmap_of(dat, 4), n % 30 * 17 + 1, n / 30 * 17 + 1, 16, 16, 0), 256) << "object " << n;
    for (int n = 0; n < 248; n++)
        EXPECT_EQ(0, count_colour(bitmap_of(dat, 5), n % 30 * 17 + 1, n / 30 * 17 + 1, 16, 16, 0)) << "tile " << n;
    unload_datafile(dat);
}

TEST_F(SampleData, FontsAndSongsLoadAsTheirTypes) {
    DATAFILE *fonts = load(game("data/fonts.dat"));
    ASSERT_NE(nullptr, fonts);
    ASSERT_GE(object_count(fonts), 4);
    for (int i = 0; i < 4; i++) {
        ASSERT_EQ(DAT_FONT, fonts[i].type);
        // A width over 42 pixels for seven letters means more than 6 pixels per letter on average.
        EXPECT_GT(text_length((FONT *)fonts[i].dat, "Korvath"), 7 * 6);
    }
    EXPECT_EQ(8, text_height((FONT *)fonts[0].dat));
    EXPECT_EQ(8, text_height((FONT *)fonts[3].dat));
    unload_datafile(fonts);

    DATAFILE *music = load(game("data/music.dat"));
    ASSERT_NE(nullptr, music);
    ASSERT_EQ(2, object_count(music));
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(DAT_MIDI, music[i].type);
        MIDI *song = (MIDI *)music[i].dat;
        // Both songs need a timing base and more than 10 bytes in each of their first two tracks.
        EXPECT_GT(song->divisions, 0);
        EXPECT_GT(song->track[0].len, 10);
        EXPECT_GT(song->track[1].len, 10);
    }
    unload_datafile(music);
}

TEST_F(SampleData, KornetPicturesAndTitleMusicLoad) {
    // These files are loaded on their own, not from a datafile.
    for (const char *file : {"data/images/menu.pcx", "data/images/gui.pcx"}) {
        PALETTE pal;
        BITMAP *b = load_bitmap(game(file).c_str(), pal);
        ASSERT_NE(nullptr, b) << file;
        EXPECT_EQ(640, b->w);
        EXPECT_EQ(480, b->h);
        destroy_bitmap(b);
    }
    MIDI *song = load_midi(game("data/midi/menu.mid").c_str());
    ASSERT_NE(nullptr, song);
    EXPECT_GT(song->divisions, 0);
    EXPECT_GT(song->track[0].len, 10);
    destroy_midi(song);
}

// The record lines of a text table, each cut at single tabs.
std::vector<std::vector<std::string>> read_table(const std::string &path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Empty lines and lines starting with '*' are skipped, so only record lines are counted.
        if (line.empty() || line[0] == '*')
            continue;
        std::vector<std::string> cols;
        std::stringstream cut(line);
        std::string col;
        // Adjacent tabs give an empty column; a tab at the very end adds no column. For example,
        // "3\t3\t\tx" gives {"3", "3", "", "x"}.
        while (std::getline(cut, col, '\t'))
            cols.push_back(col);
        rows.push_back(cols);
    }
    return rows;
}

TEST_F(SampleData, TablesHoldEveryEntry) {
    struct TableCase {
        const char *table;
        int rows;
    } cases[] = {{"tiles.txt", 248}, {"fringe.txt", 15}, {"objects.txt", 32}};
    for (const TableCase &c : cases) {
        auto rows = read_table(game(c.table));
        ASSERT_EQ((size_t)c.rows, rows.size()) << c.table;
        for (size_t i = 0; i < rows.size(); i++) {
            // Every row needs at least four columns because column 3 is read by the map tests.
            ASSERT_GE(rows[i].size(), 4u) << c.table << " row " << i;
            EXPECT_EQ((int)i, atoi(rows[i][0].c_str()));
            EXPECT_EQ((int)i, atoi(rows[i][1].c_str())); // icon = num
        }
    }
}

// Ground numbers of the engine's map file, [y * WORLD + x].
std::vector<int> ground_numbers(const std::vector<unsigned char> &map, int record) {
    // Reads only the first little-endian 32-bit field of each `record`-byte entry. Entries are
    // taken as row-major by y.
    std::vector<int> ground(WORLD * WORLD);
    for (size_t i = 0; i < ground.size(); i++)
        ground[i] = get_le32(&map[i * record]);
    return ground;
}

TEST_F(SampleData, EngineMapAroundTheStartCanBeWalkedAsTheTestsExpect) {
    std::vector<unsigned char> map, objects;
    ASSERT_EQ(0, pack_read_all(game("data/map/map1.map").c_str(), map));
    ASSERT_EQ(2420000u, map.size());
    auto tiles = read_table(game("tiles.txt"));
    ASSERT_EQ(248u, tiles.size());
    std::vector<int> ground = ground_numbers(map, 8);
    // A cell blocks when its ground number is a valid tile whose column 3 ends in 2; for example,
    // 12 blocks and 21 does not.
    auto blocks = [&](int x, int y) {
        int n = ground[y * WORLD + x];
        return n >= 0 && n < 248 && atoi(tiles[n][3].c_str()) % 10 == 2;
    };
    const int walkable[][2] = {{12, 12}, {13, 12}, {14, 12}, {12, 11}};
    for (const auto &c : walkable)
        EXPECT_FALSE(blocks(c[0], c[1])) << c[0] << "," << c[1];
    EXPECT_TRUE(blocks(12, 13));
    // Each pair of neighbouring columns, up to x 22, may match in fewer than 20 of the first 24
    // rows, so the start area is not made of uniform stripes.
    for (int x = 0; x < 22; x++) {
        int same = 0;
        for (int y = 0; y < 24; y++)
            same += ground[y * WORLD + x] == ground[y * WORLD + x + 1];
        EXPECT_LT(same, 20) << "columns " << x << " and " << x + 1;
    }
    ASSERT_EQ(0, pack_read_all(game("data/map/map1.obj").c_str(), objects));
    size_t pos = 0;
    // Each object record is y, x and a count, followed by 4 bytes per object. The records must
    // cover the file exactly, lie within the 23 x 24 start area and not be empty.
    while (pos + 12 <= objects.size()) {
        int y = get_le32(&objects[pos]), x = get_le32(&objects[pos + 4]), count = get_le32(&objects[pos + 8]);
        EXPECT_TRUE(x >= 0 && x < 23 && y >= 0 && y < 24 && count > 0);
        pos += 12 + 4 * (size_t)count;
    }
    EXPECT_EQ(objects.size(), pos);
    EXPECT_GT(pos, 0u);
}

TEST_F(SampleData, EarlyMapUsesTheEarlyLayout) {
    std::vector<unsigned char> map, objects;
    ASSERT_EQ(0, pack_read_all(early("data/map/map1.map").c_str(), map));
    ASSERT_EQ(4840000u, map.size());
    std::vector<int> ground = ground_numbers(map, 16);
    auto engine_tiles = read_table(early("tiles.txt"));
    // In this layout the field at byte 4 of each 16-byte entry must equal column 3 of the tile
    // table for that cell's ground tile.
    int start = ground[12 * WORLD + 12], lake = ground[13 * WORLD + 12];
    EXPECT_EQ(atoi(engine_tiles[start][3].c_str()), get_le32(&map[(12 * WORLD + 12) * 16 + 4]));
    EXPECT_EQ(2, get_le32(&map[(13 * WORLD + 12) * 16 + 4]) % 10) << "tile " << lake;
    ASSERT_EQ(0, pack_read_all(early("data/map/map1.obj").c_str(), objects));
    size_t pos = 0;
    int last_x = -1;
    // Early object records start with x and hold 24 bytes per object. x must never decrease from
    // one record to the next.
    while (pos + 12 <= objects.size()) {
        int x = get_le32(&objects[pos]), count = get_le32(&objects[pos + 8]);
        EXPECT_GE(x, last_x); // column by column
        last_x = x;
        EXPECT_GT(count, 0);
        pos += 12 + 24 * (size_t)count;
    }
    EXPECT_EQ(objects.size(), pos);
    EXPECT_GT(pos, 0u);
    // The same datafiles as the game folder.
    DATAFILE *dat = load(early("data/tiles.dat"));
    ASSERT_NE(nullptr, dat);
    EXPECT_EQ(6, object_count(dat));
    unload_datafile(dat);
}

TEST_F(SampleData, RefusesAWrongCommandLine) {
    // Exit code 2 is expected for no arguments, for `--early` without a folder and for an unknown
    // option.
    EXPECT_EQ(2, run_maker(""));
    EXPECT_EQ(2, run_maker("--early"));
    EXPECT_EQ(2, run_maker("--late " + folders->root + "/x"));
}

} // namespace
