// Writes the sample world as map files: the engine's layout and the early editor's.
#ifndef TOOLS_MAP_WRITERS_H
#define TOOLS_MAP_WRITERS_H

#include "landscape.h"

// Fills the engine's world `map` and saves it with Map::save into
// "data/map/map1.map" and "data/map/map1.obj" under the working directory.
// Returns 0 when both files were written, -1 otherwise.
int save_engine_map(const Landscape &land);

// Writes the early layout: 16-byte cell records (tile num, tile passable,
// fringe num, fringe passable) row by row, and object records column by column
// (x, y, count, then num, icon, passable, weight, price, flag per object).
// The early fringe layer shows the landscape's people from the character sheet.
// Returns 0 on success, -1 on failure.
int save_early_map(const Landscape &land);

#endif
