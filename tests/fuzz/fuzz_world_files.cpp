// The engine's readers of the map file, the objects file and the two databases.
// The first input byte chooses the reader; the rest is the file.
#include <stdint.h>
#include <string.h>

#include "dbparser.h"
#include "fuzz_support.h"
#include "../engine/test_support.h"
#include "map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start("data/map data/db");
    if (size < 1)
        return 0;
    const uint8_t which = data[0] % 4;
    data++, size--;
    switch (which) {
    case 0:
        fuzz_write(MAP_FILE, data, size);
        remove(OBJECTS_FILE);
        map.load();
        break;
    case 1:
        fuzz_write(OBJECTS_FILE, data, size);
        map.loadObjects();
        break;
    case 2:
        fuzz_write(TILES_DB, data, size);
        db_readtiles();
        break;
    default:
        fuzz_write(FRINGE_DB, data, size);
        db_readfringe();
        break;
    }
    if (which < 2)
        release_world_lists(&map.objects[0][0], MAP_SIZE * MAP_SIZE);
    release_db_texts(tiledb, TILEDB_SIZE);
    release_db_texts(fringedb, FRINGEDB_SIZE);
    return 0;
}
