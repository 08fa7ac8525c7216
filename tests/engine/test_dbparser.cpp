/*
 * Tests the readers of the tile and fringe databases. Each test builds a packed file of records in
 * a fresh TempFolder: 32-bit words for index and icon, a length-counted name, a passable word and
 * a length-counted prefix. It then calls db_readtiles or db_readfringe and checks the global
 * tables tiledb and fringedb. SetUp clears both tables first, so every entry a test sees was
 * filled by its own file.
 */
#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>

#include "dbparser.h"
#include "test_support.h"

namespace {

// A length word that counts the closing zero, then the bytes, then that zero: "Grass" gives 6,
// five letters and a 0, 10 bytes in all.
std::vector<unsigned char> text(const std::string &s) {
    std::vector<unsigned char> out = words({(int32_t)s.size() + 1});
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
    return out;
}

// One database record in the order the readers take its fields; prefix may be empty, which still
// costs a length word and a zero.
std::vector<unsigned char> record(int index, int icon, const std::string &name, int passable,
                                  const std::string &prefix) {
    std::vector<unsigned char> out = words({index, icon});
    append(out, text(name));
    append(out, words({passable}));
    append(out, text(prefix));
    return out;
}

// Run before every test so that names, prefixes and numbers a previous test read do not show
// through; entry 0's name reads back as nullptr afterwards.
void clear_tables() {
    release_db_texts(tiledb, TILEDB_SIZE);
    release_db_texts(fringedb, FRINGEDB_SIZE);
}

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_allegro();
        clear_tables();
    }
    TempFolder folder;
};

TEST_F(DbTest, RecordLayoutMatchesTheDocumentedExample) {
    // index 3, icon 45, a five-letter name, passable 12, empty prefix: 27 bytes.
    std::vector<unsigned char> r = record(3, 45, "Grass", 12, "");
    // 4 (index) + 4 (icon) + 4+6 (name) + 4 (passable) + 4+1 (prefix) = 27.
    ASSERT_EQ(27u, r.size());
    write_packed(TILES_DB, r);
    db_readtiles();
    EXPECT_EQ(45, tiledb[3].icon);
    EXPECT_EQ(12, tiledb[3].passable);
    EXPECT_STREQ("Grass", tiledb[3].name);
    EXPECT_STREQ("", tiledb[3].prefix);
}

// Only indexes named in the file are filled, in file order, so the second record for index 7
// overwrites the first; 247 lies just below the index 248 that the bad-record cases refuse.
TEST_F(DbTest, FillsOnlyTheNamedEntriesAndLaterRecordsWin) {
    std::vector<unsigned char> file = record(5, 50, "five", 1, "a");
    append(file, record(2, 20, "two", 2, "b"));
    append(file, record(7, 70, "old", 3, "c"));
    append(file, record(7, 71, "new", 4, "d"));
    write_packed(TILES_DB, file);
    db_readtiles();
    EXPECT_EQ(50, tiledb[5].icon);
    EXPECT_EQ(20, tiledb[2].icon);
    EXPECT_EQ(71, tiledb[7].icon);
    EXPECT_STREQ("new", tiledb[7].name);
    EXPECT_EQ(0, tiledb[0].icon);
    EXPECT_EQ(nullptr, tiledb[0].name);
    EXPECT_EQ(0, tiledb[247].passable);
}

// The fringe file is never written, while the tiles file exists packed but holds no record; both
// readers must leave every entry zero.
TEST_F(DbTest, EmptyOrMissingDatabaseLeavesTablesZero) {
    db_readfringe();  // missing
    write_packed(TILES_DB, {});
    db_readtiles();
    for (int i = 0; i < TILEDB_SIZE; i++)
        ASSERT_EQ(0, tiledb[i].icon | tiledb[i].passable) << i;
    EXPECT_EQ(0, fringedb[0].icon);
}

// A database that is there but cannot be read fails its reader and is named
// with the cause; a missing one leaves its table empty and is logged.
TEST_F(DbTest, UnreadableDatabaseIsRefusedAndMissingOneLogged) {
    // result is the reader's return: -1 where the file is there but refused, 0 where it is
    // missing; logged is a substring the log must hold afterwards.
    struct {
        const char *path;
        int (*reader)();
        const char *how, *logged;
        int result;
    } cases[] = {
        {TILES_DB, db_readtiles, "fifo", "*** Database is not a regular file './data/db/tiles.db'", -1},
        {TILES_DB, db_readtiles, "not packed", "*** Damaged database './data/db/tiles.db'", -1},
        {TILES_DB, db_readtiles, "missing", "*** No tile database './data/db/tiles.db': the world has no tiles", 0},
        {FRINGE_DB, db_readfringe, "folder", "*** Database is not a regular file './data/db/fringe.db'", -1},
        {FRINGE_DB, db_readfringe, "missing",
         "*** No fringe database './data/db/fringe.db': the world has no fringes", 0},
    };
    for (auto &c : cases) {
        // A fresh folder per case, so the FIFO or folder left by one case is not met by the next.
        TempFolder each;
        // The log is opened before the reader so that its message is captured.
        ASSERT_EQ(0, open_log("kor.log"));
        std::string how = c.how;
        if (how == "fifo") {
            ASSERT_EQ(0, mkfifo(c.path, 0644));
        }
        if (how == "folder") {
            ASSERT_EQ(0, mkdir(c.path, 0755));
        }
        // Plain text, not packed, so the packed reader takes it for damaged.
        if (how == "not packed")
            write_plain(c.path, "index\ticon\tname\n");
        EXPECT_EQ(c.result, c.reader()) << c.path << " " << how;
        close_log();
        EXPECT_NE(std::string::npos, read_plain("kor.log").find(c.logged)) << c.path << " " << how;
    }
}

