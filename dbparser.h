// The tile and fringe databases: what a cell's ground and fringe numbers mean.
#ifndef DBPARSER_H
#define DBPARSER_H

#include <stdint.h>
#include "map.h"

#define TILEDB_SIZE 248
#define FRINGEDB_SIZE 15

#define TILES_DB "./data/db/tiles.db"
#define FRINGE_DB "./data/db/fringe.db"

struct TileInfo {
    int32_t icon;
    int32_t passable;
    char *name;
    char *prefix;
};

struct FringeInfo {
    int32_t icon;
    int32_t passable;
    char *name;
    char *prefix;
};

extern TileInfo tiledb[TILEDB_SIZE];
extern FringeInfo fringedb[FRINGEDB_SIZE];

// Read TILES_DB and FRINGE_DB into their tables: 0, or -1 when the file is there
// but refused (the user was told why); a missing one leaves its table empty.
int db_readtiles();
int db_readfringe();

// True when a passability code blocks a step: remainder 2 on division by 10
// (truncated toward zero), so negative codes never block.
inline bool passable_blocks(int32_t code) {
    return code % 10 == 2;
}

#endif
