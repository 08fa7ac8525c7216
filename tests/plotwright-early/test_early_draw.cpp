#include <gtest/gtest.h>

#include <limits.h>

#include "display.h"
#include "early_support.h"
#include "frame.h"
#include "painting.h"

namespace {

// Sheets whose cell n is filled with one colour: ground cell n with 100 + n,
// object cell n with 50 + n. Fringe cell 1 has colour 200 in its top-left
// pixel only; the rest of the fringe sheet is the mask colour.
BITMAP *sheet(int base) {
    BITMAP *bmp = create_bitmap(30 * 17 + 1, 2 * 17 + 1);
    clear_to_color(bmp, 0);
    for (int n = 0; n < 60; n++) {
        int c[2];
        get_gif_coords(n, c);
        rectfill(bmp, c[0], c[1], c[0] + 15, c[1] + 15, base + n);
    }
    return bmp;
}

class EarlyDrawTest : public EarlyMapTest {
protected:
    void SetUp() override {
        EarlyMapTest::SetUp();
        ground = sheet(100);
        things = sheet(50);
        rectfill(things, 1 + 2 * 17 + 8, 1, 1 + 2 * 17 + 15, 16, 0);  // object 2: right half masked
        overlay = create_bitmap(30 * 17 + 1, 17 + 1);
        clear_to_color(overlay, 0);
        putpixel(overlay, 18, 1, 200);
        for (int i = 0; i < 6; i++)
            entries[i] = DATAFILE{nullptr, DAT_BITMAP, 0, nullptr};
        entries[SHEET_FRINGE].dat = overlay;
        entries[SHEET_OBJECTS].dat = things;
        entries[SHEET_TILES].dat = ground;
        entries[6] = DATAFILE{nullptr, DAT_END, 0, nullptr};
        tiles = entries;
        gamearea = create_bitmap(368, 384);
        vbuffer = create_bitmap(640, 480);
        clear_to_color(vbuffer, 1);
        screen = create_bitmap(640, 480);  // no graphics mode: blitBuffer copies nothing
    }
    void TearDown() override {
        destroy_bitmap(screen);
        screen = nullptr;
        destroy_bitmap(vbuffer);
        destroy_bitmap(gamearea);
        vbuffer = gamearea = nullptr;
        tiles = nullptr;
        destroy_bitmap(ground);
        destroy_bitmap(things);
        destroy_bitmap(overlay);
        EarlyMapTest::TearDown();
    }
    BITMAP *ground, *things, *overlay;
    DATAFILE entries[7];
};

TEST_F(EarlyDrawTest, DrawsGroundFringeAndObjectsOfTheFixedView) {
    map.tile[4][0].num = 3;
    map.fringe[1][1].num = 1;
    map.save();  // plants icon 0 and icon 2 in (5, 5), icon 31 in (6, 6)
    put_object(3, 7, {0, 1, 0, 0, 0, 0});
    map.draw();

    EXPECT_EQ(100, getpixel(gamearea, 0, 0));
    EXPECT_EQ(103, getpixel(gamearea, 64, 0));
    EXPECT_EQ(103, getpixel(gamearea, 79, 15));
    EXPECT_EQ(200, getpixel(gamearea, 16, 16));  // fringe over ground
    EXPECT_EQ(100, getpixel(gamearea, 17, 16));  // the fringe's mask shows the ground
    EXPECT_EQ(52, getpixel(gamearea, 80, 80));   // icon 2 over icon 0 ...
    EXPECT_EQ(50, getpixel(gamearea, 88, 80));   // ... whose right half shows through
    EXPECT_EQ(81, getpixel(gamearea, 96, 96));
    EXPECT_EQ(51, getpixel(gamearea, 48, 112));  // column 3, row 7
    EXPECT_EQ(100, getpixel(gamearea, 112, 48)); // not row 3, column 7
    EXPECT_EQ(51, getpixel(vbuffer, 66, 130));   // the view lies at (18, 18)
    EXPECT_EQ(1, getpixel(vbuffer, 17, 17));
    EXPECT_EQ(100, getpixel(vbuffer, 18 + 367, 18 + 383));
}

// Numbers whose square lies off the sheet draw nothing and touch nothing else.
TEST_F(EarlyDrawTest, NumbersOffTheSheetDrawNothing) {
    clear_to_color(gamearea, 7);
    int nums[] = {-1, 60, 1000, INT_MAX, INT_MIN};
    for (int i = 0; i < 5; i++) {
        map.tile[i][0].num = nums[i];
        map.fringe[i][1].num = nums[i];
        put_object(i, 2, {0, nums[i], 0, 0, 0, 0});
    }
    map.draw();
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(7, getpixel(gamearea, 16 * i + 8, 8)) << nums[i];
        EXPECT_EQ(100, getpixel(gamearea, 16 * i + 8, 24)) << nums[i];
        EXPECT_EQ(100, getpixel(gamearea, 16 * i + 8, 40)) << nums[i];
    }
}

