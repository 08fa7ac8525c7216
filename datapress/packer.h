// Packing one text table into its database, record by record.
#ifndef DATAPRESS_PACKER_H
#define DATAPRESS_PACKER_H

#include <allegro.h>

#include "tables.h"

enum PackResult {
    PACK_DONE,
    PACK_TABLE_UNREADABLE,     // the table could not be opened or read
    PACK_DATABASE_UNWRITABLE,  // the database could not be created, written or put in place
};

// Writes one record: num, icon, name size and bytes, third value, rest size and bytes.
void write_record(PACKFILE *db, const TableRecord &rec);

// Packs the text table `table` into the packed file `database` (mode "wp"),
// saved safely (packsave.h): on any failure the old database stays as it was.
// Lines too short to hold a record, or with a number beyond the 32-bit range,
// are skipped and named on stderr.
PackResult pack_table(const char *table, const char *database, TableFormat format);

#endif
