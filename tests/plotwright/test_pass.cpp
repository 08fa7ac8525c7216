// One editor pass: the keyboard step, the overlay-visibility cycle, the status
// line and the frame.
#include <gtest/gtest.h>

#include <vector>

#include "editor_fixture.h"

namespace {

class PassTest : public ::testing::Test {
protected:
    void SetUp() override {
        editor_setup();
        draw_menu(1);
    }
};

struct ScrollCase {
    int corner_x, corner_y, key;
    int want_x, want_y;
};

TEST_F(PassTest, ArrowsMoveTheCornerOneCellAndWrap) {
    const ScrollCase cases[] = {
        {10, 0, KEY_UP, 10, 549},  {10, 549, KEY_DOWN, 10, 0}, {0, 7, KEY_LEFT, 549, 7},
        {549, 7, KEY_RIGHT, 0, 7}, {10, 10, KEY_UP, 10, 9},    {10, 10, KEY_RIGHT, 11, 10},
    };
    for (const ScrollCase &c : cases) {
        CORNER_X = c.corner_x;
        CORNER_Y = c.corner_y;
        key[c.key] = 1;
        do_input();
        EXPECT_EQ(CORNER_X, c.want_x) << "key " << c.key << " from " << c.corner_x << "," << c.corner_y;
        EXPECT_EQ(CORNER_Y, c.want_y) << "key " << c.key << " from " << c.corner_x << "," << c.corner_y;
        EXPECT_EQ(key[c.key], 0);
    }
}

TEST_F(PassTest, OneArrowAPassTheFirstInOrderWins) {
    CORNER_X = CORNER_Y = 5;
    key[KEY_LEFT] = key[KEY_UP] = 1;
    do_input();
    EXPECT_EQ(CORNER_Y, 4);
    EXPECT_EQ(CORNER_X, 5);
    EXPECT_EQ(key[KEY_LEFT], 1);
    do_input();
    EXPECT_EQ(CORNER_X, 4);
    EXPECT_EQ(CORNER_Y, 4);
}

// A step sets the named flags before the pass; a flag the pass keeps stays set.
struct ZoomStep {
    bool press_x, press_z;
    int zoom;
    bool x_kept, z_kept;
};

struct ZoomCase {
    const char *what;
    int start;
    std::vector<ZoomStep> steps;
};

TEST_F(PassTest, ZoomCounterStaysWithinMinusTwoAndTwo) {
    const ZoomCase cases[] = {
        {"X five times", 0,
         {{1, 0, 1, 0, 0}, {1, 0, 2, 0, 0}, {1, 0, 2, 1, 0}, {1, 0, 2, 1, 0}, {1, 0, 2, 1, 0}}},
        {"Z three times", 0, {{0, 1, -1, 0, 0}, {0, 1, -2, 0, 0}, {0, 1, -2, 0, 1}}},
        {"Z while X is held at 2", 2, {{1, 0, 2, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 2, 0, 0}}},
        {"X and Z together below 2", 0, {{1, 1, 1, 0, 1}, {0, 0, 0, 0, 0}}},
    };
    for (const ZoomCase &c : cases) {
        ZOOM = c.start;
        key[KEY_X] = key[KEY_Z] = 0;
        int pass = 0;
        for (const ZoomStep &s : c.steps) {
            pass++;
            if (s.press_x)
                key[KEY_X] = 1;
            if (s.press_z)
                key[KEY_Z] = 1;
            do_input();
            EXPECT_EQ(ZOOM, s.zoom) << c.what << ", pass " << pass;
            EXPECT_EQ(key[KEY_X] != 0, s.x_kept) << c.what << ", pass " << pass;
            EXPECT_EQ(key[KEY_Z] != 0, s.z_kept) << c.what << ", pass " << pass;
        }
    }
}

TEST_F(PassTest, HeldLayerKeyRedrawsItsPaletteAndDropsTheBrushEveryPass) {
    struct {
        bool one, two;
        int layer;
    } cases[] = {{true, false, 1}, {false, true, 2}, {true, true, 1}};
    for (const auto &c : cases) {
        key[KEY_1] = c.one;
        key[KEY_2] = c.two;
        for (int pass = 0; pass < 2; pass++) {
            brush_selected = 3;
            do_input();
            EXPECT_EQ(DRAWING_LAYER, c.layer);
            EXPECT_EQ(brush_selected, -1);
            EXPECT_EQ(key[KEY_1] != 0, c.one);  // the flags are kept
            EXPECT_EQ(key[KEY_2] != 0, c.two);
        }
    }
    key[KEY_1] = key[KEY_2] = 0;
    brush_selected = 3;
    do_input();
    EXPECT_EQ(brush_selected, 3);
}

TEST_F(PassTest, MiddleClicksCycleTheOverlayLayers) {
    const struct {
        int rotation, fringe, objects;
    } after[] = {{1, -1, 0}, {2, 0, 0}, {3, 0, -1}, {0, -1, -1}, {1, -1, 0}};
    for (const auto &a : after) {
        EXPECT_EQ(draw_rotate(), 0);
        EXPECT_EQ(draw_rotation, a.rotation);
        EXPECT_EQ(draw_fringe, a.fringe) << "after step to " << a.rotation;
        EXPECT_EQ(draw_objects, a.objects) << "after step to " << a.rotation;
    }
}

TEST_F(PassTest, StatusLineShowsLayerCornerAndZoom) {
    rectfill(vbuffer, 0, 0, 1023, 17, 99);
    draw_menu(2);
    CORNER_X = 0;
    CORNER_Y = 549;
    ZOOM = -2;
    draw_top_text();
    EXPECT_TRUE(shows_text(vbuffer, 18, 4, "Editing Layer: 2 - Coords: 0:549 - Zoom: -2"));
    EXPECT_TRUE(shows_text(vbuffer, 580, 4, "+ FRINGE +"));
    EXPECT_TRUE(all_colour(vbuffer, 18, 0, 1023, 3, EDITOR_BACKGROUND));
    EXPECT_TRUE(all_colour(vbuffer, 0, 0, 17, 17, 99));  // left of the status line stays
    draw_menu(1);
    draw_top_text();
    EXPECT_TRUE(shows_text(vbuffer, 18, 4, "Editing Layer: 1 - Coords: 0:549 - Zoom: -2"));
    EXPECT_TRUE(shows_text(vbuffer, 580, 4, "+ TILES +"));
}

// The frame goes into a memory bitmap standing in for the screen.
class FrameTest : public PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        saved_screen = screen;
        screen = create_bitmap(GAME_SCREEN_W, GAME_SCREEN_H);
        clear_to_color(screen, 0);
        map.tile[0][0].num = 4;
        map.fringe[0][0].num = 6;
        map.objects[0][0] = new ObjectList();
        Object *ob = new Object();
        ob->icon = 33;
        map.objects[0][0]->addObject(ob);
    }
    void TearDown() override {
        destroy_bitmap(screen);
        screen = saved_screen;
    }
    BITMAP *saved_screen;
};

