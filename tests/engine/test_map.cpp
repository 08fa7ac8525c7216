#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>

#include "dbparser.h"
#include "map.h"
#include "test_support.h"

namespace {

const long MAP_BYTES = 550L * 550 * 8;

void clear_world() {
    release_world_lists(&map.objects[0][0], MAP_SIZE * MAP_SIZE);
    memset(map.tile, 0, sizeof map.tile);
    memset(map.fringe, 0, sizeof map.fringe);
}

Object *object(int num) {
    Object *ob = new Object();
    ob->num = num;
    return ob;
}

void put_objects(int x, int y, std::initializer_list<int> nums) {
    if (!map.objects[x][y])
        map.objects[x][y] = new ObjectList();
    for (int n : nums)
        map.objects[x][y]->addObject(object(n));
}

std::vector<int> nums_at(int x, int y) {
    std::vector<int> out;
    if (map.objects[x][y])
        for (Object *ob = map.objects[x][y]->head; ob; ob = ob->next)
            out.push_back(ob->num);
    return out;
}

int lists_in_world() {
    int n = 0;
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++)
            n += map.objects[x][y] != nullptr;
    return n;
}

class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_allegro();
        clear_world();
    }
    void TearDown() override { close_log(); }
    TempFolder folder;
};

TEST_F(MapTest, SaveThenLoadGivesBackEveryCell) {
    map.tile[0][0].num = 5;
    map.tile[549][549].num = 247;
    map.fringe[3][400].num = 14;
    map.tile[123][45].num = 77;
    put_objects(3, 5, {7, 9, 2});
    put_objects(549, 0, {1});
    map.save();
    map.save();  // saving changes nothing in memory, so twice gives the same files
    EXPECT_EQ(3, map.objects[3][5]->count);

    clear_world();
    ASSERT_EQ(0, map.load());
    EXPECT_EQ(5, map.tile[0][0].num);
    EXPECT_EQ(247, map.tile[549][549].num);
    EXPECT_EQ(14, map.fringe[3][400].num);
    EXPECT_EQ(77, map.tile[123][45].num);
    EXPECT_EQ(0, map.tile[45][123].num);
    EXPECT_EQ((std::vector<int>{7, 9, 2}), nums_at(3, 5));
    EXPECT_EQ(3, map.objects[3][5]->count);
    EXPECT_EQ((std::vector<int>{1}), nums_at(549, 0));
    EXPECT_EQ(2, lists_in_world());
    // A loaded object is drawn with the picture of its own number.
    EXPECT_EQ(9, map.objects[3][5]->head->next->icon);
}

TEST_F(MapTest, MapFileIsRowMajorRecordsOfGroundThenFringe) {
    map.tile[1][0].num = 0x11223344;
    map.fringe[0][1].num = 9;
    map.save();
    std::vector<unsigned char> bytes = unpack(MAP_FILE);
    ASSERT_EQ((size_t)MAP_BYTES, bytes.size());
    EXPECT_EQ(0x11223344, get_le32(&bytes[8]));       // cell (1, 0): second record
    EXPECT_EQ(9, get_le32(&bytes[4400 + 4]));         // cell (0, 1): fringe of the record at 4,400
    size_t nonzero = 0;
    for (unsigned char b : bytes)
        nonzero += b != 0;
    EXPECT_EQ(5u, nonzero);
}

TEST_F(MapTest, ObjectsFileWritesRowBeforeColumn) {
    put_objects(3, 5, {7});
    map.objects[10][10] = new ObjectList();  // an empty list gets no record
    map.save();
    EXPECT_EQ(words({5, 3, 1, 7}), unpack(OBJECTS_FILE));
}

struct ObjectsCase {
    const char *name;
    std::vector<unsigned char> file;
    std::vector<int> at_3_5;  // objects expected in column 3, row 5
    int lists;
};

class ObjectsFileCases : public MapTest, public ::testing::WithParamInterface<ObjectsCase> {};

TEST_P(ObjectsFileCases, LoadsWhatTheFileHolds) {
    write_packed(OBJECTS_FILE, GetParam().file);
    ASSERT_EQ(0, map.load());
    EXPECT_EQ(GetParam().at_3_5, nums_at(3, 5));
    EXPECT_EQ(GetParam().lists, lists_in_world());
}

