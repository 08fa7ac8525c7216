/*
 * Tests the editor's input arithmetic and one map change: which sheet brush a press picks, which
 * grid cell a press addresses from the view origin, how held arrow keys move the origin, and
 * painting a ground number into the map. Each test is a table of inputs and expected results, with
 * rows at the edges of every range.
 */
#include <gtest/gtest.h>

#include "early_support.h"
#include "painting.h"

namespace {

TEST(SheetPalette, PressPicksTheSheetCellUnderIt) {
    // The expected brushes fit rows of 30 that are 16 pixels high from y 395 and columns 17 pixels
    // wide from x 5, with truncating division. So (4, 395) and (0, 479) still land in column 0,
    // and (639, 479) gives 5 * 30 + 37 = 187.
    struct { int x, y, brush; } cases[] = {
        {5, 395, 0},    {22, 395, 1},   {5, 411, 30},   {21, 410, 0},
        {639, 395, 37}, {0, 479, 150},  {639, 479, 187}, {4, 395, 0},
    };
    for (auto &c : cases)
        EXPECT_EQ(c.brush, brush_at(c.x, c.y)) << c.x << "," << c.y;
}

TEST(PaintingGrid, PressAddressesTheCellFromTheOrigin) {
    // The expected cell is the origin plus (pixel - 5) / 16, truncated: 639 gives 39 and 393 gives
    // 24. From origin (540, 540) that is (579, 564), past the 550-cell map, and no clamping is
    // expected.
    struct { int x, y, ox, oy, cx, cy; } cases[] = {
        {18, 18, 0, 0, 0, 0},     {21, 21, 0, 0, 1, 1},   {5, 5, 0, 0, 0, 0},
        {639, 393, 0, 0, 39, 24}, {20, 18, 0, 0, 0, 0},   {18, 18, 10, 0, 10, 0},
        {0, 0, 0, 0, 0, 0},       {5, 5, -3, 2, -3, 2},   {639, 393, 540, 540, 579, 564},
    };
    for (auto &c : cases) {
        int cell[2];
        grid_cell(c.x, c.y, c.ox, c.oy, cell);
        EXPECT_EQ(c.cx, cell[0]) << c.x << "," << c.y << " from " << c.ox << "," << c.oy;
        EXPECT_EQ(c.cy, cell[1]) << c.x << "," << c.y << " from " << c.ox << "," << c.oy;
    }
}

TEST(PaintingOrigin, FirstArrowDownInOrderRightLeftUpDownMovesIt) {
    // When several arrows are held, only the first in the order right, left, up, down counts, and
    // it moves the origin by one.
    struct { std::vector<int> held; int dx, dy; } cases[] = {
        {{}, 0, 0},
        {{KEY_RIGHT}, 1, 0},
        {{KEY_LEFT}, -1, 0},
        {{KEY_UP}, 0, -1},
        {{KEY_DOWN}, 0, 1},
        {{KEY_RIGHT, KEY_DOWN}, 1, 0},
        {{KEY_LEFT, KEY_RIGHT}, 1, 0},
        {{KEY_UP, KEY_LEFT}, -1, 0},
        {{KEY_DOWN, KEY_UP}, 0, -1},
    };
    for (auto &c : cases) {
        volatile char keys[KEY_MAX] = {};
        for (int k : c.held)
            keys[k] = 1;
        int ox = 0, oy = 0;
        scroll_origin(keys, &ox, &oy);
        EXPECT_EQ(c.dx, ox);
        EXPECT_EQ(c.dy, oy);
    }
}

TEST_F(EarlyMapTest, PaintChangesOnlyTheGroundNumberOfACellInsideTheMap) {
    // Paint returns 0 for cells inside 0..549 and -1 outside. (579, 564) is the grid cell reached
    // from origin (540, 540) in the grid test.
    struct { int x, y, result; } cases[] = {
        {0, 0, 0}, {549, 549, 0}, {12, 300, 0},
        {-1, 0, -1}, {0, -1, -1}, {550, 0, -1}, {0, 550, -1}, {579, 564, -1},
    };
    for (auto &c : cases) {
        clear_map();
        // Every cell starts with known values, so the count below catches any change besides the
        // painted ground number.
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++) {
                map.tile[x][y] = Tile{1, 2};
                map.fringe[x][y] = Fringe{3, 4};
            }
        EXPECT_EQ(c.result, paint_ground(c.x, c.y, 77)) << c.x << "," << c.y;
        long painted = 0, other = 0;
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++) {
                painted += map.tile[x][y].num == 77;
                other += map.tile[x][y].passable != 2 || map.fringe[x][y].num != 3 ||
                         map.fringe[x][y].passable != 4;
            }
        EXPECT_EQ(c.result == 0 ? 1 : 0, painted) << c.x << "," << c.y;
        EXPECT_EQ(0, other) << c.x << "," << c.y;
        if (c.result == 0) {
            EXPECT_EQ(77, map.tile[c.x][c.y].num);
        }
    }
}

}  // namespace
