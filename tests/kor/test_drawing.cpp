// The map view as the game draws it: sheet positions, the wrap at the world's
// edges, the order of the layers and of the objects in a cell.
#include "world_fixture.h"

class DrawingTest : public WorldTest {};

// A ground picture is taken whole from its place on the tile sheet.
TEST_F(DrawingTest, GroundPictureComesFromItsSheetPosition) {
    struct Case {
        int icon, sheet_x, sheet_y;
    } cases[] = {{0, 1, 1}, {29, 494, 1}, {30, 1, 18}, {247, 120, 137}};
    BITMAP *tile_sheet = sheet(TILE_SHEET);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.icon);
        clear_to_color(tile_sheet, 250);  // the separating lines and every other picture
        rectfill(tile_sheet, c.sheet_x, c.sheet_y, c.sheet_x + 15, c.sheet_y + 15, 33);
        tiledb[0].icon = c.icon;
        map.drawTiles(0, 0, 0);
        EXPECT_EQ(cell_colour(gamearea, 0, 0), 33);
        EXPECT_EQ(cell_colour(gamearea, 22 * 16, 23 * 16), 33);
    }
}

// View cell i shows world cell (corner + i) with 549 followed by 0, on both axes.
TEST_F(DrawingTest, ViewWrapsAtTheWorldsEdges) {
    for (int n = 0; n < TILEDB_SIZE; n++) {
        tiledb[n].icon = n;
        paint_picture(sheet(TILE_SHEET), n, n + 1);
    }
    struct Case {
        int corner_x, corner_y;
        bool columns;  // ground numbers tell the world column, else the world row
        int view, world;
    } cases[] = {
        {540, 0, true, 0, 540}, {540, 0, true, 9, 549}, {540, 0, true, 10, 0}, {540, 0, true, 22, 12},
        {0, 549, false, 0, 549}, {0, 549, false, 1, 0}, {0, 549, false, 23, 22},
        {549, 549, true, 1, 0}, {549, 549, false, 1, 0}, {0, 0, true, 22, 22},
    };
    for (int pass = 0; pass < 2; pass++) {
        bool columns = pass == 0;
        for (int x = 0; x < MAP_SIZE; x++)
            for (int y = 0; y < MAP_SIZE; y++)
                map.tile[x][y].num = (columns ? x : y) % TILEDB_SIZE;
        for (const Case &c : cases) {
            if (c.columns != columns)
                continue;
            SCOPED_TRACE(testing::Message() << "corner " << c.corner_x << "," << c.corner_y << " view " << c.view);
            map.drawTiles(c.corner_x, c.corner_y, 0);
            int expect = c.world % TILEDB_SIZE + 1;
            for (int other = 0; other < (columns ? VIEW_ROWS : VIEW_COLS); other++) {
                int px = 16 * (columns ? c.view : other), py = 16 * (columns ? other : c.view);
                ASSERT_EQ(cell_colour(gamearea, px, py), expect) << "across " << other;
            }
        }
    }
}

// Ground, then fringe (masked), then the cell's objects in list order (masked):
// each quarter of the cell shows the topmost layer that covers it.
TEST_F(DrawingTest, LayersAndObjectsDrawInOrderAndLeaveTheListUnchanged) {
    const int GROUND = 20, FRINGE = 21, FIRST = 22, SECOND = 23;
    paint_picture(sheet(TILE_SHEET), 0, GROUND);
    int c[2];
    get_gif_coords(5, c);  // fringe picture 5: left half only
    rectfill(sheet(FRINGE_SHEET), c[0], c[1], c[0] + 7, c[1] + 15, FRINGE);
    get_gif_coords(1, c);  // object 1: top half
    rectfill(sheet(OBJECT_SHEET), c[0], c[1], c[0] + 15, c[1] + 7, FIRST);
    get_gif_coords(2, c);  // object 2: top-left quarter
    rectfill(sheet(OBJECT_SHEET), c[0], c[1], c[0] + 7, c[1] + 7, SECOND);
    fringedb[3].icon = 5;
    map.fringe[3][4].num = 3;
    Object *a = add_object(3, 4, 1);
    Object *b = add_object(3, 4, 2);

    map.draw(0, 0, 0);

    const int x = 3 * 16, y = 4 * 16;
    EXPECT_EQ(getpixel(gamearea, x + 2, y + 2), SECOND);
    EXPECT_EQ(getpixel(gamearea, x + 12, y + 2), FIRST);
    EXPECT_EQ(getpixel(gamearea, x + 2, y + 12), FRINGE);
    EXPECT_EQ(getpixel(gamearea, x + 12, y + 12), GROUND);
    EXPECT_EQ(cell_colour(gamearea, 2 * 16, 4 * 16), GROUND);  // the neighbour holds only ground

    ObjectList *list = map.objects[3][4];
    EXPECT_EQ(list->head, a);
    EXPECT_EQ(list->tail, b);
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, nullptr);
}

// The zoom argument has no effect: each layer, and the three together, give the
// same pixels with zoom 2 and -2 as with 0, across the world's corner.
TEST_F(DrawingTest, ZoomChangesNothing) {
    for (int n = 0; n < 30; n++) {
        tiledb[n].icon = n;
        paint_picture(sheet(TILE_SHEET), n, 100 + n);
        int c[2];
        get_gif_coords(n, c);  // fringe and object pictures cover part of the cell
        rectfill(sheet(FRINGE_SHEET), c[0], c[1], c[0] + n / 2, c[1] + 15, 140 + n);
        rectfill(sheet(OBJECT_SHEET), c[0], c[1] + 8, c[0] + n / 2, c[1] + 15, 180 + n);
        if (n < FRINGEDB_SIZE)
            fringedb[n].icon = 2 * n;
    }
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            map.tile[x][y].num = (x + 7 * y) % 30;
            map.fringe[x][y].num = (3 * x + y) % FRINGEDB_SIZE;
        }
    for (int k = 0; k < 12; k++)
        add_object((540 + 3 * k) % MAP_SIZE, (545 + 2 * k) % MAP_SIZE, 5 + 2 * k);
    typedef void (Map::*Draw)(int, int, int);
    struct Case {
        const char *name;
        Draw draw;
    } cases[] = {{"draw", &Map::draw},
                 {"drawTiles", &Map::drawTiles},
                 {"drawFringe", &Map::drawFringe},
                 {"drawObjects", &Map::drawObjects}};
    for (const Case &c : cases) {
        clear_to_color(gamearea, 7);
        (map.*c.draw)(540, 545, 0);
        BITMAP *unzoomed = copy_of(gamearea);
        for (int zoom : {2, -2}) {
            SCOPED_TRACE(testing::Message() << c.name << " zoom " << zoom);
            clear_to_color(gamearea, 7);
            (map.*c.draw)(540, 545, zoom);
            EXPECT_EQ(differing_pixels(gamearea, unzoomed), 0);
        }
        destroy_bitmap(unzoomed);
    }
}
