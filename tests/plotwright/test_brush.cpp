// The brush palette, the preview, picking with the mouse, and painting or
// inspecting the cell under the mouse.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace {

class BrushTest : public ::testing::Test {
protected:
    // Each test starts from the editor's start state, with no palette drawn and no brush chosen.
    void SetUp() override { editor_setup(); }
};

// Brush i's picture covers its 16 x 16 place, copied opaquely: a picture solid
// only `solid_w` pixels wide brings its colour-0 rest along. The lines around
// it are colour 243.
void expect_brush_place(int i, int colour, int solid_w = 16) {
    int x = palette_x(i), y = palette_y(i);
    // Place i starts at (581 + 17 * (i % 25), 19 + 17 * (i / 25)), which leaves one pixel of line
    // between places.
    EXPECT_TRUE(all_colour(vbuffer, x, y, x + solid_w - 1, y + 15, colour)) << "brush " << i;
    if (solid_w < 16) {
        EXPECT_TRUE(all_colour(vbuffer, x + solid_w, y, x + 15, y + 15, 0)) << "brush " << i;
    }
    EXPECT_EQ(getpixel(vbuffer, x - 1, y), EDITOR_TEXT) << "line left of brush " << i;
    EXPECT_EQ(getpixel(vbuffer, x, y - 1), EDITOR_TEXT) << "line above brush " << i;
    // (x + 16, y + 16) is where the lines right of and below the place cross; it is shared with
    // the next place.
    EXPECT_EQ(getpixel(vbuffer, x + 16, y + 16), EDITOR_TEXT) << "line below right of brush " << i;
}

TEST_F(BrushTest, TilePaletteShowsEveryBrushFromTheTileSheet) {
    // Colour 77 marks stale content, so every area the palette does not draw must show it was
    // cleared.
    rectfill(vbuffer, 580, 18, 1023, 767, 77);  // old panel contents
    draw_menu(1);
    EXPECT_EQ(DRAWING_LAYER, 1);
    EXPECT_EQ(brush_selected, -1);
    // 25 places of 17 pixels plus the closing line make 426. The 248 brushes need 10 rows, so 10 *
    // 17 + 1 = 171, and the palette ends at y 188.
    EXPECT_EQ(MENU_W, 426);
    EXPECT_EQ(MENU_H, 171);
    for (int i : {0, 1, 24, 25, 37, 224, 225, 247})
        expect_brush_place(i, tile_colour(tile_icon(i)));
    // The last row ends after brush 247; its two empty places stay colour 243.
    EXPECT_TRUE(all_colour(vbuffer, palette_x(248), palette_y(248), 1005, 188, EDITOR_TEXT));
    EXPECT_TRUE(all_colour(vbuffer, 580, 189, 1023, 767, EDITOR_BACKGROUND));  // panel below
    EXPECT_TRUE(all_colour(vbuffer, 1006, 18, 1023, 188, EDITOR_BACKGROUND));  // panel right
}

TEST_F(BrushTest, FringePaletteIsOneRowFromTheFringeSheet) {
    draw_menu(1);
    // Drawing the tile palette first leaves rows that switching to the fringe palette must clear.
    draw_menu(2);
    EXPECT_EQ(DRAWING_LAYER, 2);
    // One row of places is 17 pixels plus the closing line, 18 in all.
    EXPECT_EQ(MENU_H, 18);
    for (int i = 0; i < FRINGEDB_SIZE; i++)
        expect_brush_place(i, fringe_colour(fringe_icon(i)), 8);
    // Places 15 to 24 have no fringe brush, so they keep the line colour.
    EXPECT_TRUE(all_colour(vbuffer, palette_x(15), 19, 1005, 35, EDITOR_TEXT));
    EXPECT_TRUE(all_colour(vbuffer, 580, 36, 1023, 767, EDITOR_BACKGROUND));  // old tile rows gone
}

struct AreaCase {
    int layer, mx, my;
    bool over;
};

