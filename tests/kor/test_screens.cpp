// The intro and title screens and the HUD on entering the game, shown on a
// memory screen: what each step puts where, in which palette, in which order.
#include "world_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "datafile_writer.h"

// The library's palette, fade and pause calls are replaced in this whole test
// program (the program's own definitions are linked before the library's): each
// call is recorded with what the test `seen` reports at that moment, and done at once.
static std::vector<std::string> calls;
static std::function<std::string()> seen = [] { return std::string(); };
static std::vector<std::pair<std::string, const RGB *>> known_palettes;

static bool same_colours(const RGB *a, const RGB *b) {
    for (int i = 0; i < PAL_SIZE; i++)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b)
            return false;
    return true;
}

static std::string palette_name(const RGB *p) {
    for (const auto &known : known_palettes)
        if (same_colours(p, known.second))
            return known.first;
    return "another palette";
}

static void record(const std::string &call) {
    calls.push_back(call + " | " + seen());
}

void set_palette(const RGB *p) {
    record("set_palette(" + palette_name(p) + ")");
    set_palette_range(p, 0, PAL_SIZE - 1, FALSE);
}

void fade_in(const RGB *p, int speed) {
    record("fade_in(" + palette_name(p) + ", " + std::to_string(speed) + ")");
    set_palette_range(p, 0, PAL_SIZE - 1, FALSE);
}

void fade_out(int speed) {
    record("fade_out(" + std::to_string(speed) + ")");
    set_palette_range(black_palette, 0, PAL_SIZE - 1, FALSE);
}

void rest(unsigned int time) {
    record("rest(" + std::to_string(time) + ")");
}

namespace {

// The title's text colours: the entries of the title palette nearest to
// (40, 40, 70) and (35, 35, 70); no picture uses them.
const int CREDIT_COLOUR = 201, VERSION_COLOUR = 202;

// A full-screen picture whose colour changes from each pixel to the next along
// both axes (so a shifted copy shows), with scattered holes of colour 0.
BITMAP *make_picture(int seed) {
    BITMAP *b = create_bitmap(GAME_SCREEN_W, GAME_SCREEN_H);
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            putpixel(b, x, y, (x / 3 + y / 5 + seed) % 5 ? 1 + (x * 7 + y * 13 + seed * 50) % 199 : 0);
    return b;
}

// `under` with `picture` over it at (0, 0), colour 0 see-through.
BITMAP *composed(BITMAP *under, BITMAP *picture) {
    BITMAP *b = copy_of(under);
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            if (getpixel(picture, x, y))
                putpixel(b, x, y, getpixel(picture, x, y));
    return b;
}

}  // namespace

// "data/images.dat" in memory: the intro and title palettes, the HUD, the two
// intro pictures and the title picture. The back buffer starts with a pattern
// of its own, the screen in colour 250.
class ScreenTest : public WorldTest {
protected:
    enum { INTRO_PALETTE, TITLE_PALETTE, HUD, INTRO_1, INTRO_2, TITLE, IMAGES_COUNT };
    DATAFILE images_dat[IMAGES_COUNT + 1];
    PALETTE intro_palette, title_palette;
    MemoryScreen *memory_screen = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        memory_screen = new MemoryScreen();
        for (int i = 0; i < PAL_SIZE; i++) {
            intro_palette[i] = {(unsigned char)(63 - i % 64), 20, 0, 0};
            title_palette[i] = {0, (unsigned char)(i % 64), 63, 0};
        }
        title_palette[CREDIT_COLOUR] = {10, 10, 17, 0};   // (40, 40, 70) in 6 bits
        title_palette[VERSION_COLOUR] = {8, 8, 17, 0};    // (35, 35, 70) in 6 bits
        known_palettes = {{"black", black_palette}, {"intro", intro_palette},
                          {"title", title_palette}, {"game", game_palette}};
        memset(images_dat, 0, sizeof images_dat);
        images_dat[INTRO_PALETTE] = {intro_palette, DAT_PALETTE, sizeof(PALETTE), NULL};
        images_dat[TITLE_PALETTE] = {title_palette, DAT_PALETTE, sizeof(PALETTE), NULL};
        for (int i = HUD; i < IMAGES_COUNT; i++)
            images_dat[i] = {make_picture(i), DAT_BITMAP, 0, NULL};
        images_dat[IMAGES_COUNT].type = DAT_END;
        images = images_dat;
        for (int y = 0; y < GAME_SCREEN_H; y++)
            for (int x = 0; x < GAME_SCREEN_W; x++)
                putpixel(vbuffer, x, y, 203 + (x + 2 * y) % 40);
        clear_to_color(screen, 250);
        calls.clear();
    }

    void TearDown() override {
        seen = [] { return std::string(); };
        known_palettes.clear();
        for (int i = HUD; i < IMAGES_COUNT; i++)
            destroy_bitmap(picture(i));
        images = NULL;
        delete memory_screen;
        WorldTest::TearDown();
    }

    BITMAP *picture(int i) { return (BITMAP *)images_dat[i].dat; }
};

