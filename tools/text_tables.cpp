// The rows of the three text tables and their tab-separated file form.
#include "text_tables.h"

#include <stdio.h>

#include "item_tables.h"
#include "tile_kinds.h"

// Tile n takes kind n / 8 and variant n % 8 + 1, so tile 13 becomes "Lush grass 6" with that
// kind's passability and prefix; num and icon are both n.
std::vector<TableRow> tile_table() {
    std::vector<TableRow> rows;
    for (int n = 0; n < TILE_COUNT; n++) {
        const TileKind &kind = tile_kinds[n / TILE_VARIANTS];
        std::string name = std::string(kind.name) + " " + std::to_string(n % TILE_VARIANTS + 1);
        rows.push_back({n, n, name, kind.passable, kind.prefix});
    }
    return rows;
}

std::vector<TableRow> fringe_table() {
    // FR_NOTHING gets an empty prefix and every other fringe gets "some"; the passable column is
    // always 0.
    std::vector<TableRow> rows;
    for (int n = 0; n < FRINGE_COUNT; n++)
        rows.push_back({n, n, fringe_names[n], 0, n == FR_NOTHING ? "" : "some"});
    return rows;
}

std::vector<TableRow> object_table() {
    std::vector<TableRow> rows;
    for (int n = 0; n < OBJECT_COUNT; n++) {
        const ObjectEntry &e = object_entries[n];
        rows.push_back({n, n, e.name, e.flag, e.text});
    }
    return rows;
}

int write_text_table(const char *filename, const char *comment, const std::vector<TableRow> &rows) {
    FILE *f = fopen(filename, "w");
    if (!f)
        return -1;
    fprintf(f, "* %s\n", comment);
    for (const TableRow &r : rows)
        fprintf(f, "%d\t%d\t%s\t%d\t%s\n", r.num, r.icon, r.name.c_str(), r.passable, r.prefix.c_str());
    // The error flag is read before fclose, since the stream cannot be queried once closed; a
    // write error or a failed close both return -1.
    bool ok = !ferror(f);
    return fclose(f) == 0 && ok ? 0 : -1;
}
