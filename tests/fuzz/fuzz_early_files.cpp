// The early editor's readers of its map file and objects file.
// The first input byte chooses what the rest is: 0 the map file as it stands,
// 1 the objects file as it stands, 2 the start of a whole unpacked map file
// (the rest of the map's cells are zero) beside no objects file.
#include <stdint.h>
#include <string.h>

#include <vector>

#include "fuzz_support.h"
#include "../engine/test_support.h"
#include "map.h"

static const size_t MAP_BYTES = (size_t)MAP_SIZE * MAP_SIZE * 16;

// An unpacked file ("slh." magic) of exactly one whole map, beginning with `data`.
static void write_whole_map(const uint8_t *data, size_t size) {
    static std::vector<uint8_t> file;
    file.assign(4 + MAP_BYTES, 0);
    memcpy(file.data(), "slh.", 4);
    memcpy(file.data() + 4, data, size < MAP_BYTES ? size : MAP_BYTES);
    fuzz_write(MAP_FILE, file.data(), file.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start("data/map");
    if (size < 1)
        return 0;
    const uint8_t which = data[0] % 3;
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
    default:
        write_whole_map(data, size);
        remove(OBJECTS_FILE);
        map.load();
        break;
    }
    release_world_lists(&map.objects[0][0], MAP_SIZE * MAP_SIZE);
    return 0;
}
