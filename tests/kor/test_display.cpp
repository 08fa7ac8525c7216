// Mouse pointers: each cut from its place on the pointer sheet with its size and hot spot.
#include "world_fixture.h"

// The library keeps a pointer picture only while a mouse driver is installed;
// a do-nothing driver stands in for one, with no screen to draw on.
class PointerTest : public WorldTest {
protected:
    MOUSE_DRIVER stand_in;
    void SetUp() override {
        WorldTest::SetUp();
        install_stand_in_mouse(stand_in);
        BITMAP *s = sheet(POINTER_SHEET);
        clear_to_color(s, 99);  // the gaps and everything beyond the pointers
        rectfill(s, 0, 0, 13, 10, 11);
        rectfill(s, 15, 0, 26, 10, 12);
        rectfill(s, 28, 0, 40, 12, 13);
        rectfill(s, 42, 0, 53, 11, 14);
    }
    void TearDown() override {
        mouse_driver = NULL;
        WorldTest::TearDown();
    }
};

TEST_F(PointerTest, EachPointerHasItsSizeHotSpotAndPicture) {
    struct Case {
        int num, w, h, focus_x, focus_y, colour;
    } cases[] = {{1, 14, 11, 0, 0, 11}, {2, 12, 11, 0, 0, 12}, {3, 13, 13, 6, 6, 13}, {4, 12, 12, 0, 0, 14}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.num);
        display.setMousePointer(c.num);
        EXPECT_EQ(MOUSE_NUM, c.num);
        ASSERT_NE(mouse_sprite, nullptr);
        EXPECT_EQ(mouse_sprite->w, c.w);
        EXPECT_EQ(mouse_sprite->h, c.h);
        EXPECT_EQ(mouse_x_focus, c.focus_x);
        EXPECT_EQ(mouse_y_focus, c.focus_y);
        int wrong = 0;
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                wrong += getpixel(mouse_sprite, x, y) != c.colour;
        EXPECT_EQ(wrong, 0);
    }
}

// A number outside 1..4 is recorded, and the pointer stays as it was.
TEST_F(PointerTest, UnknownNumberKeepsThePointer) {
    display.setMousePointer(3);
    BITMAP *before = mouse_sprite;
    for (int num : {0, 5}) {
        display.setMousePointer(num);
        EXPECT_EQ(MOUSE_NUM, num);
        EXPECT_EQ(mouse_sprite, before);
        EXPECT_EQ(mouse_x_focus, 6);
    }
}
