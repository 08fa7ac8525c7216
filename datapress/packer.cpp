// Reads a text table line by line and writes each record to the packed database
// as soon as its line is cut; the table is never held whole.
#include "packer.h"
#include "packsave.h"
#include "regularfile.h"

#include <string.h>
#include <unistd.h>

#include <fstream>
#include <iostream>

// Size field of a text: ustrsizez, the byte count with the terminating zero.
// The library reads texts as UTF-8 and takes a few malformed byte runs (such as
// C0 80) for a zero character; its size would then stop short of the real zero
// and the record would hold a text with no end, so such a text keeps all its
// bytes up to the real zero.
static int32_t text_size(const char *text) {
    int32_t size = ustrsizez(text);
    int32_t bytes = (int32_t)strlen(text) + 1;
    return size < bytes ? bytes : size;
}

static void write_text(PACKFILE *db, const std::string &text) {
    int32_t size = text_size(text.c_str());
    pack_iputl(size, db);
    pack_fwrite(text.c_str(), size, db);
}

void write_record(PACKFILE *db, const TableRecord &rec) {
    pack_iputl(rec.num, db);
    pack_iputl(rec.icon, db);
    write_text(db, rec.name);
    pack_iputl(rec.third, db);
    write_text(db, rec.rest);
}

// Why a line was not packed, as told on stderr.
static const char *skip_reason(CutResult cut) {
    return cut == LINE_TOO_SHORT ? "it ends before its fifth column" : "a number in it is beyond the 32-bit signed range";
}

static void note_skipped(const char *table, long number, CutResult cut, SkippedLines *too_big) {
    std::cerr << "datapress: " << table << " line " << number << " skipped: " << skip_reason(cut) << "\n";
    if (cut != NUMBER_OUT_OF_RANGE || !too_big)
        return;
    too_big->count++;
    if (too_big->first.size() < SKIPPED_KEPT)
        too_big->first.push_back(number);
}

// A UTF-8 byte-order mark, as some editors put at the start of a text file.
static const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// Packs every record line of `in` into `db`. False when reading the table failed.
static bool pack_lines(std::istream &in, const char *table, TableFormat format, PACKFILE *db,
                       SkippedLines *too_big) {
    std::string line;
    TableRecord rec;
    long number = 0;
    while (std::getline(in, line)) {
        number++;
        if (number == 1 && line.compare(0, 3, BYTE_ORDER_MARK) == 0)
            line.erase(0, 3);
        // A carriage return right before the line feed is not part of the line.
        if (!in.eof() && !line.empty() && line.back() == '\r')
            line.pop_back();
        if (is_comment_line(line))
            continue;
        CutResult cut = cut_line(line, format, rec);
        if (cut == LINE_CUT)
            write_record(db, rec);
        else
            note_skipped(table, number, cut, too_big);
    }
    return !in.bad();
}

// The table is opened as a regular file only (a FIFO would never end), and
// read through its descriptor's name, so the stream reads the file checked.
PackResult pack_table(const char *table, const char *database, TableFormat format, SkippedLines *too_big) {
    int fd = open_regular_file(table);
    if (fd < 0)
        return PACK_TABLE_UNREADABLE;
    std::ifstream in(descriptor_name(fd));
    close(fd);
    if (!in.is_open())
        return PACK_TABLE_UNREADABLE;
    PACKFILE *db = pack_save_begin(database);
    if (!db)
        return PACK_DATABASE_UNWRITABLE;
    bool read_ok = pack_lines(in, table, format, db, too_big);
    in.close();
    if (pack_save_finish(db, read_ok) == 0)
        return PACK_DONE;
    return read_ok ? PACK_DATABASE_UNWRITABLE : PACK_TABLE_UNREADABLE;
}
