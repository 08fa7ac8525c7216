// The packer's two text-table layouts. The first input byte chooses the layout
// (even: tile table, odd: object table); the rest is the table, packed whole
// into a database, whose records are then walked: every text must be stored
// with its terminating zero and every record must be whole.
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "fuzz_support.h"
#include "packer.h"

static const char *TABLE = "table.txt";
static const char *DATABASE = "table.db";

// A text field: its size, then that many bytes, the last of them zero.
static bool text_field_whole(PACKFILE *db) {
    int32_t n = pack_igetl(db);
    if (n < 1 || pack_feof(db))
        return false;
    std::vector<char> text(n);
    if (pack_fread(text.data(), n, db) != n)
        return false;
    return text[n - 1] == 0;
}

// Walks the records; aborts on a record that is cut short or a text without its end.
static void check_database(size_t lines) {
    PACKFILE *db = pack_fopen(DATABASE, F_READ_PACKED);
    if (!db)
        abort();
    size_t records = 0;
    for (;;) {
        pack_igetl(db);  // num
        if (pack_feof(db))
            break;
        pack_igetl(db);  // icon
        if (!text_field_whole(db))
            abort();
        pack_igetl(db);  // passable or flag
        if (!text_field_whole(db))
            abort();
        records++;
    }
    pack_fclose(db);
    if (records > lines)
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start(".");
    std::cerr.rdbuf(nullptr);  // the packer names every skipped line there
    if (size < 1)
        return 0;
    TableFormat format = data[0] % 2 ? OBJECT_TABLE : TILE_TABLE;
    data++, size--;
    fuzz_write(TABLE, data, size);
    // A UTF-16 or UTF-32 table, or one of which no line can be read, keeps the
    // database of an earlier input: only a packed database is walked.
    PackResult result = pack_table(TABLE, DATABASE, format);
    if (result == PACK_TABLE_UTF16_LE || result == PACK_TABLE_UTF16_BE || result == PACK_TABLE_UTF32_LE ||
        result == PACK_TABLE_UTF32_BE || result == PACK_NO_RECORD)
        return 0;
    if (result != PACK_DONE)
        abort();
    check_database(1 + std::count(data, data + size, '\n') + std::count(data, data + size, '\r'));
    return 0;
}
