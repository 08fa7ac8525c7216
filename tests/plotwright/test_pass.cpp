// One editor pass: the keyboard step, the overlay-visibility cycle, the status
// line and the frame; then whole passes: the mouse buttons, painting with the
// left button held, and the mouse pointer.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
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
class ScreenTest : public PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        saved_screen = screen;
        screen = create_bitmap(GAME_SCREEN_W, GAME_SCREEN_H);
        clear_to_color(screen, 0);
    }
    void TearDown() override {
        destroy_bitmap(screen);
        screen = saved_screen;
    }
    BITMAP *saved_screen;
};

class FrameTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        map.tile[0][0].num = 4;
        map.fringe[0][0].num = 6;
        map.objects[0][0] = new ObjectList();
        Object *ob = new Object();
        ob->icon = 33;
        map.objects[0][0]->addObject(ob);
    }
    void TearDown() override {
        release_object_list(map.objects[0][0]);
        map.objects[0][0] = nullptr;
        ScreenTest::TearDown();
    }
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

const int LEFT = 1, RIGHT = 2, MIDDLE = 4;

// One pass of the editor loop with the mouse at (x, y) and `buttons` down.
void pass_at(int x, int y, int buttons) {
    mouse_x = x;
    mouse_y = y;
    mouse_b = buttons;
    edit_pass();
}

// Middle of palette place i.
int place_x(int i) { return palette_x(i) + 8; }
int place_y(int i) { return palette_y(i) + 8; }

using EditPassTest = ScreenTest;

// A pass draws only the status line and the map view: the palette (its grid
// lines included), the preview and the rest of the panel reach the screen as
// the back buffer held them.
TEST_F(EditPassTest, PassKeepsThePaletteAndEverythingOutsideStatusLineAndView) {
    for (int layer : {1, 2}) {
        draw_menu(layer);
        mouse_x = palette_x(3);
        mouse_y = palette_y(3);
        get_brush();  // a preview to keep
        BITMAP *before = create_bitmap(vbuffer->w, vbuffer->h);
        blit(vbuffer, before, 0, 0, 0, 0, vbuffer->w, vbuffer->h);
        pass_at(800, 500, 0);
        EXPECT_TRUE(all_colour(screen, 580, 18, 1005, 18, EDITOR_TEXT)) << "layer " << layer << ": palette's top line";
        int changed = 0;
        for (int y = 0; y < GAME_SCREEN_H; y++)
            for (int x = 0; x < GAME_SCREEN_W; x++) {
                bool status_line = x >= 18 && y <= 17;
                bool view = x >= 18 && x <= 577 && y >= 18 && y <= 609;
                if (!status_line && !view)
                    changed += getpixel(screen, x, y) != getpixel(before, x, y);
            }
        EXPECT_EQ(changed, 0) << "layer " << layer;
        destroy_bitmap(before);
    }
}

struct ButtonCase {
    const char *what;
    bool on_palette;  // else in the view, over view cell (4, 6)
    int buttons;
    int brush, rotation, mouse_b;  // afterwards
    bool painted, inspected;
};

// The buttons are set once and two passes run, as when the library reports
// no new mouse input in between: a click that is taken is not seen again.
TEST_F(EditPassTest, MiddleAndRightClicksAreTakenBeforeTheLeftButton) {
    const ButtonCase cases[] = {
        {"middle in the view", false, MIDDLE, 5, 1, 0, false, false},
        {"middle and left in the view", false, MIDDLE | LEFT, 5, 1, 0, false, false},
        {"middle and right in the view", false, MIDDLE | RIGHT, 5, 1, 0, false, false},
        {"right and left in the view", false, RIGHT | LEFT, -1, 0, 0, false, false},
        {"left in the view", false, LEFT, 5, 0, LEFT, true, false},
        {"middle and left on the palette", true, MIDDLE | LEFT, 5, 1, 0, false, false},
        {"right and left on the palette", true, RIGHT | LEFT, -1, 0, 0, false, false},
        {"left on the palette", true, LEFT, 7, 0, 0, false, false},
    };
    for (const ButtonCase &c : cases) {
        SCOPED_TRACE(c.what);
        clear_world();
        draw_menu(1);
        brush_selected = 5;
        draw_fringe = draw_objects = -1;
        draw_rotation = 0;
        int x = c.on_palette ? place_x(7) : view_px(4), y = c.on_palette ? place_y(7) : view_px(6);
        pass_at(x, y, c.buttons);
        edit_pass();
        EXPECT_EQ(brush_selected, c.brush);
        EXPECT_EQ(draw_rotation, c.rotation);
        EXPECT_EQ(mouse_b, c.mouse_b);
        EXPECT_EQ(map.tile[4][6].num == 5, c.painted);
        EXPECT_EQ(!all_colour(vbuffer, 590, 201, 1023, 219, EDITOR_BACKGROUND), c.inspected);
    }
}

