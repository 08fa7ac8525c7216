// Readers of the tile and fringe databases "./data/db/tiles.db" and "./data/db/fringe.db".
// A record: index, icon, name length + bytes, passable, prefix length + bytes
// (32-bit little-endian integers; lengths count the terminating zero).
#include "dbparser.h"
#include "kor.h"

#include <string.h>

TileInfo tiledb[TILEDB_SIZE];
FringeInfo fringedb[FRINGEDB_SIZE];

// A heap copy of `len` text bytes, always zero-terminated.
static char *copy_text(const unsigned char *p, uint32_t len) {
    char *text = new char[len + 1];
    memcpy(text, p, len);
    text[len] = 0;
    return text;
}

// Fills `table` from the records of `path`. A record whose index lies outside
// the table or whose text length is 0 is dropped; a record cut short by the end
// of the file (or announcing more bytes than the file holds) ends the reading.
// A missing database leaves the table empty (and says so in the log); one that
// is there but cannot be read is refused: -1. `what` names the table.
template <typename Entry>
static int read_db(const char *path, const char *what, Entry *table, int size) {
    std::vector<unsigned char> buf;
    FileCause why;
    int r = pack_read_all(path, buf, 0, F_READ_PACKED, &why);
    if (r == -1)
        log_println("*** No %s database '%s': the world has no %ss", what, path, what);
    if (r == -2)
        return refuse_file(path, why, KIND_DATABASE);
    const unsigned char *p = buf.data();
    size_t n = buf.size(), pos = 0;
    while (n - pos >= 12) {
        int32_t index = get_le32(p + pos);
        int32_t icon = get_le32(p + pos + 4);
        uint32_t name_len = (uint32_t)get_le32(p + pos + 8);
        pos += 12;
        if (name_len > n - pos || n - pos - name_len < 8)
            return 0;
        size_t name_at = pos;
        pos += name_len;
        int32_t passable = get_le32(p + pos);
        uint32_t prefix_len = (uint32_t)get_le32(p + pos + 4);
        pos += 8;
        if (prefix_len > n - pos)
            return 0;
        size_t prefix_at = pos;
        pos += prefix_len;
        if (index < 0 || index >= size || name_len < 1 || prefix_len < 1)
            continue;
        // A later record of the same index replaces the earlier one, texts included.
        Entry &e = table[index];
        delete[] e.name;
        delete[] e.prefix;
        e.icon = icon;
        e.passable = passable;
        e.name = copy_text(p + name_at, name_len);
        e.prefix = copy_text(p + prefix_at, prefix_len);
    }
    return 0;
}

int db_readtiles() {
    return read_db(TILES_DB, "tile", tiledb, TILEDB_SIZE);
}

int db_readfringe() {
    return read_db(FRINGE_DB, "fringe", fringedb, FRINGEDB_SIZE);
}
