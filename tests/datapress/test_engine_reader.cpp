// The engine's tile database reader reads what the packer writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include "dbparser.h"
#include "pack_fixture.h"
#include "packer.h"

namespace {

// One tile the reader should hold at `index` of tiledb, with the values packed from its line.
struct ExpectedEntry {
    int index;
    int32_t icon;
    int32_t passable;
    const char *name;
    const char *prefix;
};

TEST(EngineReadsPackedTiles, EntriesAsPacked) {
    start_allegro_once();
    ScratchDir dir;
    std::filesystem::create_directories(dir.path / "data" / "db");
    write_file(dir.file("tiles.txt"),
               "* ground tiles\r\n"
               "7\t\t12\t\tGrass\t0\tg\r\n"
               "3\t45\tStone\t12\t\r\n"
               "9\t2\t\xC0\x80z\t102\tthe\tend\r\n"
               "247\t99\tLast\t-2\tl");
    ASSERT_EQ(pack_table(dir.file("tiles.txt").c_str(), dir.file("data/db/tiles.db").c_str(), TILE_TABLE),
              PACK_DONE);

    // The database sits under data/db of the scratch folder, so the working folder is switched
    // there for the read and then restored; EXPECT_EQ does not stop the test, so the restore runs
    // even when reading fails.
    std::string old_cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path);
    EXPECT_EQ(db_readtiles(), 0);
    std::filesystem::current_path(old_cwd);

    // The second tab of a run leads the name ("\tGrass"), an empty prefix stays empty, the
    // overlong zero bytes are kept, and the last line is read without a line break.
    const ExpectedEntry expected[] = {
        {7, 12, 0, "\tGrass", "g"},
        {3, 45, 12, "Stone", ""},
        {9, 2, 102, "\xC0\x80z", "the\tend"},
        {247, 99, -2, "Last", "l"},
    };
    for (const ExpectedEntry &e : expected) {
        SCOPED_TRACE(e.index);
        const TileInfo &t = tiledb[e.index];
        EXPECT_EQ(t.icon, e.icon);
        EXPECT_EQ(t.passable, e.passable);
        ASSERT_NE(t.name, nullptr);
        ASSERT_NE(t.prefix, nullptr);
        EXPECT_STREQ(t.name, e.name);
        EXPECT_STREQ(t.prefix, e.prefix);
    }
    // No line numbers tile 0, so its entry stays empty.
    EXPECT_EQ(tiledb[0].icon, 0);
    EXPECT_EQ(tiledb[0].name, nullptr);
}

}  // namespace