// Every bad file is followed by a good record for index 1 with icon 11: 11 means the reader
// skipped the bad record and went on, 0 that it stopped reading there.
struct BadRecordCase {
    const char *name;
    std::vector<unsigned char> file;
    int expect_entry_1_icon;  // entry 1 is named by the record after the bad one
};

std::vector<unsigned char> then_good(std::vector<unsigned char> bad) {
    append(bad, record(1, 11, "good", 0, ""));
    return bad;
}

// Lets the length words be zero or negative, unlike text(); payload bytes are written only for a
// positive length and carry no closing zero. raw_record(3, 0, 1) is the words 3, 9, 0, 0, 1 and
// then one 'p'.
std::vector<unsigned char> raw_record(int index, int32_t name_len, int32_t prefix_len) {
    std::vector<unsigned char> out = words({index, 9, name_len});
    out.insert(out.end(), name_len > 0 ? name_len : 0, 'n');
    append(out, words({0, prefix_len}));
    out.insert(out.end(), prefix_len > 0 ? prefix_len : 0, 'p');
    return out;
}

class BadTileRecords : public DbTest, public ::testing::WithParamInterface<BadRecordCase> {};

// Besides entry 1, nothing from index 2 on may be filled, so the bad record's own index 3 stays
// empty too.
TEST_P(BadTileRecords, AreDroppedWithoutReadingOutside) {
    write_packed(TILES_DB, GetParam().file);
    db_readtiles();
    EXPECT_EQ(GetParam().expect_entry_1_icon, tiledb[1].icon);
    for (int i = 2; i < TILEDB_SIZE; i++)
        ASSERT_EQ(0, tiledb[i].icon) << i;
}

// The two "stops" cases claim a name of 1000 bytes or of -5, and nothing after them can be
// trusted, so the good record is not reached. In "cut_short_at_end" the good record comes first,
// before a header whose 3-byte name never follows.
INSTANTIATE_TEST_SUITE_P(
    Db, BadTileRecords,
    ::testing::Values(
        BadRecordCase{"index_248", then_good(record(248, 5, "x", 0, "")), 11},
        BadRecordCase{"index_negative", then_good(record(-1, 5, "x", 0, "")), 11},
        BadRecordCase{"name_length_zero", then_good(raw_record(3, 0, 1)), 11},
        BadRecordCase{"prefix_length_zero", then_good(raw_record(3, 1, 0)), 11},
        BadRecordCase{"name_beyond_file_stops", then_good(words({3, 9, 1000})), 0},
        BadRecordCase{"negative_length_stops", then_good(words({3, 9, -5})), 0},
        BadRecordCase{"cut_short_at_end", [] {
            std::vector<unsigned char> f = record(1, 11, "good", 0, "");
            append(f, words({4, 9, 3}));
            return f;
        }(), 11}),
    [](const ::testing::TestParamInfo<BadRecordCase> &info) { return std::string(info.param.name); });

// Index 14 is the last fringe entry accepted; the record for 15 after it must not disturb it.
TEST_F(DbTest, FringeIndexesStopAt14) {
    std::vector<unsigned char> file = record(14, 3, "last", 0, "");
    append(file, record(15, 4, "beyond", 0, ""));
    write_packed(FRINGE_DB, file);
    db_readfringe();
    EXPECT_EQ(3, fringedb[14].icon);
}

// A code blocks when its remainder by 10 is 2; C's remainder of -12 is -2, so negative codes never
// block.
TEST(PassabilityRule, BlocksOnRemainderTwo) {
    struct { int code; bool blocks; } cases[] = {
        {2, true}, {12, true}, {32, true}, {102, true},
        {0, false}, {1, false}, {3, false}, {20, false}, {21, false}, {-2, false}, {-12, false},
    };
    for (auto &c : cases)
        EXPECT_EQ(c.blocks, passable_blocks(c.code)) << c.code;
}

}  // namespace
