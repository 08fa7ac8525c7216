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
    PACK_TABLE_UTF16_LE,       // the table is UTF-16 or UTF-32 (with or without its byte-order mark),
    PACK_TABLE_UTF16_BE,       // in that byte order: not read
    PACK_TABLE_UTF32_LE,
    PACK_TABLE_UTF32_BE,
    PACK_NO_RECORD,            // it has lines other than comments and blank lines, but none could
                               // be read: the old database is kept
    PACK_NO_RECORD_NO_DATABASE,  // the same, and there was no database: none is written
};

// Writes one record: num, icon, name size and bytes, third value, rest size and bytes.
void write_record(PACKFILE *db, const TableRecord &rec);

// A line of a table that was not packed: its number (from 1) and why.
struct SkippedLine {
    long number;
    CutResult why;
};

// The lines of a table that were skipped, blank lines aside: how many, and the
// first SKIPPED_KEPT of them.
const size_t SKIPPED_KEPT = 16;
struct SkippedLines {
    long count = 0;
    std::vector<SkippedLine> first;
};

// Packs the text table `table` into the packed file `database` (mode "wp"),
// saved safely (packsave.h): on any failure the old database stays as it was.
// A table that is no regular file (a FIFO, a folder), or that is UTF-16 or
// UTF-32 (told by its byte-order mark or by the zero bytes of its tabs and line
// feeds), is not read. A UTF-8 byte-order mark before the first line is
// skipped. A line ends at a line feed, without a carriage return right before
// it; in a table with no line feed at all, at a carriage return.
// Lines too short to hold a record, or with a number beyond the 32-bit range,
// are skipped and named on stderr; those that are not blank are also added to
// `skipped` when it is given. When every line but comments and blank lines is
// skipped, and there is at least one, the old database is kept.
PackResult pack_table(const char *table, const char *database, TableFormat format,
                      SkippedLines *skipped = nullptr);

#endif
