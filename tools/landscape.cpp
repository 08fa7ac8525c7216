// The sample world: open country with woods, rocks and ponds everywhere, and a
// hand-laid scene around the start: a crossing of paths, a lake just south of
// the start, a ruined hall to the north, a field, a wood and a rocky hill.
#include "landscape.h"

#include "art_util.h"
#include "item_tables.h"
#include "tile_kinds.h"

namespace {

// All painting steps draw from this one rng, so changing the order of the steps, or of the calls
// inside a step, changes every later random choice.
struct Painter {
    Landscape &land;
    Rng rng;

    void ground(int x, int y, int kind) {
        // Each call stores the kind's tile number with a random variant. Painting a cell again
        // therefore picks a new variant and uses up one more random number.
        land.ground[(size_t)y * WORLD_SIZE + x] = (uint8_t)tile_number(kind, rng.below(TILE_VARIANTS));
    }
    void fringe(int x, int y, int num) { land.fringe[(size_t)y * WORLD_SIZE + x] = (uint8_t)num; }
    // Both corners are inclusive: area(8, 1, 16, 5) paints 9 × 5 cells.
    void area(int x1, int y1, int x2, int y2, int kind) {
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++)
                ground(x, y, kind);
    }
};

// Scales the offsets by the radii and tests against the unit circle, so a cell exactly on the edge
// counts as inside. Example: with centre (12, 17.5) and rx 3.5, cell (15, 17) gives dx 0.857 and
// dy -0.192, and 0.735 + 0.037 = 0.77 ≤ 1, so it is inside.
bool in_ellipse(int x, int y, double cx, double cy, double rx, double ry) {
    double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// A pond of deep water ringed by shallow water and wet sand.
void pond(Painter &p, double cx, double cy, double rx, double ry) {
    // The box reaches two cells past the radii because the wet-sand ring extends 1.2 cells beyond
    // them. Cells outside the world are skipped, and cells outside all three ellipses keep their
    // earlier ground.
    for (int y = (int)(cy - ry) - 2; y <= (int)(cy + ry) + 2; y++)
        for (int x = (int)(cx - rx) - 2; x <= (int)(cx + rx) + 2; x++) {
            if (x < 0 || y < 0 || x >= WORLD_SIZE || y >= WORLD_SIZE)
                continue;
            // The tests run from the innermost ellipse outwards. Deep water fills 60% of the
            // radii, shallow water fills the rest of the pond, and wet sand forms a ring 1.2 cells
            // wide.
            if (in_ellipse(x, y, cx, cy, rx * 0.6, ry * 0.6))
                p.ground(x, y, TK_DEEP_WATER);
            else if (in_ellipse(x, y, cx, cy, rx, ry))
                p.ground(x, y, TK_SHALLOW_WATER);
            else if (in_ellipse(x, y, cx, cy, rx + 1.2, ry + 1.2))
                p.ground(x, y, TK_WET_SAND);
        }
}

int country_kind(Rng &r) {
    // The roll bands are: 0..54 grass, 55..71 lush grass, 72..79 meadow, 80..85 dry grass, 86..90
    // tree, 91..94 pine, 95..97 rock, and any higher roll hedge.
    int roll = r.below(100);
    if (roll < 55) return TK_GRASS;
    if (roll < 72) return TK_LUSH_GRASS;
    if (roll < 80) return TK_MEADOW;
    if (roll < 86) return TK_DRY_GRASS;
    if (roll < 91) return TK_TREE;
    if (roll < 95) return TK_PINE;
    return roll < 98 ? TK_ROCK : TK_HEDGE;
}

void open_country(Painter &p) {
    for (int y = 0; y < WORLD_SIZE; y++)
        for (int x = 0; x < WORLD_SIZE; x++) {
            int kind = country_kind(p.rng);
            p.ground(x, y, kind);
            // Only kinds numbered up to TK_DRY_GRASS can get a fringe, which depends on the grass
            // kinds coming first in the tile-kind order.
            if (kind <= TK_DRY_GRASS && p.rng.chance(6))
                p.fringe(x, y, FR_RED_FLOWERS + p.rng.below(9));
        }
    // Pond centres stay at least 40 cells from the low edges, and pond() drops any cells past the
    // world's edge.
    for (int k = 0; k < 120; k++)
        pond(p, 40 + p.rng.below(480), 40 + p.rng.below(480), 2 + p.rng.below(6), 2 + p.rng.below(5));
}

// The start scene covers the cells the first view shows: x 0..22, y 0..23.
void start_meadow(Painter &p) {
    // Every cell of the start scene gets both ground and fringe here, which wipes out the ponds
    // and fringes that open_country left in it.
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 23; x++) {
            p.ground(x, y, p.rng.chance(75) ? TK_GRASS : TK_LUSH_GRASS);
            p.fringe(x, y, p.rng.chance(10) ? FR_RED_FLOWERS + p.rng.below(3) : p.rng.chance(8) ? FR_GRASS_TUFT : FR_NOTHING);
        }
}

void ruined_hall(Painter &p) {
    // The wall fills the whole rectangle and the flagstones then cover its inside, leaving a wall
    // one cell thick around 9..15 × 2..4.
    p.area(8, 1, 16, 5, TK_STONE_WALL);
    p.area(9, 2, 15, 4, TK_FLAGSTONES);
    // (12, 5) lies in the south wall, directly north of the path that crossing_paths runs up
    // column START_X from y 6.
    p.ground(12, 5, TK_FLAGSTONES); // the doorway
    p.ground(16, 3, TK_GRASS);      // a breach in the east wall
    p.fringe(16, 3, FR_STONES);
    // Cracks go on x = 9, 12 and 15 of the hall's top row.
    for (int x = 9; x <= 15; x++)
        p.fringe(x, 2, x % 3 == 0 ? FR_CRACKS : FR_NOTHING);
}

