// Packing one text table into its database, record by record.
#ifndef DATAPRESS_PACKER_H
#define DATAPRESS_PACKER_H

#include <allegro.h>

#include <vector>

#include "tables.h"

enum PackResult {
    PACK_DONE,
    PACK_TABLE_UNREADABLE,     // the table could not be opened or read
    PACK_DATABASE_UNWRITABLE,  // the database could not be created, written or put in place
};

// Writes one record: num, icon, name size and bytes, third value, rest size and bytes.
void write_record(PACKFILE *db, const TableRecord &rec);

// The lines of a table skipped for a number beyond the 32-bit signed range:
// how many, and the numbers of the first SKIPPED_KEPT of them.
const size_t SKIPPED_KEPT = 16;
struct SkippedLines {
    long count = 0;
    std::vector<long> first;
};

// Packs the text table `table` into the packed file `database` (mode "wp"),
// saved safely (packsave.h): on any failure the old database stays as it was.
// A table that is no regular file (a FIFO, a folder) is not read. A UTF-8
// byte-order mark before the first line is skipped. Lines too short to hold a
// record, or with a number beyond the 32-bit range, are skipped and named on
// stderr; the latter are also added to `too_big` when it is given.
PackResult pack_table(const char *table, const char *database, TableFormat format,
                      SkippedLines *too_big = nullptr);

#endif
