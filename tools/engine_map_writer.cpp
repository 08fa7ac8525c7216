// The engine's map files, written by the engine's own Map::save.
#include "map_writers.h"

#include <unistd.h>

#include "map.h"

namespace {

// Objects on one cell share one ObjectList: the list is created only for the cell's first object,
// so the chest and key both placed at (14, 3) end up in the same list. Each object's icon is set
// to its number.
void add_object(int x, int y, int num) {
    if (!map.objects[x][y])
        map.objects[x][y] = new ObjectList();
    Object *ob = new Object();
    ob->num = num;
    ob->icon = num;
    map.objects[x][y]->addObject(ob);
}

} // namespace

int save_engine_map(const Landscape &land) {
    for (int y = 0; y < WORLD_SIZE; y++)
        for (int x = 0; x < WORLD_SIZE; x++) {
            map.tile[x][y].num = land.ground_at(x, y);
            map.fringe[x][y].num = land.fringe_at(x, y);
        }
    for (const CellItem &item : land.objects)
        add_object(item.x, item.y, item.num);
    // Old files are removed first, so the access checks below can pass only for files that this
    // map.save call wrote.
    unlink(MAP_FILE);
    unlink(OBJECTS_FILE);
    map.save();
    return access(MAP_FILE, R_OK) == 0 && access(OBJECTS_FILE, R_OK) == 0 ? 0 : -1;
}
