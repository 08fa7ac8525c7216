// The kinds of ground tile: 31 kinds of 8 pictures each make the 248 tiles.
// Tile number n (and its picture on the tile sheet) is variant n % 8 of kind n / 8.
#ifndef TOOLS_TILE_KINDS_H
#define TOOLS_TILE_KINDS_H

enum TileKindId {
    TK_GRASS, TK_LUSH_GRASS, TK_DRY_GRASS, TK_MEADOW, TK_SAND, TK_DUNES, TK_PATH, TK_COBBLES,
    TK_FLAGSTONES, TK_PLANKS, TK_SHALLOW_WATER, TK_DEEP_WATER, TK_SWAMP, TK_SNOW, TK_ICE,
    TK_GRAVEL, TK_MUD, TK_FIELD, TK_BRICK_WALL, TK_STONE_WALL, TK_ROCK, TK_MOUNTAIN, TK_TREE,
    TK_PINE, TK_LAVA, TK_BRIDGE, TK_CARPET, TK_MARBLE, TK_CAVE_FLOOR, TK_HEDGE, TK_WET_SAND,
    TILE_KIND_COUNT
};

const int TILE_VARIANTS = 8;
const int TILE_COUNT = TILE_KIND_COUNT * TILE_VARIANTS; // 248
const int TILE_SHEET_PICTURES = 270;                     // nine full rows of 30

struct TileKind {
    const char *name;
    int passable; // passability code: a last digit of 2 blocks
    const char *prefix;
};

extern const TileKind tile_kinds[TILE_KIND_COUNT];

inline int tile_number(int kind, int variant) { return kind * TILE_VARIANTS + variant % TILE_VARIANTS; }

#endif
