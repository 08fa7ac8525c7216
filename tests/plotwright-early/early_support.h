// Helpers of the early editor's unit tests: an empty map between tests, and
// the early objects file's records.
#ifndef EARLY_SUPPORT_H
#define EARLY_SUPPORT_H

#include "map.h"
#include "test_support.h"

#ifndef PLOTWRIGHT_EARLY_MAP_H
#error "the early editor's map.h must win over the engine's"
#endif

inline void clear_map() {
    release_world_lists(&map.objects[0][0], MAP_SIZE * MAP_SIZE);
    memset(map.tile, 0, sizeof map.tile);
    memset(map.fringe, 0, sizeof map.fringe);
}

struct EarlyObject {
    int32_t num, icon, passable, weight, price, flag;
};

// One objects-file record: x, y, count, then six numbers an object.
inline std::vector<unsigned char> record(int32_t x, int32_t y, std::initializer_list<EarlyObject> obs) {
    std::vector<unsigned char> out = words({x, y, (int32_t)obs.size()});
    for (const EarlyObject &o : obs)
        append(out, words({o.num, o.icon, o.passable, o.weight, o.price, o.flag}));
    return out;
}

inline Object *new_object(const EarlyObject &o) {
    Object *ob = new Object();
    ob->num = o.num;
    ob->icon = o.icon;
    ob->passable = o.passable;
    ob->weight = o.weight;
    ob->price = o.price;
    ob->flag = o.flag;
    return ob;
}

// The list of cell (x, y), made when missing.
inline void put_object(int x, int y, const EarlyObject &o) {
    if (!map.objects[y][x])
        map.objects[y][x] = new ObjectList();
    map.objects[y][x]->addObject(new_object(o));
}

class EarlyMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_allegro();
        clear_map();
    }
    void TearDown() override { clear_map(); }
    TempFolder folder;
};

#endif
