// The sample world: ground and fringe numbers of every cell, objects lying in
// cells, and the people the early editor shows in its fringe layer.
#ifndef TOOLS_LANDSCAPE_H
#define TOOLS_LANDSCAPE_H

#include <stddef.h>
#include <stdint.h>
#include <vector>

const int WORLD_SIZE = 550;

// The player starts at this cell, with the view's corner at (0, 0).
const int START_X = 12, START_Y = 12;

struct CellItem {
    int x, y;
    int num; // object number, or character-sheet cell for a person
};

struct Landscape {
    std::vector<uint8_t> ground; // tile numbers, [y * WORLD_SIZE + x]
    std::vector<uint8_t> fringe; // fringe numbers
    std::vector<CellItem> objects;
    std::vector<CellItem> people;

    int ground_at(int x, int y) const { return ground[(size_t)y * WORLD_SIZE + x]; }
    int fringe_at(int x, int y) const { return fringe[(size_t)y * WORLD_SIZE + x]; }
};

Landscape make_landscape();

#endif
