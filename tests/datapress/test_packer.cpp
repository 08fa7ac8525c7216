// The packer's databases, checked byte for byte after unpacking, and what it
// does with short lines, unreadable tables and databases it cannot write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "pack_fixture.h"
#include "packer.h"

namespace {

struct PackCase {
    const char *what;
    TableFormat format;
    std::string table;
    Bytes expected;  // unpacked database
};

const std::vector<PackCase> &pack_cases() {
    static const std::vector<PackCase> cases = {
        {"grass line: tab runs separate, extra tabs lead the name", TILE_TABLE,
         "7\t\t12\t\tGrass\t0\tg\n", record(7, 12, "\tGrass", 0, "g")},
        {"sword line: every object tab ends a column", OBJECT_TABLE,
         "3\t\t5\tSword\t0\tA blade\n", record(3, 0, "5", 1, "0\tA blade")},
        {"flag looks only at the last character of column 4", OBJECT_TABLE,
         "1\t1\tA\t0\tx\n2\t2\tB\t10\tx\n3\t3\tC\t00\tx\n4\t4\tD\t1\tx\n"
         "5\t5\tE\t01\tx\n6\t6\tF\tyes\tx\n7\t7\tG\t0 \tx\n8\t8\tH\t\tx\n",
         concat({record(1, 1, "A", 0, "x"), record(2, 2, "B", 0, "x"), record(3, 3, "C", 0, "x"),
                 record(4, 4, "D", 1, "x"), record(5, 5, "E", 1, "x"), record(6, 6, "F", 1, "x"),
                 record(7, 7, "G", 1, "x"), record(8, 8, "H", 1, "x")})},
        {"empty object columns: number 0, empty name", OBJECT_TABLE,
         "\t\t4\t\t\t\t\n", record(4, 0, "", 1, "")},
        {"seven tile columns: the last three go to the prefix", TILE_TABLE,
         "1\t2\tRock\t12\tp\tq\tr\n", record(1, 2, "Rock", 12, "p\tq\tr")},
        {"leading tabs, comment marks, numbers read as atoi", TILE_TABLE,
         "\t\t5\t6\tA\t7\tB\n\t*\t1\tX\t2\t\n12ab\t -3\tY\tzz\t\n",
         concat({record(5, 6, "A", 7, "B"), record(0, 1, "X", 2, ""), record(12, -3, "Y", 0, "")})},
        {"only comment lines: an empty database", TILE_TABLE,
         "* tiles\n*\t1\t2\tA\t0\tb\n", Bytes()},
        {"only comment and blank lines: an empty database", TILE_TABLE,
         "* tiles\n\n\t \t\n", Bytes()},
        {"an empty table: an empty database", OBJECT_TABLE, "", Bytes()},
        {"duplicate numbers stay two records in line order", TILE_TABLE,
         "4\t1\tFirst\t0\ta\n4\t2\tSecond\t2\tb\n",
         concat({record(4, 1, "First", 0, "a"), record(4, 2, "Second", 2, "b")})},
        {"short tile lines are skipped", TILE_TABLE,
         "\n\t\t\n1\t2\tA\t0\n1\t2\tA\t0\tok\n1\t\t\t\t\n",
         record(1, 2, "A", 0, "ok")},
        {"short object lines are skipped", OBJECT_TABLE,
         "\n\t\t\t\t\n1\t2\tA\n1\t2\tA\t0\n1\t2\tA\t0\t\n",
         record(1, 2, "A", 0, "")},
        {"a zero byte ends its column", TILE_TABLE,
         std::string("1\t2\tAb\0cd\t3\tx\0y\n", 17), record(1, 2, "Ab", 3, "x")},
        {"a byte-order mark before the first line is skipped, only there", TILE_TABLE,
         "\xEF\xBB\xBF" "7\t\t12\t\tGrass\t0\tg\n\xEF\xBB\xBF" "1\t2\tA\t0\tb\n",
         concat({record(7, 12, "\tGrass", 0, "g"), record(0, 2, "A", 0, "b")})},
        {"a byte-order mark before a comment line", OBJECT_TABLE,
         "\xEF\xBB\xBF* objects\n3\t\t5\tSword\t0\tA blade\n", record(3, 0, "5", 1, "0\tA blade")},
        {"bytes kept as they stand, a UTF-8 zero look-alike keeps its end", TILE_TABLE,
         "1\t2\t\xC0\x80z\t3\t\xE9t\xE9\n", record(1, 2, "\xC0\x80z", 3, "\xE9t\xE9")},
        {"a Latin-1 table", OBJECT_TABLE,
         "* objets\n1\t2\tFor\xEAt\t0\tArbre \xE0 feuilles\n2\t3\tCh\xE2teau\t1\t\xA0\xFF\n",
         concat({record(1, 2, "For\xEAt", 0, "Arbre \xE0 feuilles"), record(2, 3, "Ch\xE2teau", 1, "\xA0\xFF")})},
        {"a UTF-8 table of CJK names", TILE_TABLE,
         "* 地面\n1\t2\t草地\t0\t説明\n2\t3\t石の壁\t2\t上三\n",
         concat({record(1, 2, "草地", 0, "説明"), record(2, 3, "石の壁", 2, "上三")})},
        {"two stray zero bytes, each right after a tab", TILE_TABLE,
         std::string("12\t2\tA\t0\t\0x\n34\t4\tB\t0\t\0y\n", 24),
         concat({record(12, 2, "A", 0, ""), record(34, 4, "B", 0, "")})},
    };
    return cases;
}

// Files a save left behind in `dir`: its temporary files are hidden.
std::vector<std::string> leftovers(const ScratchDir &dir) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path))
        if (entry.path().filename().string()[0] == '.')
            names.push_back(entry.path().filename().string());
    return names;
}

class PackTableTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_allegro_once(); }
    ScratchDir dir;

    // Packs `table` over an old database and returns the unpacked result.
    Bytes pack(const std::string &table, TableFormat format) {
        write_file(dir.file("t.txt"), table);
        write_file(dir.file("t.db"), "old database");
        EXPECT_EQ(pack_table(dir.file("t.txt").c_str(), dir.file("t.db").c_str(), format), PACK_DONE);
        EXPECT_TRUE(leftovers(dir).empty());
        return unpack(dir.file("t.db"));
    }
};

// `text` with every line feed replaced by `line_end`.
std::string with_line_ends(const std::string &text, const std::string &line_end) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += line_end;
        else
            out += c;
    }
    return out;
}

TEST_F(PackTableTest, RecordsMatchByteForByte) {
    for (const PackCase &c : pack_cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pack(c.table, c.format), c.expected);
        // Line ends of carriage returns before line feeds, or of carriage
        // returns alone, and a missing last line break, change nothing.
        EXPECT_EQ(pack(with_line_ends(c.table, "\r\n"), c.format), c.expected);
        EXPECT_EQ(pack(with_line_ends(c.table, "\r"), c.format), c.expected);
        if (!c.table.empty() && c.table.back() == '\n') {
            EXPECT_EQ(pack(c.table.substr(0, c.table.size() - 1), c.format), c.expected);
        }
    }
}