// The mouse moves one view cell (or more) a pass with the left button held:
// each cell under it is painted, and shown, in that pass; with no brush the
// inspect lines follow it.
TEST_F(EditPassTest, DraggingWithTheLeftButtonPaintsEveryCellPassedOver) {
    const int path[][2] = {{2, 3}, {3, 3}, {4, 4}, {4, 5}, {10, 5}, {34, 36}};
    const int shown = tile_colour(tile_icon(9));
    for (int brush : {9, -1}) {
        SCOPED_TRACE(brush < 0 ? "no brush" : "brush 9");
        clear_world();
        draw_menu(1);
        brush_selected = brush;
        mouse_b = LEFT;  // pressed once, then held
        for (const auto &cell : path) {
            mouse_x = view_px(cell[0], 12);  // right of the fringe's solid half
            mouse_y = view_px(cell[1], 9);
            edit_pass();
            if (brush >= 0) {
                EXPECT_EQ(map.tile[cell[0]][cell[1]].num, 9) << cell[0] << "," << cell[1];
                EXPECT_EQ(getpixel(screen, mouse_x, mouse_y), shown) << cell[0] << "," << cell[1];
            } else {
                std::string line =
                    "(" + std::to_string(cell[0]) + "," + std::to_string(cell[1]) + ") tile: 0  fringe: 0";
                EXPECT_TRUE(shows_text(screen, 590, 201, line)) << line;
            }
        }
        int changed = 0;
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++)
                changed += map.tile[x][y].num != 0;
        EXPECT_EQ(changed, brush >= 0 ? 6 : 0);
    }
}

// The library keeps a pointer picture only while a mouse driver is installed:
// a do-nothing driver stands in, with the library's own pointer drawing
// switched off. Every pointer the editor sets is a new picture, so a changed
// `mouse_sprite` tells that the pass set the pointer.
class PointerPassTest : public EditPassTest {
protected:
    MOUSE_DRIVER stand_in;
    void SetUp() override {
        EditPassTest::SetUp();
        install_stand_in_mouse(stand_in);
        select_mouse_cursor(MOUSE_CURSOR_NONE);
        display.setMousePointer(POINTER_PALETTE);  // as the loop starts
    }
    void TearDown() override {
        show_mouse(NULL);
        set_mouse_sprite(NULL);
        select_mouse_cursor(MOUSE_CURSOR_ALLEGRO);
        mouse_driver = NULL;
        EditPassTest::TearDown();
    }
};

struct PointerStep {
    const char *what;
    int x, y, buttons;
    int pointer;
    bool set;  // whether the pass set the pointer
};

TEST_F(PointerPassTest, PointerFollowsPlaceAndBrushAndIsSetOnlyWhenItChanges) {
    const PointerStep steps[] = {
        {"over the palette, as the loop starts", place_x(0), place_y(0), 0, POINTER_PALETTE, false},
        {"into the view without a brush", view_px(3), view_px(3), 0, POINTER_INSPECT, true},
        {"on in the view", view_px(9), view_px(3), 0, POINTER_INSPECT, false},
        {"the status line", 300, 5, 0, POINTER_INSPECT, false},
        {"a click on brush 0", place_x(0), place_y(0), LEFT, POINTER_PALETTE, true},
        {"into the view with brush 0", view_px(3), view_px(3), 0, POINTER_BRUSH, true},
        {"the preview area with brush 0", 100, 700, 0, POINTER_BRUSH, false},
        {"the left border with brush 0", 5, 300, 0, POINTER_BRUSH, false},
        {"a right click drops the brush", 100, 700, RIGHT, POINTER_INSPECT, true},
        {"a click on brush 247", place_x(247), place_y(247), LEFT, POINTER_PALETTE, true},
        {"on over the palette", place_x(100), place_y(100), 0, POINTER_PALETTE, false},
        {"the panel below the palette with brush 247", 800, 500, 0, POINTER_BRUSH, true},
        {"a click on an empty palette place", place_x(248), place_y(248), LEFT, POINTER_PALETTE, true},
        {"into the view with no brush again", view_px(20), view_px(30), 0, POINTER_INSPECT, true},
    };
    for (const PointerStep &s : steps) {
        BITMAP *before = mouse_sprite;
        pass_at(s.x, s.y, s.buttons);
        EXPECT_EQ(MOUSE_NUM, s.pointer) << s.what;
        EXPECT_EQ(mouse_sprite != before, s.set) << s.what;
    }
}

}  // namespace
