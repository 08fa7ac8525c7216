// Writes tile and fringe databases straight from table rows, until the packer
// program makes them from the text tables.
#ifndef TOOLS_DB_WRITER_H
#define TOOLS_DB_WRITER_H

#include <vector>

#include "text_tables.h"

// One record a row: index, icon, name size and bytes, passable, prefix size and bytes.
// Returns 0 on success, -1 on failure.
int write_db(const char *filename, const std::vector<TableRow> &rows);

#endif