std::vector<unsigned char> cat(std::initializer_list<std::vector<unsigned char>> parts) {
    std::vector<unsigned char> out;
    for (auto &p : parts)
        append(out, p);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Map, ObjectsFileCases,
    ::testing::Values(
        ObjectsCase{"empty", {}, {}, 0},
        ObjectsCase{"one", words({5, 3, 2, 7, 8}), {7, 8}, 1},
        ObjectsCase{"count_zero_makes_no_list", cat({words({5, 3, 0}), words({1, 1, -4})}), {}, 0},
        ObjectsCase{"two_records_one_cell", cat({words({5, 3, 1, 7}), words({5, 3, 2, 1, 2})}), {7, 1, 2}, 1},
        ObjectsCase{"row_outside_skipped", cat({words({550, 3, 1, 4}), words({5, 3, 1, 6})}), {6}, 1},
        ObjectsCase{"column_negative_skipped", cat({words({5, -1, 2, 4, 4}), words({5, 3, 1, 6})}), {6}, 1},
        ObjectsCase{"count_past_end_adds_the_numbers_held", cat({words({5, 3, 1, 6}), words({5, 3, 1000000, 1, 2})}),
                    {6, 1, 2}, 1},
        ObjectsCase{"huge_count_allocates_only_what_is_held", words({5, 3, 0x7fffffff, 1}), {1}, 1},
        ObjectsCase{"cut_header_ignored", cat({words({5, 3, 1, 6}), words({5, 3})}), {6}, 1},
        // A record cut short by the end of the file.
        ObjectsCase{"cut_in_row", cat({words({5, 3, 1, 6}), {5, 0}}), {6}, 1},
        ObjectsCase{"cut_in_column", cat({words({5, 3, 1, 6}), words({5}), {3}}), {6}, 1},
        ObjectsCase{"cut_in_count", cat({words({5, 3, 1, 6}), words({5, 3}), {2, 0, 0}}), {6}, 1},
        ObjectsCase{"cut_in_first_number_makes_no_list", cat({words({5, 3, 1, 6}), words({2, 2, 3}), {9, 0}}), {6}, 1},
        ObjectsCase{"cut_after_two_numbers", cat({words({5, 3, 1, 6}), words({5, 3, 4, 1, 2}), {9, 0}}),
                    {6, 1, 2}, 1}),
    [](const ::testing::TestParamInfo<ObjectsCase> &info) { return std::string(info.param.name); });

TEST_F(MapTest, MissingFilesGiveAnEmptyWorld) {
    map.tile[7][7].num = 3;  // left from an earlier load
    ASSERT_EQ(0, map.load());
    EXPECT_EQ(0, map.tile[7][7].num);
    EXPECT_EQ(0, lists_in_world());
}

struct DamagedCase {
    const char *name;
    bool packed;
    long bytes;
};