TEST_F(BrushTest, PaletteAreaExcludesItsOuterLines) {
    // For layer 1 the area is x 581..1004 and y 19..188: the left, top and right outer lines are
    // out, but y 188, the bottom line, is in. For layer 2 the bottom line is y 35.
    const AreaCase cases[] = {
        {1, 580, 19, false}, {1, 581, 19, true},  {1, 1004, 100, true}, {1, 1005, 100, false},
        {1, 600, 18, false}, {1, 600, 188, true}, {1, 600, 189, false}, {2, 600, 35, true},
        {2, 600, 36, false}, {2, 1004, 19, true},
    };
    for (const AreaCase &c : cases) {
        draw_menu(c.layer);
        EXPECT_EQ(over_palette(c.mx, c.my), c.over) << "layer " << c.layer << " at " << c.mx << "," << c.my;
    }
}

TEST_F(BrushTest, NoPaletteBeforeTheFirstDraw) {
    // MENU_W and MENU_H are still 0 from editor_setup, so there is no area to be over.
    EXPECT_FALSE(over_palette(600, 30));
}

TEST_F(BrushTest, MapViewAreaIsTheViewBitmapOnScreen) {
    // The view is 35 * 16 = 560 pixels wide and 37 * 16 = 592 high, from (18, 18), so it covers x
    // 18..577 and y 18..609.
    const AreaCase cases[] = {
        {0, 18, 18, true},   {0, 17, 18, false},  {0, 18, 17, false},
        {0, 577, 609, true}, {0, 578, 609, false}, {0, 577, 610, false},
    };
    for (const AreaCase &c : cases)
        EXPECT_EQ(in_map_view(c.mx, c.my), c.over) << c.mx << "," << c.my;
}

struct PickCase {
    const char *what;
    int layer, mx, my;
    int brush;  // -1: no brush
};

TEST_F(BrushTest, PickingFollowsTheLineRuleAndEmptyPlacesDropTheBrush) {
    // The expected brush is column (x - 580) / 17 and row (y - 18) / 17, so a dividing line
    // belongs to the place right of it or below it. Thus x 597 is column 1, and the bottom line y
    // 188 is row 10, past the palette. Places past the last brush pick nothing.
    const PickCase cases[] = {
        {"first picture", 1, 581, 19, 0},
        {"vertical line x 597 is column 1", 1, 597, 19, 1},
        {"horizontal line y 35 is row 1", 1, 590, 35, 25},
        {"last brush, row 9 column 22", 1, 580 + 22 * 17 + 5, 18 + 9 * 17 + 5, 247},
        {"number 248, row 9 column 23", 1, 580 + 23 * 17 + 5, 18 + 9 * 17 + 5, -1},
        {"number 249, row 9 column 24", 1, 1004, 18 + 9 * 17 + 5, -1},
        {"tile palette bottom line y 188", 1, 600, 188, -1},
        {"fringe 14", 2, 580 + 14 * 17 + 5, 25, 14},
        {"fringe column 15", 2, 580 + 15 * 17 + 5, 25, -1},
        {"fringe column 24", 2, 1004, 25, -1},
        {"fringe palette bottom line y 35", 2, 600, 35, -1},
        {"mouse already off the palette", 1, 580, 19, -1},
    };
    for (const PickCase &c : cases) {
        draw_menu(c.layer);
        // A brush is set first so that a failed pick shows up as a drop to -1.
        brush_selected = 3;  // any earlier brush
        mouse_x = c.mx;
        mouse_y = c.my;
        int result = get_brush();
        EXPECT_EQ(brush_selected, c.brush) << c.what;
        EXPECT_EQ(result, c.brush < 0 ? -1 : 0) << c.what;
        if (c.brush < 0) {
            // A failed pick also clears the preview area under the view.
            EXPECT_TRUE(all_colour(vbuffer, 18, 617, 560, 767, EDITOR_BACKGROUND)) << c.what << ": preview empty";
        }
    }
}

