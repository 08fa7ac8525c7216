// The tab-separated text tables: tiles.txt, fringe.txt and objects.txt.
#ifndef TOOLS_TEXT_TABLES_H
#define TOOLS_TEXT_TABLES_H

#include <string>
#include <vector>

// One record line: num, icon, name, then passable (objects: flag) and prefix (objects: text).
struct TableRow {
    int num;
    int icon;
    std::string name;
    int passable;
    std::string prefix;
};

std::vector<TableRow> tile_table();   // 248 rows, icon = num
std::vector<TableRow> fringe_table(); // 15 rows, icon = num
std::vector<TableRow> object_table(); // one row a object, icon = num

// Writes a comment line, then one line a row, columns joined by single tabs.
// Returns 0 on success, -1 on failure.
int write_text_table(const char *filename, const char *comment, const std::vector<TableRow> &rows);

#endif