void crossing_paths(Painter &p) {
    // The east–west path crosses the whole start scene on row START_Y. The north branch ends at y
    // 6, just below the hall's doorway.
    for (int x = 0; x < 23; x++) {
        p.ground(x, START_Y, TK_PATH);
        p.fringe(x, START_Y, p.rng.chance(25) ? FR_PEBBLES : FR_NOTHING);
    }
    for (int y = 6; y < START_Y; y++) {
        p.ground(START_X, y, TK_PATH);
        p.fringe(START_X, y, p.rng.chance(25) ? FR_PEBBLES : FR_NOTHING);
    }
}

void lake(Painter &p) {
    // Only rows below START_Y are touched, so the lake never covers the path row. Cells outside
    // the outer ellipse keep their meadow ground and fringe, while water and sand cells lose their
    // fringe.
    for (int y = START_Y + 1; y < 24; y++)
        for (int x = 4; x < 21; x++) {
            if (in_ellipse(x, y, 12, 17.5, 3.5, 2.6))
                p.ground(x, y, TK_DEEP_WATER);
            else if (in_ellipse(x, y, 12, 17.5, 6.2, 4.6))
                p.ground(x, y, TK_SHALLOW_WATER);
            else if (in_ellipse(x, y, 12, 17.5, 7.6, 5.8))
                p.ground(x, y, TK_WET_SAND);
            else
                continue;
            p.fringe(x, y, FR_NOTHING);
        }
    // The lily pads and reeds are placed after the loop has cleared the fringe of these cells.
    p.fringe(9, 16, FR_LILY_PAD);
    p.fringe(15, 19, FR_LILY_PAD);
    p.fringe(6, 16, FR_REEDS);
    p.fringe(18, 17, FR_REEDS);
    // These sand patches are painted after the water, so they overwrite whatever the loop put in
    // those cells. For example, (14, 21) lies inside the shallow-water ellipse but ends up as
    // sand.
    p.area(14, 21, 22, 23, TK_SAND);
    p.area(19, 19, 22, 20, TK_SAND);
}

void field_and_wood(Painter &p) {
    // Hedges close off rows 1 and 8 from x 0 to 7, with a grass gap at (3, 8).
    p.area(1, 2, 6, 7, TK_FIELD);
    for (int x = 0; x <= 7; x++) {
        p.ground(x, 1, TK_HEDGE);
        p.ground(x, 8, x == 3 ? TK_GRASS : TK_HEDGE);
    }
    // The wood widens southwards as 4 + (y - 15) / 3 cells: rows 15..17 are 4 cells wide, rows
    // 18..20 are 5, and rows 21..23 are 6.
    for (int y = 15; y < 24; y++)
        for (int x = 0; x < 4 + (y - 15) / 3; x++)
            p.ground(x, y, p.rng.chance(60) ? TK_TREE : p.rng.chance(50) ? TK_PINE : TK_LUSH_GRASS);
    p.fringe(4, 14, FR_MUSHROOMS);
    p.fringe(3, 13, FR_LEAVES);
}

void rocky_hill(Painter &p) {
    for (int y = 1; y <= 9; y++)
        for (int x = 18; x < 23; x++) {
            // Rolls below 4 give rock, 4..5 mountain, 6..7 gravel, and anything higher dry grass.
            int roll = p.rng.below(10);
            p.ground(x, y, roll < 4 ? TK_ROCK : roll < 6 ? TK_MOUNTAIN : roll < 8 ? TK_GRAVEL : TK_DRY_GRASS);
            p.fringe(x, y, FR_NOTHING);
        }
    // Rows 2 and 3 of the hill are forced to mountain after the random pass.
    p.area(19, 2, 22, 3, TK_MOUNTAIN);
    p.fringe(17, 8, FR_STONES);
}

void place_items(Landscape &land) {
    // The chest and the key share cell (14, 3), inside the hall's flagstones.
    land.objects = {
        {9, 12, OB_COINS}, {16, 12, OB_SWORD}, {14, 10, OB_RED_POTION}, {14, 3, OB_CHEST},
        {10, 3, OB_BOOK}, {14, 3, OB_KEY}, {4, 10, OB_APPLE}, {17, 6, OB_CRATE},
        {15, 7, OB_BARREL}, {20, 12, OB_SHIELD}, {2, 12, OB_BAG}, {19, 22, OB_FISH},
        {20, 8, OB_SKULL}, {7, 4, OB_BREAD},
    };
    // save_engine_map reads only ground, fringe and objects, so these people reach only the early
    // map layout.
    land.people = {{6, 10, 1}, {15, 9, 4}, {3, 12, 12}, {11, 3, 6}, {19, 21, 14}};
}

} // namespace

Landscape make_landscape() {
    Landscape land;
    // Both layers start at 0 for every cell, and open_country then paints every cell's ground.
    land.ground.assign((size_t)WORLD_SIZE * WORLD_SIZE, 0);
    land.fringe.assign((size_t)WORLD_SIZE * WORLD_SIZE, 0);
    Painter p{land, Rng(2024)};
    // Each later step overwrites the cells it paints. The start meadow replaces the open country
    // around the start, and the paths come last so that nothing covers them.
    open_country(p);
    start_meadow(p);
    field_and_wood(p);
    ruined_hall(p);
    rocky_hill(p);
    lake(p);
    crossing_paths(p);
    place_items(land);
    return land;
}
