// The early editor's map: 550 x 550 cells of a ground and a fringe layer, and an
// object list per cell, kept in the early map and objects file layouts.
#ifndef PLOTWRIGHT_EARLY_MAP_H
#define PLOTWRIGHT_EARLY_MAP_H

#include <stdint.h>
#include "objectlist.h"

#define MAP_SIZE 550

#define MAP_FILE "data/map/map1.map"
#define OBJECTS_FILE "data/map/map1.obj"

// The ground of a cell: `num` is a cell of the tile sheet.
struct Tile {
    int32_t num;
    int32_t passable;
};

// The overlay of a cell: `num` is a cell of the fringe sheet.
struct Fringe {
    int32_t num;
    int32_t passable;
};

// `tile` and `fringe` are indexed [x][y]; `objects` row first, [y][x].
class Map {
public:
    Tile tile[MAP_SIZE][MAP_SIZE];
    Fringe fringe[MAP_SIZE][MAP_SIZE];
    ObjectList *objects[MAP_SIZE][MAP_SIZE];

    // 0 when loaded (missing files give an empty map); -1, after telling the
    // user, when the map file is no whole early map (nothing of the map is then
    // changed) or the objects file exists but cannot be read.
    int32_t load();
    void save();
    void saveObjects();
    // 0, or -1 when the objects file exists but cannot be read.
    int32_t loadObjects();
    void draw();
};

extern Map map;

#endif
