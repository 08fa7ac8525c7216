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

// Names a skipped line on stderr, and hands it to the caller unless it is blank.
static void note_skipped(const char *table, long number, const std::string &line, CutResult cut,
                         SkippedLines &skipped) {
    std::cerr << "datapress: " << table << " line " << number << " skipped: " << skip_reason(cut) << "\n";
    if (is_blank_line(line))
        return;
    skipped.count++;
    if (skipped.first.size() < SKIPPED_KEPT)
        skipped.first.push_back({number, cut});
}

// A UTF-8 byte-order mark, as some editors put at the start of a text file.
static const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// Reads the next line without its line end: a line feed, a carriage return, or
// a carriage return followed by a line feed. False at the end of the input.
static bool read_line(std::streambuf &in, std::string &line) {
    line.clear();
    for (int c = in.sbumpc(); c != EOF; c = in.sbumpc()) {
        if (c == '\r' && in.sgetc() == '\n')
            in.sbumpc();
        if (c == '\r' || c == '\n')
            return true;
        line += (char)c;
    }
    return !line.empty();
}

// Packs every record line of `in` into `db`, counting the records in `records`.
// False when reading the table failed.
static bool pack_lines(std::istream &in, const char *table, TableFormat format, PACKFILE *db,
                       SkippedLines &skipped, long &records) {
    std::string line;
    TableRecord rec;
    long number = 0;
    while (read_line(*in.rdbuf(), line)) {
        number++;
        if (number == 1 && line.compare(0, 3, BYTE_ORDER_MARK) == 0)
            line.erase(0, 3);
        if (is_comment_line(line))
            continue;
        CutResult cut = cut_line(line, format, rec);
        if (cut == LINE_CUT) {
            write_record(db, rec);
            records++;
        } else {
            note_skipped(table, number, line, cut, skipped);
        }
    }
    return !in.bad();
}

// PACK_TABLE_UTF16_LE or PACK_TABLE_UTF16_BE when the file `fd` starts with
// that byte-order mark; PACK_DONE when it does not.
static PackResult utf16_mark(int fd) {
    unsigned char mark[2];
    if (pread(fd, mark, 2, 0) != 2)
        return PACK_DONE;
    if (mark[0] == 0xFF && mark[1] == 0xFE)
        return PACK_TABLE_UTF16_LE;
    if (mark[0] == 0xFE && mark[1] == 0xFF)
        return PACK_TABLE_UTF16_BE;
    return PACK_DONE;
}

// The table is opened as a regular file only (a FIFO would never end), and
// read through its descriptor's name, so the stream reads the file checked.
// A table of which no line could be read leaves the old database in place.
PackResult pack_table(const char *table, const char *database, TableFormat format, SkippedLines *skipped) {
    int fd = open_regular_file(table);
    if (fd < 0)
        return PACK_TABLE_UNREADABLE;
    PackResult mark = utf16_mark(fd);
    if (mark != PACK_DONE) {
        close(fd);
        return mark;
    }
    std::ifstream in(descriptor_name(fd));
    close(fd);
    if (!in.is_open())
        return PACK_TABLE_UNREADABLE;
    PACKFILE *db = pack_save_begin(database);
    if (!db)
        return PACK_DATABASE_UNWRITABLE;
    SkippedLines own;
    SkippedLines &lines = skipped ? *skipped : own;
    long skipped_before = lines.count, records = 0;
    bool read_ok = pack_lines(in, table, format, db, lines, records);
    in.close();
    bool none_read = records == 0 && lines.count > skipped_before;
    if (pack_save_finish(db, read_ok && !none_read) == 0)
        return PACK_DONE;
    if (!read_ok)
        return PACK_TABLE_UNREADABLE;
    return none_read ? PACK_NO_RECORD : PACK_DATABASE_UNWRITABLE;
}
