/*
 * Checks the early map format through map.save and map.load. The map file holds 550 x 550 cells
 * row by row, each as four 4-byte numbers: ground number, ground passable, fringe number, fringe
 * passable. The objects file is a run of records, each a column, a row and a count followed by six
 * numbers per object. Loading refuses map files of the wrong size and unreadable objects files,
 * skips bad object records, and reads missing files as an empty map. The helpers read the global
 * map directly; its object lists are indexed [row][column], while tile and fringe are indexed
 * [column][row].
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "early_support.h"

namespace {

// There are 550 * 550 = 302500 cells at 16 bytes each, so a whole early map is 4,840,000 bytes.
const size_t EARLY_MAP_BYTES = 550u * 550u * 16u;

// The two records every save plants in cells (5, 5) and (6, 6).
std::vector<unsigned char> planted() {
    // Cell (5, 5) gets two objects and (6, 6) gets one. With a three-number header and six numbers
    // per object, that is 15 + 9 numbers, the 96 bytes the first test expects.
    std::vector<unsigned char> out = record(5, 5, {{0, 0, 0, 0, 2900, 0}, {0, 2, 0, 0, 131, 0}});
    append(out, record(6, 6, {{0, 31, 0, 0, 38192, 0}}));
    return out;
}

// Joins the parts in the order given, so each test lists its records in the sequence the reader
// meets them.
std::vector<unsigned char> cat(std::initializer_list<std::vector<unsigned char>> parts) {
    std::vector<unsigned char> out;
    for (auto &p : parts)
        append(out, p);
    return out;
}

// (x, y, count) of every cell whose list holds objects.
std::set<std::tuple<int, int, int>> filled_cells() {
    // Scans objects[y][x], so the tuple starts with the column. A list that exists but has no head
    // does not count as filled.
    std::set<std::tuple<int, int, int>> out;
    for (int y = 0; y < MAP_SIZE; y++)
        for (int x = 0; x < MAP_SIZE; x++)
            if (map.objects[y][x] && map.objects[y][x]->head)
                out.insert(std::make_tuple(x, y, map.objects[y][x]->count));
    return out;
}

// Object numbers of cell (x, y) from head to tail. The vector is empty when the cell has no list
// or an empty one.
std::vector<int> nums_at(int x, int y) {
    std::vector<int> out;
    if (map.objects[y][x])
        for (Object *ob = map.objects[y][x]->head; ob; ob = ob->next)
            out.push_back(ob->num);
    return out;
}

// A cleared map must still save a file of all-zero cells, and the saved objects file holds only
// the planted records.
TEST_F(EarlyMapTest, EmptyMapSavesZeroCellsAndOnlyThePlantedObjects) {
    map.save();
    std::vector<unsigned char> cells = unpack(MAP_FILE);
    ASSERT_EQ(EARLY_MAP_BYTES, cells.size());
    EXPECT_EQ(std::vector<unsigned char>(EARLY_MAP_BYTES, 0), cells);
    std::vector<unsigned char> objects = unpack(OBJECTS_FILE);
    EXPECT_EQ(96u, objects.size());
    EXPECT_EQ(planted(), objects);

    // These two cells are changed in memory so that the load below has to overwrite them with the
    // file's zeros.
    map.tile[1][2].num = 9;
    map.fringe[3][4].passable = 2;
    ASSERT_EQ(0, map.load());
    EXPECT_EQ(0, map.tile[1][2].num);
    EXPECT_EQ(0, map.fringe[3][4].passable);
    EXPECT_EQ((std::set<std::tuple<int, int, int>>{{5, 5, 2}, {6, 6, 1}}), filled_cells());
    // The second object of (5, 5) carries icon 2, so loading keeps the order of the objects within
    // a record.
    EXPECT_EQ(2, map.objects[5][5]->head->next->icon);
}

TEST_F(EarlyMapTest, CellRecordsLieRowByRowAndComeBack) {
    struct Cell {
        int x, y;
        Tile t;
        Fringe f;
    } cells[] = {
        {0, 0, {1, 2}, {3, 4}},        {1, 0, {-1, 7}, {0, 0}},          {0, 1, {0, 0}, {0, -2}},
        {3, 7, {247, 12}, {14, 1}},    {7, 3, {5, 0}, {0, 0}},           {549, 549, {0x7fffffff, -7}, {9, 9}},
    };
    for (const Cell &c : cells) {
        // Tile and fringe take the column first, while the file runs row by row. The pairs (3, 7)
        // and (7, 3) catch a swapped index.
        map.tile[c.x][c.y] = c.t;
        map.fringe[c.x][c.y] = c.f;
    }
    map.save();
    std::vector<unsigned char> bytes = unpack(MAP_FILE);
    ASSERT_EQ(EARLY_MAP_BYTES, bytes.size());
    for (const Cell &c : cells) {
        // Row-major placement: (3, 7) starts at 16 * (550 * 7 + 3) = 61648, and (549, 549) takes
        // the last 16 bytes, from 4839984.
        size_t at = 16u * (550u * c.y + c.x);
        EXPECT_EQ(words({c.t.num, c.t.passable, c.f.num, c.f.passable}),
                  std::vector<unsigned char>(bytes.begin() + at, bytes.begin() + at + 16))
            << c.x << "," << c.y;
    }

    // Wiping memory first means the values checked next can only have come from the file.
    clear_map();
    ASSERT_EQ(0, map.load());
    for (const Cell &c : cells) {
        EXPECT_EQ(c.t.num, map.tile[c.x][c.y].num) << c.x << "," << c.y;
        EXPECT_EQ(c.t.passable, map.tile[c.x][c.y].passable) << c.x << "," << c.y;
        EXPECT_EQ(c.f.num, map.fringe[c.x][c.y].num) << c.x << "," << c.y;
        EXPECT_EQ(c.f.passable, map.fringe[c.x][c.y].passable) << c.x << "," << c.y;
    }
    EXPECT_EQ(0, map.tile[2][7].num);
}

// Column 3, row 7 is objects[7][3]; records are written column by column.
TEST_F(EarlyMapTest, ObjectRecordsKeepColumnAndRowAndAllSixNumbers) {
    // The records for columns 549, 3 and 0 arrive out of order, so the save below has to sort them
    // by column.
    write_packed(OBJECTS_FILE, cat({record(549, 0, {{4, 4, 4, 4, 4, 4}}),
                                    record(3, 7, {{7, 12, -1, 3, 40, 5}, {8, 13, 0, 0, 0, 1}}),
                                    record(0, 549, {{9, 1, 2, 3, 4, 5}})}));
    ASSERT_EQ(0, map.load());
    ASSERT_NE(nullptr, map.objects[7][3]);
    EXPECT_EQ(nullptr, map.objects[3][7]);
    // The six numbers of a record fill num, icon, passable, weight, price and flag in that order,
    // negative ones included.
    Object *ob = map.objects[7][3]->head;
    EXPECT_EQ((std::vector<int>{7, 12, -1, 3, 40, 5}),
              (std::vector<int>{ob->num, ob->icon, ob->passable, ob->weight, ob->price, ob->flag}));
    EXPECT_EQ((std::vector<int>{7, 8}), nums_at(3, 7));

    map.save();
    // In column order, the planted cells (5, 5) and (6, 6) fall between column 3 and column 549.
    EXPECT_EQ(cat({record(0, 549, {{9, 1, 2, 3, 4, 5}}),
                   record(3, 7, {{7, 12, -1, 3, 40, 5}, {8, 13, 0, 0, 0, 1}}), planted(),
                   record(549, 0, {{4, 4, 4, 4, 4, 4}})}),
              unpack(OBJECTS_FILE));
}

TEST_F(EarlyMapTest, LaterRecordsReplaceACellsListAndSavingPlantsTheTestObjects) {
    // Two records name (2, 2), and the second list replaces the first. The bare header words({4,
    // 4, 0}) has count 0 and empties (4, 4). The (5, 5) and (6, 6) records load normally.
    write_packed(OBJECTS_FILE, cat({record(2, 2, {{1, 0, 0, 0, 0, 0}}),
                                    record(2, 2, {{2, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0}}),
                                    record(4, 4, {{4, 0, 0, 0, 0, 0}}), words({4, 4, 0}),
                                    record(5, 5, {{5, 0, 0, 0, 0, 0}}), record(6, 6, {{6, 0, 0, 0, 0, 0}})}));
    ASSERT_EQ(0, map.load());
    EXPECT_EQ((std::vector<int>{2, 3}), nums_at(2, 2));
    EXPECT_EQ((std::vector<int>{}), nums_at(4, 4));
    EXPECT_EQ((std::vector<int>{5}), nums_at(5, 5));

    map.save();
    // The emptied (4, 4) writes no record. The loaded (5, 5) and (6, 6) lists give way to the
    // planted ones.
    EXPECT_EQ(cat({record(2, 2, {{2, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0}}), planted()}), unpack(OBJECTS_FILE));
    map.save();  // planting again gives the same file
    EXPECT_EQ(cat({record(2, 2, {{2, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0}}), planted()}), unpack(OBJECTS_FILE));
}

// One bad-record case: the packed objects file and the filled cells expected after loading it.
// name becomes the suffix of the test name.
struct ObjectsCase {
    const char *name;
    std::vector<unsigned char> file;
    std::set<std::tuple<int, int, int>> cells;  // (x, y, count) of the lists that hold objects
};

class BadObjectRecords : public EarlyMapTest, public ::testing::WithParamInterface<ObjectsCase> {};

// A bad record never fails the load. Only the records around it survive.
TEST_P(BadObjectRecords, AreSkipped) {
    write_packed(OBJECTS_FILE, GetParam().file);
    ASSERT_EQ(0, map.load());
    EXPECT_EQ(GetParam().cells, filled_cells());
}

// Any object will do, because the cases only count the objects in each cell.
const EarlyObject A = {1, 2, 3, 4, 5, 6};

// In count_past_end the header asks for three objects, or 18 numbers, but only the 9 numbers of
// record(0, 0) follow, so (0, 0) is lost as well. In the column, row and negative_count cases the
// record after the bad one still loads, even when the bad one carried two objects.
INSTANTIATE_TEST_SUITE_P(
    EarlyMap, BadObjectRecords,
    ::testing::Values(
        ObjectsCase{"empty_file", {}, {}},
        ObjectsCase{"column_550", cat({record(550, 1, {A}), record(1, 1, {A})}), {{1, 1, 1}}},
        ObjectsCase{"column_negative", cat({record(-1, 1, {A, A}), record(1, 1, {A})}), {{1, 1, 1}}},
        ObjectsCase{"row_550", cat({record(1, 550, {A}), record(549, 549, {A})}), {{549, 549, 1}}},
        ObjectsCase{"row_negative", cat({record(1, -5, {A}), record(1, 1, {A})}), {{1, 1, 1}}},
        ObjectsCase{"count_past_end", cat({record(1, 1, {A}), words({2, 2, 3}), record(0, 0, {A})}), {{1, 1, 1}}},
        ObjectsCase{"huge_count", cat({record(1, 1, {A}), words({2, 2, 0x7fffffff, 1, 2})}), {{1, 1, 1}}},
        ObjectsCase{"negative_count", cat({words({2, 2, -3}), record(1, 1, {A})}), {{1, 1, 1}}},
        ObjectsCase{"cut_header", cat({record(1, 1, {A}), words({2, 2})}), {{1, 1, 1}}}),
    [](const ::testing::TestParamInfo<ObjectsCase> &info) { return std::string(info.param.name); });

class UnreadableObjectsFiles : public EarlyMapTest, public ::testing::WithParamInterface<Unreadable> {};

// An objects file that exists but cannot be read (or a FIFO, a folder, a file
// in a folder that cannot be entered) is refused, so that the editor does not
// start and its save does not replace the file. A file of 0 bytes holds no objects.
TEST_P(UnreadableObjectsFiles, AreRefusedButAnEmptyOneHoldsNoObjects) {
    // A non-null reason means this way of making the file unreadable cannot be set up here, so the
    // case is skipped instead of failing.
    if (const char *why = unreadable_skip_reason(GetParam()))
        GTEST_SKIP() << why;
    write_unreadable(OBJECTS_FILE, GetParam(), record(1, 1, {A}));
    // Only a zero-length file loads with 0; every other way returns -1. In both cases the record
    // for (1, 1) must not appear.
    EXPECT_EQ(GetParam() == Unreadable::ZeroLength ? 0 : -1, map.load());
    EXPECT_TRUE(filled_cells().empty());
}

INSTANTIATE_TEST_SUITE_P(EarlyMap, UnreadableObjectsFiles,
                         ::testing::ValuesIn(UNREADABLE_IN_FOLDER_WAYS),
                         [](const ::testing::TestParamInfo<Unreadable> &info) { return unreadable_name(info.param); });

TEST_F(EarlyMapTest, MissingFilesGiveAnEmptyMap) {
    // These cells are set before loading, so a load with neither file present must zero them while
    // still returning 0.
    map.tile[10][20] = Tile{3, 4};
    map.fringe[20][10] = Fringe{5, 6};
    ASSERT_EQ(0, map.load());
    EXPECT_EQ(0, map.tile[10][20].num);
    EXPECT_EQ(0, map.tile[10][20].passable);
    EXPECT_EQ(0, map.fringe[20][10].num);
    EXPECT_EQ(0, map.fringe[20][10].passable);
    EXPECT_TRUE(filled_cells().empty());
}

// A map file that is no whole early map is refused: the map in memory and the
// file stay as they were, and the objects file is not read. A longer one too,
// as the save would cut it to one map, and one of the later editor's layout.
TEST_F(EarlyMapTest, MapFileThatIsNoWholeEarlyMapIsRefused) {
    // later_engine_map has 8 bytes per cell, half the early record size. one_record_short and
    // one_byte_longer sit just around the whole size.
    struct Case {
        const char *name;
        std::vector<unsigned char> packed;  // empty: the plain text below
        const char *plain;
    } cases[] = {
        {"later_engine_map", std::vector<unsigned char>(550u * 550u * 8u, 0), nullptr},
        {"one_record_short", std::vector<unsigned char>(EARLY_MAP_BYTES - 16, 0), nullptr},
        {"one_byte_longer", std::vector<unsigned char>(EARLY_MAP_BYTES + 1, 0), nullptr},
        {"not_packed", {}, "not a packed file"},
        {"empty_file", {}, ""},
    };
    // Each case starts from a cleared map and a valid objects file, so an empty filled_cells shows
    // that the objects file was never read.
    for (const Case &c : cases) {
        clear_map();
        if (c.plain)
            write_plain(MAP_FILE, c.plain);
        else
            write_packed(MAP_FILE, c.packed);
        write_packed(OBJECTS_FILE, record(1, 1, {A}));
        // The file's contents before loading are kept to show that a refused load does not rewrite
        // the file.
        std::string before = read_plain(MAP_FILE);
        // This marked cell shows that a refused load leaves memory as it was instead of clearing
        // it.
        map.tile[2][3] = Tile{8, 9};

        EXPECT_EQ(-1, map.load()) << c.name;
        EXPECT_EQ(8, map.tile[2][3].num) << c.name;
        EXPECT_EQ(0, map.tile[0][0].num) << c.name;
        EXPECT_TRUE(filled_cells().empty()) << c.name;
        EXPECT_EQ(before, read_plain(MAP_FILE)) << c.name;
    }
}

TEST_F(EarlyMapTest, SavingIntoAMissingFolderWritesNothing) {
    // With the data/map folder gone, save must create neither file.
    ASSERT_EQ(0, system("rm -rf data/map"));
    map.save();
    EXPECT_NE(0, access(MAP_FILE, F_OK));
    EXPECT_NE(0, access(OBJECTS_FILE, F_OK));
}

}  // namespace