TEST_F(PackTableTest, RecordLayoutAndPackedContainer) {
    // Index 3, icon 45, a five-letter name, passable 12, empty prefix: 27 bytes.
    const Bytes expected = {3, 0, 0, 0, 45, 0, 0, 0, 6, 0, 0, 0, 'S', 't', 'o', 'n', 'e', 0,
                            12, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(pack("3\t45\tStone\t12\t\n", TILE_TABLE), expected);
    // Written in packed mode: the file starts with the library's packed-file magic.
    EXPECT_EQ(read_raw(dir.file("t.db")).substr(0, 4), "slh!");
}

// A line ends at a line feed, which takes a carriage return right before it
// along; a carriage return anywhere else is a byte of the line. Only a table
// with no line feed at all has its lines ended by carriage returns.
TEST_F(PackTableTest, LineEnds) {
    struct {
        const char *what;
        std::string table;
        TableFormat format;
        Bytes expected;
    } cases[] = {
        {"a carriage return inside an object's text", "1\t2\tGold\t0\tA handful\rof gold coins.\n", OBJECT_TABLE,
         record(1, 2, "Gold", 0, "A handful\rof gold coins.")},
        {"a carriage return inside a tile line", "600\t7\tCarpet\t0\tsome\r601\t9\tRock\t2\tx\n", TILE_TABLE,
         record(600, 7, "Carpet", 0, "some\r601\t9\tRock\t2\tx")},
        {"a last line ending in a carriage return", "1\t2\tA\t0\tb\n2\t3\tB\t0\tend\r", TILE_TABLE,
         concat({record(1, 2, "A", 0, "b"), record(2, 3, "B", 0, "end\r")})},
        {"two carriage returns before a line feed", "3\t4\tC\t0\td\r\r\n", TILE_TABLE, record(3, 4, "C", 0, "d\r")},
        {"carriage returns and line feeds", "* tiles\r\n1\t2\tA\t0\tb\r\n2\t3\tB\t0\tc\r\n", TILE_TABLE,
         concat({record(1, 2, "A", 0, "b"), record(2, 3, "B", 0, "c")})},
        {"carriage returns only", "* tiles\r1\t2\tA\t0\tb\r\r2\t3\tB\t0\tc", TILE_TABLE,
         concat({record(1, 2, "A", 0, "b"), record(2, 3, "B", 0, "c")})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pack(c.table, c.format), c.expected) << c.what;
}

TEST_F(PackTableTest, SkippedLinesAreNamedOnStderr) {
    testing::internal::CaptureStderr();
    Bytes packed = pack("* comment\n1\t2\tA\t0\tok\n\n1\t2\n4294967303\t2\tB\t0\tx\n"
                        "3\t4\tC\t-2147483649\ty\n5\t6\tD\t-2147483648\tz\n",
                        TILE_TABLE);
    std::string err = testing::internal::GetCapturedStderr();
    std::string skipped = "datapress: " + dir.file("t.txt") + " line ";
    EXPECT_EQ(err, skipped + "3 skipped: it ends before its fifth column\n" +
                   skipped + "4 skipped: it ends before its fifth column\n" +
                   skipped + "5 skipped: a number in it is beyond the 32-bit signed range\n" +
                   skipped + "6 skipped: a number in it is beyond the 32-bit signed range\n");
    EXPECT_EQ(packed, concat({record(1, 2, "A", 0, "ok"), record(5, 6, "D", INT32_MIN, "z")}));
}

// Skipped lines are also handed to the caller (the window tells them) with
// their reason: all are counted, the first few kept; blank lines are not.
TEST_F(PackTableTest, SkippedLinesAreHandedBack) {
    std::string table = "1\t2\n\n \t \n";  // a short line, then two blank ones
    for (int i = 0; i < 20; i++)
        table += "1\t99999999999\tA\t0\tx\n";
    table += "1\t2\tA\t0\tx\n";
    write_file(dir.file("t.txt"), table);
    SkippedLines skipped;
    testing::internal::CaptureStderr();
    EXPECT_EQ(PACK_DONE, pack_table(dir.file("t.txt").c_str(), dir.file("t.db").c_str(), TILE_TABLE, &skipped));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(21, skipped.count);
    ASSERT_EQ(SKIPPED_KEPT, skipped.first.size());
    EXPECT_EQ(1, skipped.first[0].number);
    EXPECT_EQ(LINE_TOO_SHORT, skipped.first[0].why);
    for (size_t i = 1; i < SKIPPED_KEPT; i++) {
        EXPECT_EQ((long)i + 3, skipped.first[i].number);
        EXPECT_EQ(NUMBER_OUT_OF_RANGE, skipped.first[i].why);
    }
}

// Failures: what is set up before packing, and what the packer must answer.
struct FailureCase {
    const char *what;
    bool table;            // write a good table
    bool old_database;     // put an old database in place
    std::function<void(const ScratchDir &dir)> set_up;
    const char *database;  // within the scratch folder
    PackResult expected;
};

void nothing(const ScratchDir &) {}
void table_folder(const ScratchDir &d) { std::filesystem::create_directory(d.file("t.txt")); }
void table_fifo(const ScratchDir &d) { ASSERT_EQ(0, mkfifo(d.file("t.txt").c_str(), 0644)); }
void database_read_only(const ScratchDir &d) {
    std::filesystem::permissions(d.file("t.db"), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
}
void database_folder(const ScratchDir &d) { std::filesystem::create_directory(d.file("t.db")); }

// Tables of which no line can be read.
const std::string GOOD_TABLE = "* tiles\n1\t2\tA\t0\tb\n";
void table_spaces(const ScratchDir &d) { write_file(d.file("t.txt"), "* tiles\n1 2 A 0 b\n\n3  4  B  0  c\n"); }
void table_short(const ScratchDir &d) { write_file(d.file("t.txt"), "1\t2\tA\t0\n"); }
// `text` in UTF-16 (`unit` 2, characters of the first plane only) or UTF-32
// (`unit` 4) in either byte order, after its byte-order mark when `mark`.
std::string wide(const std::u32string &text, unsigned unit, bool little_endian, bool mark) {
    std::string out;
    for (char32_t c : (mark ? U"\uFEFF" : U"") + text)
        for (unsigned i = 0; i < unit; i++)
            out += (char)(c >> 8 * (little_endian ? i : unit - 1 - i));
    return out;
}
std::u32string ascii(const std::string &text) { return std::u32string(text.begin(), text.end()); }
std::function<void(const ScratchDir &)> table_of(const std::string &content) {
    return [content](const ScratchDir &d) { write_file(d.file("t.txt"), content); };
}
const bool LE = true, BE = false, MARK = true, NO_MARK = false;
// The good table in UTF-16; without its mark as Python's encode('utf-16-le') and
// ('utf-16-be') write it.
std::function<void(const ScratchDir &)> good_utf16(bool little_endian, bool mark) {
    return table_of(wide(ascii(GOOD_TABLE), 2, little_endian, mark));
}

// Wide tables whose start holds few zero bytes. Sixty lines of CJK names and
// prefixes:
std::u32string cjk_table() {
    std::u32string table;
    for (int n = 1; n <= 60; n++)
        table += ascii(std::to_string(n) + "\t" + std::to_string(n)) + U"\t草地草地草地草地草地草地\t0\t説明説明説明説明説明\n";
    return table;
}
// The sample tile table after a comment line of 300 Cyrillic characters:
std::u32string cyrillic_comment_table() {
    std::u32string comment = U"*";
    for (int i = 0; i < 25; i++)
        comment += U"Трава у реки";
    return comment + U"\n" +
           ascii("* ground tiles: num, icon, name, passable, prefix\n0\t0\tGrass\t0\ta\n7\t\t12\t\tGrass\t0\tg\n\n"
                 "2\t33\tWall\t2\tthe\twall\n");
}
// Texts full of characters whose code ends in 09 or 0A (上 U+4E0A, 三 U+4E09,
// उ U+0909, ऊ U+090A), each of which puts a tab or line-feed byte where an
// ASCII character's byte sits, three for every tab and line feed:
std::u32string tab_like_table() {
    std::u32string table;
    for (int n = 1; n <= 60; n++)
        table += ascii(std::to_string(n) + "\t" + std::to_string(n)) + U"\t上三上三上三\t0\tउऊउऊउऊउऊउ\n";
    return table;
}

const FailureCase failure_cases[] = {
    {"missing table, old database", false, true, nothing, "t.db", PACK_TABLE_UNREADABLE},
    {"missing table, no database", false, false, nothing, "t.db", PACK_TABLE_UNREADABLE},
    {"table is a folder", false, true, table_folder, "t.db", PACK_TABLE_UNREADABLE},
    {"table is a FIFO (never waited on)", false, true, table_fifo, "t.db", PACK_TABLE_UNREADABLE},
    {"database folder missing", true, false, nothing, "no/such/t.db", PACK_DATABASE_UNWRITABLE},
    {"database without a write bit", true, true, database_read_only, "t.db", PACK_DATABASE_UNWRITABLE},
    {"database name taken by a folder", true, false, database_folder, "t.db", PACK_DATABASE_UNWRITABLE},
    {"spaces for tabs: every line skipped", false, true, table_spaces, "t.db", PACK_NO_RECORD},
    {"every line too short", false, true, table_short, "t.db", PACK_NO_RECORD},
    {"every line too short, no database", false, false, table_short, "t.db", PACK_NO_RECORD_NO_DATABASE},
    {"UTF-16 little-endian", false, true, good_utf16(LE, MARK), "t.db", PACK_TABLE_UTF16_LE},
    {"UTF-16 big-endian", false, true, good_utf16(BE, MARK), "t.db", PACK_TABLE_UTF16_BE},
    {"UTF-16 little-endian without its mark", false, true, good_utf16(LE, NO_MARK), "t.db", PACK_TABLE_UTF16_LE},
    {"UTF-16 big-endian without its mark", false, true, good_utf16(BE, NO_MARK), "t.db", PACK_TABLE_UTF16_BE},
    {"UTF-16 without its mark, no database", false, false, good_utf16(LE, NO_MARK), "t.db", PACK_TABLE_UTF16_LE},
    {"a UTF-16 byte-order mark alone", false, true, table_of("\xFF\xFE"), "t.db", PACK_TABLE_UTF16_LE},
    {"UTF-16 LE without its mark, CJK texts", false, true, table_of(wide(cjk_table(), 2, LE, NO_MARK)), "t.db",
     PACK_TABLE_UTF16_LE},
    {"UTF-16 BE without its mark, CJK texts", false, true, table_of(wide(cjk_table(), 2, BE, NO_MARK)), "t.db",
     PACK_TABLE_UTF16_BE},
    {"UTF-16 LE without its mark, a Cyrillic comment first", false, true,
     table_of(wide(cyrillic_comment_table(), 2, LE, NO_MARK)), "t.db", PACK_TABLE_UTF16_LE},
    {"UTF-16 BE without its mark, a Cyrillic comment first", false, true,
     table_of(wide(cyrillic_comment_table(), 2, BE, NO_MARK)), "t.db", PACK_TABLE_UTF16_BE},
    {"UTF-16 LE without its mark, texts of tab-like characters", false, true,
     table_of(wide(tab_like_table(), 2, LE, NO_MARK)), "t.db", PACK_TABLE_UTF16_LE},
    {"UTF-16 BE without its mark, texts of tab-like characters", false, true,
     table_of(wide(tab_like_table(), 2, BE, NO_MARK)), "t.db", PACK_TABLE_UTF16_BE},
    {"UTF-32 little-endian", false, true, table_of(wide(ascii(GOOD_TABLE), 4, LE, MARK)), "t.db", PACK_TABLE_UTF32_LE},
    {"UTF-32 big-endian", false, true, table_of(wide(ascii(GOOD_TABLE), 4, BE, MARK)), "t.db", PACK_TABLE_UTF32_BE},
    {"UTF-32 LE without its mark", false, true, table_of(wide(cjk_table(), 4, LE, NO_MARK)), "t.db",
     PACK_TABLE_UTF32_LE},
    {"UTF-32 BE without its mark", false, true, table_of(wide(cjk_table(), 4, BE, NO_MARK)), "t.db",
     PACK_TABLE_UTF32_BE},
};

TEST_F(PackTableTest, FailureLeavesTheOldDatabase) {
    for (const FailureCase &c : failure_cases) {
        SCOPED_TRACE(c.what);
        ScratchDir d;
        std::string db = d.file(c.database);
        if (c.table)
            write_file(d.file("t.txt"), GOOD_TABLE);
        if (c.old_database)
            write_file(db, "old database");
        c.set_up(d);

        testing::internal::CaptureStderr();
        EXPECT_EQ(pack_table(d.file("t.txt").c_str(), db.c_str(), TILE_TABLE), c.expected);
        testing::internal::GetCapturedStderr();

        if (c.old_database)
            EXPECT_EQ(read_raw(db), "old database");
        else
            EXPECT_FALSE(std::filesystem::is_regular_file(db));
        EXPECT_TRUE(leftovers(d).empty());
    }
}

}  // namespace
