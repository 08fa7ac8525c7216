// The early editor's map files, in its own earlier layout.
#include "map_writers.h"

#include "item_tables.h"
#include "packfile_out.h"
#include "tile_kinds.h"

namespace {

const char *const EARLY_MAP_FILE = "data/map/map1.map";
const char *const EARLY_OBJECTS_FILE = "data/map/map1.obj";

// Returns the number of the first person on the cell, or 0 if the cell has none.
int person_at(const Landscape &land, int x, int y) {
    for (const CellItem &p : land.people)
        if (p.x == x && p.y == y)
            return p.num;
    return 0;
}

// Writes cells row by row, four integers each: ground picture, passable flag of its kind (ground /
// TILE_VARIANTS), person number, then a 0.
int write_cells(const Landscape &land) {
    PACKFILE *f = pack_fopen(EARLY_MAP_FILE, F_WRITE_PACKED);
    if (!f)
        return -1;
    for (int y = 0; y < WORLD_SIZE; y++)
        for (int x = 0; x < WORLD_SIZE; x++) {
            int ground = land.ground_at(x, y);
            pack_iputl(ground, f);
            pack_iputl(tile_kinds[ground / TILE_VARIANTS].passable, f);
            pack_iputl(person_at(land, x, y), f);
            pack_iputl(0, f);
        }
    return close_checked(f);
}

void write_object(PACKFILE *f, int num) {
    // The fields follow from the object number alone. For num 3 they are 3, 3, 0, 4, 40 and the
    // flag from object_entries[3].
    const int fields[6] = {num, num, 0, 1 + num % 5, 10 * (num + 1), object_entries[num].flag};
    for (int v : fields)
        pack_iputl(v, f);
}

// A cell with no objects writes nothing. Otherwise it writes x, y, the count, and then each object
// there in land.objects order.
void write_cell_objects(PACKFILE *f, const Landscape &land, int x, int y) {
    int count = 0;
    for (const CellItem &ob : land.objects)
        count += ob.x == x && ob.y == y;
    if (count == 0)
        return;
    pack_iputl(x, f);
    pack_iputl(y, f);
    pack_iputl(count, f);
    for (const CellItem &ob : land.objects)
        if (ob.x == x && ob.y == y)
            write_object(f, ob.num);
}

int write_objects(const Landscape &land) {
    PACKFILE *f = pack_fopen(EARLY_OBJECTS_FILE, F_WRITE_PACKED);
    if (!f)
        return -1;
    // Goes column by column with x outermost, unlike the row order of the cells file.
    for (int x = 0; x < WORLD_SIZE; x++)
        for (int y = 0; y < WORLD_SIZE; y++)
            write_cell_objects(f, land, x, y);
    return close_checked(f);
}

} // namespace

// If the cells file fails, it returns -1 and does not write the objects file.
int save_early_map(const Landscape &land) {
    if (write_cells(land) < 0)
        return -1;
    return write_objects(land);
}
