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

// The encodings of two or four bytes a character that a table may be saved
// in, in the order they are tried: a UTF-32 table also looks like UTF-16.
struct WideEncoding {
    PackResult kind;
    unsigned unit;      // bytes of a code unit
    unsigned value_at;  // where in its unit the byte of an ASCII character sits
};
const WideEncoding WIDE_ENCODINGS[] = {
    {PACK_TABLE_UTF32_LE, 4, 0},
    {PACK_TABLE_UTF32_BE, 4, 3},
    {PACK_TABLE_UTF16_LE, 2, 0},
    {PACK_TABLE_UTF16_BE, 2, 1},
};
const size_t WIDE_COUNT = sizeof WIDE_ENCODINGS / sizeof WIDE_ENCODINGS[0];

// The code units of one wide encoding, aligned from the file's first byte,
// that hold a tab or line-feed byte where an ASCII character's byte sits, and
// of those the ones whose other bytes are all zero: a tab or a line feed as
// that encoding writes it.
struct UnitTally {
    long long candidates = 0;
    long long hits = 0;
};

// What one pass over a table finds.
struct TableScan {
    bool line_feed = false;
    UnitTally wide[WIDE_COUNT];
};

// Tallies the unit of `encoding` that ends with the newest of `last`, the last
// four bytes read (the newest lowest).
static void tally_unit(const WideEncoding &encoding, uint32_t last, UnitTally &tally) {
    unsigned shift = 8 * (encoding.unit - 1 - encoding.value_at);
    unsigned value = last >> shift & 0xFF;
    if (value != '\t' && value != '\n')
        return;
    uint32_t unit_bytes = encoding.unit == 4 ? last : last & 0xFFFF;
    tally.candidates++;
    tally.hits += (unit_bytes & ~(0xFFu << shift)) == 0;
}

// Reads the file `fd` once, for its line feeds and its wide units.
static TableScan scan_table(int fd) {
    TableScan scan;
    unsigned char chunk[1 << 16];
    uint32_t last = 0;
    off_t at = 0;
    ssize_t got;
    while ((got = pread(fd, chunk, sizeof chunk, at)) > 0) {
        for (ssize_t i = 0; i < got; i++, at++) {
            last = last << 8 | chunk[i];
            scan.line_feed |= chunk[i] == '\n';
            // Unrolled, the test of where a unit ends folds into two bit tests.
#pragma GCC unroll 4
            for (size_t e = 0; e < WIDE_COUNT; e++)
                if ((at & (WIDE_ENCODINGS[e].unit - 1)) == WIDE_ENCODINGS[e].unit - 1)
                    tally_unit(WIDE_ENCODINGS[e], last, scan.wide[e]);
        }
    }
    return scan;
}

// True when a table's tabs and line feeds are written as `tally`'s encoding
// writes them: three at least, as one or two stray zero bytes of an 8-bit or
// UTF-8 table make at most two (each zero byte lies in one unit) and a single
// record line makes four. They must also be one in eight of the candidates:
// an 8-bit table's own tabs and line feeds outweigh a few more strays beside
// them, while a wide table's characters whose code ends in 09 or 0A (U+4E0A,
// U+0909) hide its tabs only when they are more than seven for each.
static bool written_in(const UnitTally &tally) {
    return tally.hits >= 3 && 8 * tally.hits > tally.candidates;
}

// The wide encoding a byte-order mark at the start of `fd` tells; PACK_DONE
// when there is none.
static PackResult marked_encoding(int fd) {
    unsigned char start[4];
    ssize_t got = pread(fd, start, sizeof start, 0);
    if (got == 4 && memcmp(start, "\xFF\xFE\0\0", 4) == 0)
        return PACK_TABLE_UTF32_LE;
    if (got == 4 && memcmp(start, "\0\0\xFE\xFF", 4) == 0)
        return PACK_TABLE_UTF32_BE;
    if (got >= 2 && start[0] == 0xFF && start[1] == 0xFE)
        return PACK_TABLE_UTF16_LE;
    if (got >= 2 && start[0] == 0xFE && start[1] == 0xFF)
        return PACK_TABLE_UTF16_BE;
    return PACK_DONE;
}

// The wide encoding (UTF-16 or UTF-32, either byte order) the file `fd` is
// saved in, told by its byte-order mark or, without one, by how its tabs and
// line feeds are written; PACK_DONE for a table of single bytes or UTF-8.
// `line_feed` tells whether an unmarked file holds a line feed anywhere.
static PackResult wide_encoding(int fd, bool &line_feed) {
    PackResult marked = marked_encoding(fd);
    if (marked != PACK_DONE)
        return marked;
    TableScan scan = scan_table(fd);
    line_feed = scan.line_feed;
    for (size_t e = 0; e < WIDE_COUNT; e++)
        if (written_in(scan.wide[e]))
            return WIDE_ENCODINGS[e].kind;
    return PACK_DONE;
}

// The table is opened as a regular file only (a FIFO would never end), and
// read through its descriptor's name, so the stream reads the file checked.
// A table of which no line could be read leaves the old database in place.
PackResult pack_table(const char *table, const char *database, TableFormat format, SkippedLines *skipped) {
    int fd = open_regular_file(table);
    if (fd < 0)
        return PACK_TABLE_UNREADABLE;
    bool line_feed = false;
    PackResult wide = wide_encoding(fd, line_feed);
    if (wide != PACK_DONE) {
        close(fd);
        return wide;
    }
    bool cr_ends_lines = !line_feed;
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