// In view cell (0, 0): the fringe covers the left half, the object the top half.
TEST_F(FrameTest, FrameDrawsTheShownLayersAndCopiesTheBackBuffer) {
    const int ground = tile_colour(tiledb[4].icon), fringe = fringe_colour(fringedb[6].icon),
              object = object_colour(33);
    const struct {
        int steps;  // middle clicks before the frame
        int top_left, top_right, bottom_left;
    } cases[] = {
        {0, object, object, fringe},
        {1, fringe, ground, fringe},
        {2, ground, ground, ground},
        {3, object, object, ground},
        {4, object, object, fringe},
    };
    for (const auto &c : cases) {
        draw_fringe = draw_objects = -1;
        draw_rotation = 0;
        for (int i = 0; i < c.steps; i++)
            draw_rotate();
        draw_all();
        EXPECT_EQ(getpixel(screen, 18 + 2, 18 + 2), c.top_left) << c.steps << " steps";
        EXPECT_EQ(getpixel(screen, 18 + 12, 18 + 2), c.top_right) << c.steps << " steps";
        EXPECT_EQ(getpixel(screen, 18 + 2, 18 + 12), c.bottom_left) << c.steps << " steps";
    }
    EXPECT_TRUE(shows_text(screen, 18, 4, "Editing Layer: 1 - Coords: 0:0 - Zoom: 0"));
    EXPECT_EQ(getpixel(screen, palette_x(0), palette_y(0)), tile_colour(tile_icon(0)));  // palette kept
    // The next cell: ground 0 under fringe 0, which is drawn like any other fringe.
    EXPECT_EQ(getpixel(screen, 18 + 16 + 12, 18 + 16), tile_colour(tiledb[0].icon));
    EXPECT_EQ(getpixel(screen, 18 + 16, 18 + 16 + 12), fringe_colour(fringedb[0].icon));
}

}  // namespace