// The intro pictures, then the title, each over what the back buffer holds:
// the screen turns black, a pause, the picture reaches the screen whole and its
// palette fades in; an intro picture stays a second and fades out.
TEST_F(ScreenTest, EachScreenIsComposedOverTheBackBufferThenFadedIn) {
    struct Case {
        int s;
        std::vector<std::string> calls;
    } cases[] = {
        {3, {"set_palette(black) | before", "rest(500) | before", "fade_in(intro, 2) | picture",
             "rest(1000) | picture", "fade_out(2) | picture"}},
        {4, {"set_palette(black) | before", "rest(500) | before", "fade_in(intro, 2) | picture",
             "rest(1000) | picture", "fade_out(2) | picture"}},
        {5, {"set_palette(black) | before", "rest(500) | before", "fade_in(title, 2) | picture",
             "rest(150) | picture"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.s);
        BITMAP *before = copy_of(screen);
        BITMAP *want = composed(vbuffer, picture(c.s));
        seen = [&] {
            if (!differing_pixels(screen, before))
                return "before";
            return differing_pixels(screen, want) ? "other" : "picture";
        };
        calls.clear();
        display.show_screen(c.s);
        EXPECT_EQ(calls, c.calls);
        if (c.s <= 4) {
            EXPECT_EQ(differing_pixels(vbuffer, want), 0);
            EXPECT_EQ(differing_pixels(screen, want), 0);
        } else {  // the title's texts, into the back buffer and then onto the screen
            EXPECT_GT(differing_pixels(vbuffer, want), 0);
            EXPECT_EQ(differing_pixels(screen, vbuffer), 0);
        }
        destroy_bitmap(before);
        destroy_bitmap(want);
    }
}

// With a font of solid 8 x 8 glyphs each text is one filled box: the credit
// line centred on x 320 from y 468, "Kor v0.01" ending at x 494 from y 175,
// each in its colour of the title palette; the rest is the title picture.
TEST_F(ScreenTest, TitleTextsStandAtTheirPlacesInTheirColours) {
    TempFolder folder;
    MonoFont solid{32, std::vector<MonoGlyph>(95, MonoGlyph{8, 8, Bytes(8, 0xFF)})};
    ASSERT_EQ(write_datafile("solid.dat", {{DAT_FONT, "SOLID", dat_font_data(solid)}}), 0);
    DATAFILE *solid_dat = load_datafile("solid.dat");
    ASSERT_NE(solid_dat, nullptr);
    fonts_dat[0].dat = solid_dat[0].dat;
    BITMAP *want = composed(vbuffer, picture(TITLE));

    display.show_screen(5);

    int left = GAME_SCREEN_W, right = -1, top = GAME_SCREEN_H, bottom = -1;
    for (int y = 0; y < GAME_SCREEN_H; y++)
        for (int x = 0; x < GAME_SCREEN_W; x++)
            if (getpixel(screen, x, y) == CREDIT_COLOUR) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    int width = right - left + 1;
    EXPECT_EQ(top, 468);
    EXPECT_EQ(bottom, 475);
    EXPECT_GT(width, 0);
    EXPECT_EQ(width % 8, 0);
    EXPECT_EQ(left, 320 - width / 2);
    rectfill(want, left, 468, right, 475, CREDIT_COLOUR);
    rectfill(want, 495 - 9 * 8, 175, 494, 182, VERSION_COLOUR);
    EXPECT_EQ(differing_pixels(screen, want), 0);
    destroy_bitmap(want);
    unload_datafile(solid_dat);
}

// The version text itself, in the library's font.
TEST_F(ScreenTest, TitleShowsTheVersion) {
    BITMAP *want = composed(vbuffer, picture(TITLE));
    textout_ex(want, font, "Kor v0.01", 495 - 9 * 8, 175, VERSION_COLOUR, -1);
    display.show_screen(5);
    int wrong = 0;
    for (int y = 170; y < 190; y++)
        for (int x = 400; x < 520; x++)
            wrong += getpixel(screen, x, y) != getpixel(want, x, y);
    EXPECT_EQ(wrong, 0);
    destroy_bitmap(want);
}

// Entering the game: the HUD over the title in the back buffer and on the
// screen, the view drawn, the game palette faded in at speed 3, then pointer 4.
TEST_F(ScreenTest, EnteringTheGameShowsTheHudThenFadesInTheGamePalette) {
    paint_picture(sheet(TILE_SHEET), 0, 30);
    BITMAP *hud = composed(vbuffer, picture(HUD));
    BITMAP *view = create_bitmap(GAME_VIEW_W, GAME_VIEW_H);
    clear_to_color(view, 30);
    MOUSE_NUM = 0;
    seen = [&] {
        return std::string(differing_pixels(screen, hud) ? "no HUD" : "HUD") +
               (differing_pixels(gamearea, view) ? ", no view" : ", view") + ", pointer " +
               std::to_string(MOUSE_NUM);
    };

    enter_game();

    EXPECT_EQ(calls, std::vector<std::string>{"fade_in(game, 3) | HUD, view, pointer 0"});
    EXPECT_EQ(MOUSE_NUM, 4);
    EXPECT_EQ(differing_pixels(vbuffer, hud), 0);
    destroy_bitmap(hud);
    destroy_bitmap(view);
}