TEST_F(BrushTest, ChosenBrushIsShownEnlargedWithItsNumber) {
    draw_menu(1);
    mouse_x = palette_x(37) + 2;
    mouse_y = palette_y(37) + 2;
    get_brush();
    ASSERT_EQ(brush_selected, 37);
    // The preview is the picture drawn three times larger, 48 x 48 from (18, 617); column 66 is
    // already background.
    EXPECT_TRUE(all_colour(vbuffer, 18, 617, 65, 664, tile_colour(tile_icon(37))));
    EXPECT_EQ(getpixel(vbuffer, 66, 617), EDITOR_BACKGROUND);
    EXPECT_TRUE(shows_text(vbuffer, 18, 665, "Num: 37"));

    draw_menu(2);
    mouse_x = palette_x(9) + 2;
    mouse_y = palette_y(9) + 2;
    get_brush();
    ASSERT_EQ(brush_selected, 9);
    int fringe = fringe_colour(fringe_icon(9));
    EXPECT_TRUE(all_colour(vbuffer, 18, 617, 18 + 23, 664, fringe));  // solid left half, three times as wide
    EXPECT_TRUE(all_colour(vbuffer, 18 + 24, 617, 65, 664, 0));
    EXPECT_TRUE(shows_text(vbuffer, 18, 665, "Num: 9"));
}

TEST_F(BrushTest, ChangingLayerDropsBrushAndClearsPreviewAndInspectLines) {
    draw_menu(1);
    mouse_x = palette_x(5) + 1;
    mouse_y = palette_y(5) + 1;
    get_brush();
    // Fake inspect lines at MENU_H + 30 = 201 for the tile palette. The shorter fringe palette
    // must still clear them.
    rectfill(vbuffer, 590, 201, 1023, 219, 99);  // inspect lines
    draw_menu(2);
    EXPECT_EQ(brush_selected, -1);
    EXPECT_TRUE(all_colour(vbuffer, 18, 617, 560, 767, EDITOR_BACKGROUND));
    EXPECT_TRUE(all_colour(vbuffer, 580, 36, 1023, 767, EDITOR_BACKGROUND));
}

struct CellCase {
    int corner_x, corner_y, view_col, view_row, edge;  // edge: pixel offset inside the cell
    int map_x, map_y;
};

TEST_F(BrushTest, ViewCellIsCornerPlusCellWrappingAtTheWorldsEdge) {
    // The expected map cell is (corner + view cell) mod 550. Corner 540 with cell 15 gives 555 -
    // 550 = 5. 516 + 34 = 550 wraps to 0, while 515 + 34 = 549 does not.
    const CellCase cases[] = {
        {540, 540, 15, 20, 3, 5, 10},   {549, 549, 34, 36, 15, 33, 35}, {0, 0, 0, 0, 0, 0, 0},
        {0, 0, 34, 36, 15, 34, 36},     {515, 0, 34, 0, 0, 549, 0},     {516, 0, 34, 0, 0, 0, 0},
        {549, 549, 0, 0, 0, 549, 549},
    };
    for (const CellCase &c : cases) {
        for (int layer : {1, 2}) {
            // The world is cleared for each layer so that exactly one changed cell can be counted.
            clear_world();
            draw_menu(layer);
            brush_selected = 11;
            CORNER_X = c.corner_x;
            CORNER_Y = c.corner_y;
            // An edge of 0 is the cell's first pixel and 15 its last, so both ends of a cell must
            // address the same map cell.
            mouse_x = view_px(c.view_col, c.edge);
            mouse_y = view_px(c.view_row, c.edge);
            mouse_b = 1;
            drop_tile();
            int changed = 0;
            for (int x = 0; x < MAP_SIZE; x++)
                for (int y = 0; y < MAP_SIZE; y++)
                    changed += map.tile[x][y].num != 0 || map.fringe[x][y].num != 0;
            EXPECT_EQ(changed, 1) << "corner " << c.corner_x << "," << c.corner_y;
            const int32_t &painted = layer == 2 ? map.fringe[c.map_x][c.map_y].num : map.tile[c.map_x][c.map_y].num;
            EXPECT_EQ(painted, 11) << "layer " << layer << " corner " << c.corner_x << "," << c.corner_y
                                   << " view " << c.view_col << "," << c.view_row;
        }
    }
}

