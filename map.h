// The world: 550 x 550 cells, each a ground tile, a fringe overlay and a list of objects.
#ifndef MAP_H
#define MAP_H

#include <stdint.h>
#include "objectlist.h"

#define MAP_SIZE 550

#define MAP_FILE "data/map/map1.map"
#define OBJECTS_FILE "data/map/map1.obj"

// The ground layer of a cell; only `num` (the tiledb index) is used.
struct Tile {
    int32_t num;
    int32_t icon;
    int32_t passable;
    char *name;
    char *prefix;
};

// The overlay layer of a cell; only `num` (the fringedb index) is used.
struct Fringe {
    int32_t num;
    int32_t passable;
    char *name;
    char *prefix;
};

// Indexed [x][y]: x the column, y the row.
class Map {
public:
    Tile tile[MAP_SIZE][MAP_SIZE];
    Fringe fringe[MAP_SIZE][MAP_SIZE];
    ObjectList *objects[MAP_SIZE][MAP_SIZE];

    // 0, or -1 when a world file cannot be used (the user has been told): one
    // that exists but cannot be read, or in the editor a map file longer than
    // one world, which its save would cut short.
    int32_t load();
    void save();
    void saveObjects();
    // 0, or -1 when the objects file exists but cannot be read.
    int32_t loadObjects();
    void draw(int x, int y, int zoom);
    void drawTiles(int x, int y, int zoom);
    void drawFringe(int x, int y, int zoom);
    void drawObjects(int x, int y, int zoom);
};

extern Map map;

// The world wraps: right of column 549 comes column 0, below row 549 row 0.
inline int wrap_cell(int v) {
    v %= MAP_SIZE;
    return v < 0 ? v + MAP_SIZE : v;
}

#endif