class DamagedMapCases : public MapTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedMapCases, AreRefusedAndLogged) {
    ASSERT_EQ(0, open_log("kor.log"));
    map.tile[2][2].num = 4;
    std::vector<unsigned char> bytes(GetParam().bytes, 1);
    if (GetParam().packed)
        write_packed(MAP_FILE, bytes);
    else
        write_plain(MAP_FILE, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(-1, map.load());
    EXPECT_EQ(4, map.tile[2][2].num);  // the world is not half overwritten
    EXPECT_NE(std::string::npos, read_plain("kor.log").find("*** Damaged map file 'data/map/map1.map'"));
}

INSTANTIATE_TEST_SUITE_P(Map, DamagedMapCases,
                         ::testing::Values(DamagedCase{"not_packed", false, 5000},
                                           DamagedCase{"one_record_short", true, MAP_BYTES - 8},
                                           DamagedCase{"empty_packed", true, 0}),
                         [](const ::testing::TestParamInfo<DamagedCase> &info) { return std::string(info.param.name); });

class UnreadableObjectsFiles : public MapTest, public ::testing::WithParamInterface<Unreadable> {};

// An objects file that exists but cannot be read (or a FIFO, a folder, a file
// in a folder that cannot be entered) is refused, naming the cause, so that no
// program starts on it and the editor does not save over it. A file of 0
// bytes, as a full disk used to leave, holds no objects.
TEST_P(UnreadableObjectsFiles, AreRefusedAndLoggedButAnEmptyOneHoldsNoObjects) {
    if (const char *why = unreadable_skip_reason(GetParam()))
        GTEST_SKIP() << why;
    ASSERT_EQ(0, open_log("kor.log"));
    write_unreadable(OBJECTS_FILE, GetParam(), words({5, 3, 1, 7}));
    bool empty = GetParam() == Unreadable::ZeroLength;
    EXPECT_EQ(empty ? 0 : -1, map.load());
    EXPECT_EQ(0, lists_in_world());
    // With the folder closed, the map file (read first) is the one refused.
    std::string refused = GetParam() == Unreadable::NoFolderRight ? MAP_FILE : OBJECTS_FILE;
    std::string cause = "Damaged map file";
    if (GetParam() == Unreadable::Fifo || GetParam() == Unreadable::Folder)
        cause = "Map file is not a regular file";
    if (GetParam() == Unreadable::NoReadRight || GetParam() == Unreadable::NoFolderRight)
        cause = "Unreadable map file (Permission denied)";
    bool told = read_plain("kor.log").find("*** " + cause + " '" + refused + "'") != std::string::npos;
    EXPECT_EQ(!empty, told);
}

INSTANTIATE_TEST_SUITE_P(Map, UnreadableObjectsFiles,
                         ::testing::ValuesIn(UNREADABLE_IN_FOLDER_WAYS),
                         [](const ::testing::TestParamInfo<Unreadable> &info) { return unreadable_name(info.param); });

// kor reads a map file longer than one world (an early editor's map) up to its
// first world; the editor, whose save would cut it to one world, refuses it.
TEST_F(MapTest, ALongerMapFileIsReadByKorAndRefusedByTheEditor) {
    ASSERT_EQ(0, open_log("kor.log"));
    std::vector<unsigned char> bytes(MAP_BYTES + 16, 0);
    put_le32(&bytes[0], 12);
    write_packed(MAP_FILE, bytes);
    map.tile[0][0].num = 4;
    if (GAME_EDITOR) {
        EXPECT_EQ(-1, map.load());
        EXPECT_EQ(4, map.tile[0][0].num);
        EXPECT_NE(std::string::npos, read_plain("kor.log").find("*** Wrong map file 'data/map/map1.map'"));
    } else {
        ASSERT_EQ(0, map.load());
        EXPECT_EQ(12, map.tile[0][0].num);
    }
}

TEST_F(MapTest, AFailedSaveKeepsTheOldFilesAndIsLogged) {
    ASSERT_EQ(0, open_log("kor.log"));
    map.tile[1][1].num = 8;
    map.save();
    std::string before = read_plain(MAP_FILE);
    std::string objects_before = read_plain(OBJECTS_FILE);
    // Files without a write bit are not replaced, whoever runs the save.
    ASSERT_EQ(0, chmod(MAP_FILE, 0444));
    ASSERT_EQ(0, chmod(OBJECTS_FILE, 0444));
    map.tile[1][1].num = 9;
    map.save();
    EXPECT_EQ(before, read_plain(MAP_FILE));
    EXPECT_EQ(objects_before, read_plain(OBJECTS_FILE));
    std::string log = read_plain("kor.log");
    EXPECT_NE(std::string::npos, log.find("*** Could not save 'data/map/map1.map'"));
    EXPECT_NE(std::string::npos, log.find("*** Could not save 'data/map/map1.obj'"));
}

TEST(ObjectListTest, EmptiedListTakesANewHeadWhateverTailHolds) {
    ObjectList list;
    Object a{}, b{};
    list.addObject(&a);
    list.delObject();
    EXPECT_EQ(nullptr, list.head);
    EXPECT_EQ(0, list.count);
    EXPECT_EQ(&a, list.tail);  // the tail is not reset by unlinking
    list.addObject(&b);
    EXPECT_EQ(&b, list.head);
    EXPECT_EQ(&b, list.tail);
    EXPECT_EQ(1, list.count);
    EXPECT_EQ(nullptr, b.next);
}

}  // namespace
