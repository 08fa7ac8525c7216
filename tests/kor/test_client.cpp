// The client's input step (key order, consumption, corner wrap) and its game
// frame (view at (18, 18), avatar, coordinates panel, the rest kept).
#include "world_fixture.h"

#include <initializer_list>
#include <vector>

class ClientTest : public WorldTest {};

// Each case sets the pressed keys, the player and the corner, runs do_input `passes` times, then
// checks both positions and which keys are still held. In every case the corner stays 12 cells
// behind the player on each axis, wrapped into 0..549: in "up before left", player y 12 becomes
// 11, so corner y 0 - 1 becomes 549.
TEST_F(ClientTest, InputStepUsesTheFirstArrowInOrderAndWrapsTheCorner) {
    struct Case {
        const char *name;
        std::vector<int> pressed;
        int passes;
        int32_t px, py, cx, cy;          // player and corner before
        int32_t epx, epy, ecx, ecy;      // and after
        std::vector<int> still_pressed;
        // When true, the cell above the player holds ground 9, which is made blocking below.
        bool blocked_above;              // the cell above the player is blocked water
    } cases[] = {
        {"up before left", {KEY_UP, KEY_LEFT}, 1, 12, 12, 0, 0, 12, 11, 0, 549, {KEY_LEFT}, false},
        {"then left", {KEY_UP, KEY_LEFT}, 2, 12, 12, 0, 0, 11, 11, 549, 549, {}, false},
        {"up before all", {KEY_RIGHT, KEY_LEFT, KEY_DOWN, KEY_UP}, 1, 50, 50, 38, 38, 50, 49, 38, 37,
         {KEY_DOWN, KEY_LEFT, KEY_RIGHT}, false},
        {"down before left, right", {KEY_RIGHT, KEY_LEFT, KEY_DOWN}, 1, 50, 50, 38, 38, 50, 51, 38, 39,
         {KEY_LEFT, KEY_RIGHT}, false},
        {"left before right", {KEY_RIGHT, KEY_LEFT}, 1, 50, 50, 38, 38, 49, 50, 37, 38, {KEY_RIGHT}, false},
        {"right wraps 549 to 0", {KEY_RIGHT}, 1, 11, 12, 549, 0, 12, 12, 0, 0, {}, false},
        {"down wraps 549 to 0", {KEY_DOWN}, 1, 12, 11, 0, 549, 12, 12, 0, 0, {}, false},
        {"blocked step uses the press", {KEY_UP}, 1, 12, 12, 0, 0, 12, 12, 0, 0, {}, true},
        {"north edge uses the press", {KEY_UP}, 1, 12, 0, 0, 538, 12, 0, 0, 538, {}, false},
        {"east edge uses the press", {KEY_RIGHT}, 1, 549, 30, 537, 18, 549, 30, 537, 18, {}, false},
        {"no arrow, no step", {KEY_ENTER}, 1, 12, 12, 0, 0, 12, 12, 0, 0, {KEY_ENTER}, false},
    };
    // Code 2 on ground 9 refuses a step onto it, so the "blocked" case leaves the player where it
    // was.
    tiledb[9].passable = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Keys held over from the previous case would otherwise change which arrow wins.
        clear_keys();
        for (int k : c.pressed)
            key[k] = 1;
        PLAYER_X = c.px;
        PLAYER_Y = c.py;
        CORNER_X = c.cx;
        CORNER_Y = c.cy;
        // At y 0 there is no cell above to set. Otherwise the cell above is reset to ground 0, so
        // a blocked cell from an earlier case does not linger.
        if (c.py > 0)
            map.tile[c.px][c.py - 1].num = c.blocked_above ? 9 : 0;
        for (int i = 0; i < c.passes; i++)
            do_input();
        EXPECT_EQ(PLAYER_X, c.epx);
        EXPECT_EQ(PLAYER_Y, c.epy);
        EXPECT_EQ(CORNER_X, c.ecx);
        EXPECT_EQ(CORNER_Y, c.ecy);
        // A key must read as pressed exactly when the case lists it in still_pressed.
        for (int k : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_ENTER}) {
            bool expect = false;
            for (int s : c.still_pressed)
                expect = expect || s == k;
            EXPECT_EQ(key[k] != 0, expect) << "scancode " << k;
        }
    }
}

// One frame into a memory screen: the view at (18, 18), the avatar at its view
// cell, the panel's two lines, and the rest of the back buffer as it was.
class FrameTest : public ClientTest {
protected:
    MemoryScreen *memory_screen = nullptr;
    void SetUp() override {
        ClientTest::SetUp();
        memory_screen = new MemoryScreen();
    }
    void TearDown() override {
        delete memory_screen;
        ClientTest::TearDown();
    }

    // The panel as it must look with these four numbers.
    static BITMAP *expected_panel(int px, int py, int cx, int cy) {
        // Colour 77 matches the back buffer the test fills, so only the box and its two lines
        // differ.
        BITMAP *b = create_bitmap(GAME_SCREEN_W, GAME_SCREEN_H);
        clear_to_color(b, 77);
        rectfill(b, 395, 75, 530, 240, 4);
        textprintf_ex(b, font, 399, 79, makecol(200, 200, 100), -1, "px:%i py:%i", px, py);
        textprintf_ex(b, font, 398, 89, makecol(100, 200, 200), -1, "cx:%i cy:%i", cx, cy);
        return b;
    }
    static int panel_diff(BITMAP *a, BITMAP *b) {
        int n = 0;
        // The compared area runs 5 pixels past each side of the panel box, so stray drawing next
        // to it also counts.
        for (int y = 70; y <= 245; y++)
            for (int x = 390; x <= 535; x++)
                n += getpixel(a, x, y) != getpixel(b, x, y);
        return n;
    }
};

TEST_F(FrameTest, FrameComposesViewAvatarAndPanel) {
    // Ground picture 0 becomes colour 30. The character sheet cell at (154, 1) becomes colour 31,
    // which is the cell for avatar 0 in stance 9.
    paint_picture(sheet(TILE_SHEET), 0, 30);
    rectfill(sheet(CHAR_SHEET), 154, 1, 169, 16, 31);
    clear_to_color(vbuffer, 77);  // stands for the HUD

    draw_all();

    // The view covers 18..385 by 18..401, that is 23 cells of 16 across and 24 down; everything
    // outside it keeps colour 77.
    EXPECT_EQ(getpixel(screen, 17, 17), 77);
    EXPECT_EQ(getpixel(screen, 18, 18), 30);
    EXPECT_EQ(getpixel(screen, 385, 401), 30);
    EXPECT_EQ(getpixel(screen, 386, 401), 77);
    EXPECT_EQ(getpixel(screen, 385, 402), 77);
    // View cell (12, 12) shows the avatar; its left neighbour shows only ground.
    EXPECT_EQ(cell_colour(screen, 18 + 192, 18 + 192), 31);
    EXPECT_EQ(cell_colour(screen, 18 + 176, 18 + 192), 30);
    BITMAP *want = expected_panel(12, 12, 0, 0);
    EXPECT_EQ(panel_diff(screen, want), 0);
    destroy_bitmap(want);

    key[KEY_LEFT] = 1;
    do_input();
    draw_all();
    // One left step takes player x from 12 to 11, so corner x wraps from 0 to 549.
    want = expected_panel(11, 12, 549, 0);
    EXPECT_EQ(panel_diff(screen, want), 0);
    destroy_bitmap(want);
}
