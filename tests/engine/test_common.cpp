#include <gtest/gtest.h>

#include "test_support.h"

namespace {

TEST(SheetCoordinates, ThirtyPicturesARowOnASeventeenPixelPitch) {
    struct { int num, x, y; } cases[] = {{0, 1, 1}, {29, 494, 1}, {30, 1, 18}, {247, 120, 137}};
    for (auto &c : cases) {
        int coords[2];
        get_gif_coords(c.num, coords);
        EXPECT_EQ(c.x, coords[0]) << c.num;
        EXPECT_EQ(c.y, coords[1]) << c.num;
    }
}

TEST(PackfileReading, TellsMissingFromDamaged) {
    ensure_allegro();
    TempFolder folder;
    std::vector<unsigned char> got;
    EXPECT_EQ(-1, pack_read_all("missing.bin", got));
    write_plain("plain.bin", "not a packed file");
    EXPECT_EQ(-2, pack_read_all("plain.bin", got));
    std::vector<unsigned char> big(200000);
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (unsigned char)(i * 7);
    write_packed("big.bin", big);
    ASSERT_EQ(0, pack_read_all("big.bin", got));
    EXPECT_EQ(big, got);
}

TEST(PackfileWriting, ReplacesOnlyOnSuccess) {
    ensure_allegro();
    TempFolder folder;
    std::vector<unsigned char> first = words({1, 2, 3});
    ASSERT_EQ(0, pack_write_safely("f.bin", first.data(), (long)first.size()));
    EXPECT_EQ(first, unpack("f.bin"));
    EXPECT_NE(0, access("f.bin.tmp", F_OK));
    TempFolder::mkdir_p("f.bin.tmp");
    std::vector<unsigned char> second = words({4});
    EXPECT_EQ(-1, pack_write_safely("f.bin", second.data(), (long)second.size()));
    EXPECT_EQ(first, unpack("f.bin"));
    EXPECT_EQ(-1, pack_write_safely("no/folder/f.bin", second.data(), (long)second.size()));
}

}  // namespace
