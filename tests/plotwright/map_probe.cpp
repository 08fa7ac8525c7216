// Reads map folders with the engine's own reader (Map::load) for the
// end-to-end tests of the map editor.
//
//   map_probe cells DIR X Y [X Y ...]   prints "X Y GROUND FRINGE" for each cell
//   map_probe diff BEFORE AFTER        prints every cell that differs:
//                                      "cell X Y GROUND FRINGE" (the values in AFTER)
//                                      "objects X Y" (the object numbers differ)
// Exit status 0, or 2 when a folder cannot be read (Map::load refused it).
#include <allegro.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "map.h"

namespace {

struct Snapshot {
    std::vector<int32_t> ground, fringe;
    std::vector<std::vector<int32_t>> objects;
};

size_t at(int x, int y) {
    return (size_t)y * MAP_SIZE + x;
}

// Loads the world of `dir` into a fresh `map` and copies it out.
bool load(const char *dir, Snapshot &out) {
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            map.objects[x][y] = nullptr;  // the lists of an earlier load are left behind
    char old[4096];
    if (!getcwd(old, sizeof old) || chdir(dir) != 0)
        return false;
    int r = map.load();
    if (chdir(old) != 0 || r < 0)
        return false;
    size_t cells = (size_t)MAP_SIZE * MAP_SIZE;
    out.ground.assign(cells, 0);
    out.fringe.assign(cells, 0);
    out.objects.assign(cells, {});
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            out.ground[at(x, y)] = map.tile[x][y].num;
            out.fringe[at(x, y)] = map.fringe[x][y].num;
            if (map.objects[x][y])
                for (Object *ob = map.objects[x][y]->head; ob; ob = ob->next)
                    out.objects[at(x, y)].push_back(ob->num);
        }
    return true;
}

int cells(int argc, char **argv) {
    Snapshot s;
    if (!load(argv[2], s))
        return 2;
    for (int i = 3; i + 1 < argc; i += 2) {
        int x = atoi(argv[i]), y = atoi(argv[i + 1]);
        if (x < 0 || x >= MAP_SIZE || y < 0 || y >= MAP_SIZE)
            return 2;
        printf("%d %d %d %d\n", x, y, s.ground[at(x, y)], s.fringe[at(x, y)]);
    }
    return 0;
}

int diff(const char *before_dir, const char *after_dir) {
    Snapshot before, after;
    if (!load(before_dir, before) || !load(after_dir, after))
        return 2;
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++) {
            size_t i = at(x, y);
            if (before.ground[i] != after.ground[i] || before.fringe[i] != after.fringe[i])
                printf("cell %d %d %d %d\n", x, y, after.ground[i], after.fringe[i]);
            if (before.objects[i] != after.objects[i])
                printf("objects %d %d\n", x, y);
        }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "cells" && argc >= 3)
        return cells(argc, argv);
    if (mode == "diff" && argc == 4)
        return diff(argv[2], argv[3]);
    fprintf(stderr, "usage: map_probe cells DIR X Y ... | map_probe diff BEFORE AFTER\n");
    return 2;
}
