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

// Reads the next line without its line end. A line ends at a line feed, and a
// carriage return right before it is dropped; in a table with no line feed at
// all (old Mac line ends) a carriage return ends a line instead. False at the
// end of the input.
static bool read_line(std::streambuf &in, bool cr_ends_lines, std::string &line) {
    line.clear();
    for (int c = in.sbumpc(); c != EOF; c = in.sbumpc()) {
        if (c == '\n' || (c == '\r' && cr_ends_lines))
            return true;
        if (c == '\r' && in.sgetc() == '\n') {
            in.sbumpc();
            return true;
        }
        line += (char)c;
    }
    return !line.empty();
}

// Packs every record line of `in` into `db`, counting the records in `records`.
// False when reading the table failed.
static bool pack_lines(std::istream &in, bool cr_ends_lines, const char *table, TableFormat format, PACKFILE *db,
                       SkippedLines &skipped, long &records) {
    std::string line;
    TableRecord rec;
    long number = 0;
    while (read_line(*in.rdbuf(), cr_ends_lines, line)) {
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

// How much of a table's start is looked at for its encoding.
const size_t ENCODING_SAMPLE = 512;

// PACK_TABLE_UTF16_LE or PACK_TABLE_UTF16_BE when the file `fd` is UTF-16 in
// that byte order; PACK_DONE when it is not. A byte-order mark says so; without
// one, the zero bytes do: most characters of a table (digits, tabs, line ends,
// Latin letters) have a zero high byte, at odd offsets in little-endian order
// and at even ones in big-endian order, where a table of single bytes holds
// next to none.
static PackResult utf16_kind(int fd) {
    unsigned char start[ENCODING_SAMPLE];
    ssize_t got = pread(fd, start, sizeof start, 0);
    size_t pairs = got > 0 ? (size_t)got / 2 : 0;
    if (pairs == 0)
        return PACK_DONE;
    if (start[0] == 0xFF && start[1] == 0xFE)
        return PACK_TABLE_UTF16_LE;
    if (start[0] == 0xFE && start[1] == 0xFF)
        return PACK_TABLE_UTF16_BE;
    size_t zero_even = 0, zero_odd = 0;
    for (size_t i = 0; i < pairs; i++) {
        zero_even += start[2 * i] == 0;
        zero_odd += start[2 * i + 1] == 0;
    }
    if (zero_odd * 2 > pairs && zero_even * 4 < zero_odd)
        return PACK_TABLE_UTF16_LE;
    if (zero_even * 2 > pairs && zero_odd * 4 < zero_even)
        return PACK_TABLE_UTF16_BE;
    return PACK_DONE;
}

// True when the file `fd` holds a line feed anywhere.
static bool has_line_feed(int fd) {
    char chunk[1 << 16];
    ssize_t got;
    for (off_t at = 0; (got = pread(fd, chunk, sizeof chunk, at)) > 0; at += got)
        if (memchr(chunk, '\n', (size_t)got))
            return true;
    return false;
}

// The table is opened as a regular file only (a FIFO would never end), and
// read through its descriptor's name, so the stream reads the file checked.
// A table of which no line could be read leaves the old database in place.
PackResult pack_table(const char *table, const char *database, TableFormat format, SkippedLines *skipped) {
    int fd = open_regular_file(table);
    if (fd < 0)
        return PACK_TABLE_UNREADABLE;
    PackResult utf16 = utf16_kind(fd);
    if (utf16 != PACK_DONE) {
        close(fd);
        return utf16;
    }
    bool cr_ends_lines = !has_line_feed(fd);
    std::ifstream in(descriptor_name(fd));
    close(fd);
    if (!in.is_open())
        return PACK_TABLE_UNREADABLE;
    bool had_database = access(database, F_OK) == 0;
    PACKFILE *db = pack_save_begin(database);
    if (!db)
        return PACK_DATABASE_UNWRITABLE;
    SkippedLines own;
    SkippedLines &lines = skipped ? *skipped : own;
    long skipped_before = lines.count, records = 0;
    bool read_ok = pack_lines(in, cr_ends_lines, table, format, db, lines, records);
    in.close();
    bool none_read = records == 0 && lines.count > skipped_before;
    if (pack_save_finish(db, read_ok && !none_read) == 0)
        return PACK_DONE;
    if (!read_ok)
        return PACK_TABLE_UNREADABLE;
    if (none_read)
        return had_database ? PACK_NO_RECORD : PACK_NO_RECORD_NO_DATABASE;
    return PACK_DATABASE_UNWRITABLE;
}