TEST_F(BrushTest, PaintingOneLayerKeepsTheOther) {
    map.tile[4][4].num = 7;
    map.fringe[4][4].num = 3;
    // Both paints hit cell (4, 4) with the corner at 0, and each layer must write only its own
    // number.
    mouse_x = view_px(4);
    mouse_y = view_px(4);
    draw_menu(2);
    brush_selected = 14;
    drop_tile();
    EXPECT_EQ(map.tile[4][4].num, 7);
    EXPECT_EQ(map.fringe[4][4].num, 14);
    draw_menu(1);
    brush_selected = 200;
    drop_tile();
    EXPECT_EQ(map.tile[4][4].num, 200);
    EXPECT_EQ(map.fringe[4][4].num, 14);
}

TEST_F(BrushTest, ClicksOutsideTheViewChangeNothing) {
    // Points just outside each side of the view, plus one over the palette side and one over the
    // preview.
    const int places[][2] = {{17, 100}, {100, 5}, {578, 100}, {700, 400}, {100, 610}, {30, 700}};
    draw_menu(1);
    brush_selected = 9;
    BITMAP *before = create_bitmap(vbuffer->w, vbuffer->h);
    // A copy of the back buffer, to show that no click outside the view draws anything, inspect
    // lines included.
    blit(vbuffer, before, 0, 0, 0, 0, vbuffer->w, vbuffer->h);
    for (const auto &p : places) {
        // Each point is tried with a brush, which would paint, and without one, which would
        // inspect.
        for (int brush : {9, -1}) {
            brush_selected = brush;
            mouse_x = p[0];
            mouse_y = p[1];
            drop_tile();
        }
    }
    int changed_cells = 0;
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            changed_cells += map.tile[x][y].num != 0 || map.fringe[x][y].num != 0;
    EXPECT_EQ(changed_cells, 0);
    int changed_pixels = 0;
    for (int y = 0; y < vbuffer->h; y++)
        for (int x = 0; x < vbuffer->w; x++)
            changed_pixels += getpixel(vbuffer, x, y) != getpixel(before, x, y);
    EXPECT_EQ(changed_pixels, 0);
    destroy_bitmap(before);
}

struct InspectCase {
    int layer, ground, fringe, passable;
    int top;  // y of the first line: MENU_H + 30
    const char *line1;
    const char *line2;
};

TEST_F(BrushTest, InspectWritesTheCellsTwoLinesBelowThePalette) {
    // Layer 1 puts the first line at 171 + 30 = 201 and layer 2 at 18 + 30 = 48. Ground numbers
    // 248, -1 and 2000000000 are not valid tiledb indexes, so their passable shows as "-".
    const InspectCase cases[] = {
        {1, 7, 3, 12, 201, "(6,2) tile: 7  fringe: 3", "passable: 12"},
        {2, 247, 14, -5, 48, "(6,2) tile: 247  fringe: 14", "passable: -5"},
        {1, 248, 0, 0, 201, "(6,2) tile: 248  fringe: 0", "passable: -"},
        {1, -1, 99, 0, 201, "(6,2) tile: -1  fringe: 99", "passable: -"},
        {2, 2000000000, 0, 0, 48, "(6,2) tile: 2000000000  fringe: 0", "passable: -"},
    };
    for (const InspectCase &c : cases) {
        draw_menu(c.layer);
        map.tile[6][2].num = c.ground;
        map.fringe[6][2].num = c.fringe;
        // Only an index inside tiledb can hold a passable value; the other cases expect "-".
        if (c.ground >= 0 && c.ground < TILEDB_SIZE)
            tiledb[c.ground].passable = c.passable;
        // Stale text that the new lines must cover completely.
        rectfill(vbuffer, 590, c.top, 1023, c.top + 18, 99);  // earlier inspect lines
        mouse_x = view_px(6);
        mouse_y = view_px(2);
        drop_tile();
        EXPECT_TRUE(shows_text(vbuffer, 590, c.top, c.line1)) << c.line1;
        EXPECT_TRUE(shows_text(vbuffer, 590, c.top + 8, c.line2)) << c.line2;
        // The two rows at top + 17 and top + 18 must be back to background, so no stale text
        // survives below the new lines.
        EXPECT_TRUE(all_colour(vbuffer, 590, c.top + 17, 1023, c.top + 18, EDITOR_BACKGROUND)) << c.line1;
        // Inspecting a cell never paints it.
        EXPECT_EQ(map.tile[6][2].num, c.ground);
    }
}

}  // namespace
