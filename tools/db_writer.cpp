// Packed database records: 32-bit little-endian integers and texts with their
// terminating zero, the sizes from ustrsizez.
#include "db_writer.h"

#include "packfile_out.h"

namespace {

void put_text(PACKFILE *f, const std::string &text) {
    int size = ustrsizez(text.c_str());
    pack_iputl(size, f);
    pack_fwrite(text.c_str(), size, f);
}

} // namespace

int write_db(const char *filename, const std::vector<TableRow> &rows) {
    PACKFILE *f = pack_fopen(filename, F_WRITE_PACKED);
    if (!f)
        return -1;
    for (const TableRow &r : rows) {
        pack_iputl(r.num, f);
        pack_iputl(r.icon, f);
        put_text(f, r.name);
        pack_iputl(r.passable, f);
        put_text(f, r.prefix);
    }
    return close_checked(f);
}