// Whole frames: a stand-in graphics driver gives the screen the editor's size,
// so that the map's draw copies the back buffer into the memory screen.
class EarlyFrameTest : public EarlyDrawTest {
protected:
    void SetUp() override {
        EarlyDrawTest::SetUp();
        memset(&driver, 0, sizeof driver);
        driver.name = driver.desc = driver.ascii_name = "memory";
        driver.w = EARLY_SCREEN_W;
        driver.h = EARLY_SCREEN_H;
        gfx_driver = &driver;
        clear_to_color(screen, 1);
        for (int x = 0; x < VIEW_COLS; x++)
            map.tile[x][VIEW_ROWS - 1].num = 45;  // the view's bottom row: a colour the palette's first row lacks
    }
    void TearDown() override {
        gfx_driver = nullptr;
        EarlyDrawTest::TearDown();
    }

    // Pixels of the palette's place (5, 394) .. (515, 428) on the screen that
    // differ from the view where the view lies over it and elsewhere from
    // `palette` (the sheet, or nothing: the background colour 1).
    int wrong_pixels(bool palette) {
        int wrong = 0;
        for (int y = 394; y < 394 + ground->h; y++)
            for (int x = 5; x < 5 + ground->w; x++) {
                bool view = x >= 18 && x <= 385 && y <= 401;
                int want = view ? getpixel(gamearea, x - 18, y - 18) : palette ? getpixel(ground, x - 5, y - 394) : 1;
                wrong += getpixel(screen, x, y) != want;
            }
        return wrong;
    }
    GFX_DRIVER driver;
};

// The palette is drawn after the frame has gone out: the first frame has none,
// and every frame shows the view over the palette's top 8 rows for x 18..385.
TEST_F(EarlyFrameTest, PaletteShowsFromTheSecondFrameUnderTheViewsBottomRows) {
    draw_all();
    EXPECT_EQ(0, wrong_pixels(false)) << "first frame";
    EXPECT_EQ(145, getpixel(screen, 100, 398));
    for (int frame = 2; frame <= 3; frame++) {
        draw_all();
        EXPECT_EQ(0, wrong_pixels(true)) << "frame " << frame;
    }
    EXPECT_EQ(145, getpixel(screen, 18, 394));   // the view's bottom rows ...
    EXPECT_EQ(145, getpixel(screen, 385, 401));
    EXPECT_EQ(100, getpixel(screen, 17, 395));   // ... not left of them ...
    EXPECT_EQ(122, getpixel(screen, 386, 395));  // ... nor right of them
    EXPECT_EQ(101, getpixel(screen, 30, 402));   // nor below
}

// A font of solid 8 x 8 blocks: as big as the library's font, but other pixels.
FONT *block_font() {
    BITMAP *sheet = create_bitmap_ex(8, 95 * 9 + 1, 10);
    clear_to_color(sheet, 255);
    for (int i = 0; i < 95; i++)
        rectfill(sheet, 1 + 9 * i, 1, 8 + 9 * i, 8, 2);
    FONT *f = grab_font_from_bitmap(sheet);
    destroy_bitmap(sheet);
    return f;
}

// Pixels of (x, y, w, h) where `a` differs from `b`, or from colour `b_colour` when `b` is none.
int differing(BITMAP *a, BITMAP *b, int b_colour, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            n += getpixel(a, x, y) != (b ? getpixel(b, x, y) : b_colour);
    return n;
}

// The status texts of a pick and a paint, as the frame shows them: font 0 of the fonts
// datafile (the library's font here; the others are block fonts), at (320, 470), in the
// colour (255, 35, 70) (palette entry 77 here), over the back buffer; erased again after.
TEST_F(EarlyFrameTest, StatusTextsShowInFontZeroAtTheStatusAreaInTheirColour) {
    FONT *blocks = block_font();
    DATAFILE font_entries[5];
    font_entries[0] = DATAFILE{font, DAT_FONT, 0, nullptr};
    for (int i = 1; i < 4; i++)
        font_entries[i] = DATAFILE{blocks, DAT_FONT, 0, nullptr};
    font_entries[4] = DATAFILE{nullptr, DAT_END, 0, nullptr};
    fonts = font_entries;
    PALETTE pal;
    memcpy(pal, default_palette, sizeof(PALETTE));
    pal[77] = RGB{63, 8, 17, 0};
    select_palette(pal);
    CANTO_X = CANTO_Y = 0;

    struct Case {
        void (*action)();
        int mx, my;
        const char *shown;
    } cases[] = {
        {get_brush, 639, 395, "DRAGGING: 37"},
        {drop_on_map, 21, 21, "DROP: 1:1"},
    };
    BITMAP *expected = create_bitmap(640, 480);
    for (const Case &c : cases) {
        blit(vbuffer, expected, 0, 0, 0, 0, 640, 480);
        textout_ex(expected, font, c.shown, 320, 470, 77, -1);
        mouse_x = c.mx;
        mouse_y = c.my;
        c.action();
        EXPECT_EQ(0, differing(vbuffer, expected, 0, 0, 0, 640, 480)) << c.shown;
        draw_all();
        EXPECT_EQ(0, differing(screen, expected, 0, 320, 470, 320, 10)) << c.shown << " on the screen";
        erase_status();
        EXPECT_EQ(0, differing(vbuffer, nullptr, BACKGROUND, 320, 470, 320, 10)) << c.shown << " erased";
    }
    EXPECT_EQ(37, map.tile[1][1].num);
    destroy_bitmap(expected);
    unselect_palette();
    fonts = nullptr;
    destroy_font(blocks);
}

}  // namespace
