/*
 * Checks four helpers: where a picture sits on a sheet, whether a datafile holds the object types
 * a list uses, which of two config file spellings is read, and how a packed-file read tells a
 * missing name from one that is there but refused. Each test runs a table of cases through one
 * loop and streams the case's key into every failure message.
 */
#include <gtest/gtest.h>

#include <errno.h>

#include "test_support.h"

namespace {

TEST(SheetCoordinates, ThirtyPicturesARowOnASeventeenPixelPitch) {
    // Pictures sit on a pitch of 17 from an origin of 1, so 247, which is row 8 and column 7,
    // gives x = 1 + 7*17 = 120 and y = 1 + 8*17 = 137.
    struct { int num, x, y; } cases[] = {{0, 1, 1}, {29, 494, 1}, {30, 1, 18}, {247, 120, 137}};
    for (auto &c : cases) {
        int coords[2];
        get_gif_coords(c.num, coords);
        EXPECT_EQ(c.x, coords[0]) << c.num;
        EXPECT_EQ(c.y, coords[1]) << c.num;
    }
}

// A datafile stand-in of the given object types, ended by DAT_END.
std::vector<DATAFILE> datafile_of(std::vector<int> types) {
    std::vector<DATAFILE> dat;
    for (int type : types)
        dat.push_back({NULL, type, 0, NULL});
    // The DAT_END entry marks where the objects stop, so an empty type list still yields one
    // entry, the end marker.
    dat.push_back({NULL, DAT_END, 0, NULL});
    return dat;
}

TEST(DatafileCheck, EveryUsedPositionHoldsItsType) {
    // ANY_OBJECT at index 3 accepts whatever type is held there: a font in the first case, a
    // bitmap in the second.
    const std::vector<int> tiles_used = {DAT_PALETTE, DAT_BITMAP, DAT_BITMAP, ANY_OBJECT, DAT_BITMAP};
    struct {
        const char *what;
        std::vector<int> held;
        bool holds;
    } cases[] = {
        {"exactly what is used", {DAT_PALETTE, DAT_BITMAP, DAT_BITMAP, DAT_FONT, DAT_BITMAP}, true},
        {"more objects than used", {DAT_PALETTE, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_MIDI}, true},
        {"one object short", {DAT_PALETTE, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP}, false},
        {"empty datafile", {}, false},
        {"a font where a bitmap is used", {DAT_PALETTE, DAT_BITMAP, DAT_FONT, DAT_BITMAP, DAT_BITMAP}, false},
        {"fonts.dat in place of tiles.dat", {DAT_FONT, DAT_FONT, DAT_FONT, DAT_FONT, DAT_FONT}, false},
        {"a bitmap where the palette is used", {DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP}, false},
    };
    for (auto &c : cases) {
        // The vector outlives the call, so the pointer from data() stays valid while
        // datafile_holds reads it.
        std::vector<DATAFILE> dat = datafile_of(c.held);
        EXPECT_EQ(datafile_holds(dat.data(), tiles_used), c.holds) << c.what;
    }
    // A datafile of which nothing is used: any will do, an empty one too.
    EXPECT_TRUE(datafile_holds(datafile_of({}).data(), {}));
}

// kor's own spelling first, kornet's where kor's is missing, and the other way round.
TEST(ConfigurationFile, OwnSpellingFirstThenTheOther) {
    ensure_allegro();
    struct {
        bool upper, lower;  // "Kor.ini" and "kor.ini" exist
        const char *kor, *kornet;
    } cases[] = {
        {true, true, "Kor", "kor"},
        {true, false, "Kor", "Kor"},
        {false, true, "kor", "kor"},
        {false, false, "none", "none"},
    };
    for (auto &c : cases) {
        // A fresh TempFolder for each case, so no ini file from an earlier case is left for the
        // next one.
        TempFolder folder;
        if (c.upper)
            write_plain("Kor.ini", "[user]\nlogin = Kor\n");
        if (c.lower)
            write_plain("kor.ini", "[user]\nlogin = kor\n");
        // The first name is tried first and the second is the fallback. With only Kor.ini present,
        // the reversed order below finds no kor.ini and reads "Kor". The cases rely on the two
        // spellings being distinct files.
        use_config_file("Kor.ini", "kor.ini");
        EXPECT_STREQ(c.kor, get_config_string("user", "login", "none")) << c.upper << c.lower;
        use_config_file("kor.ini", "Kor.ini");
        EXPECT_STREQ(c.kornet, get_config_string("user", "login", "none")) << c.upper << c.lower;
        // Empties the loaded configuration so the next case cannot read this case's login.
        set_config_data("", 0);
    }
}

// Only a name with nothing behind it is missing; whatever is there but cannot
// be read as a packed file (a FIFO and a device among them, never waited on)
// is refused, with its cause; a file of 0 bytes holds nothing.
TEST(PackfileReading, TellsMissingFromRefused) {
    ensure_allegro();
    TempFolder folder;
    write_plain("plain.bin", "not a packed file");
    write_plain("empty.bin", "");
    write_packed("packed.bin", {7, 8, 9});
    packfile_password("secret");
    write_packed("password.bin", {7, 8, 9});
    // The password is cleared before reading, so password.bin is read without it and counts as
    // damaged.
    packfile_password(NULL);
    ASSERT_EQ(0, mkfifo("fifo.bin", 0644));
    ASSERT_EQ(0, symlink("packed.bin", "link.bin"));
    ASSERT_EQ(0, symlink("gone.bin", "dangling.bin"));
    ASSERT_EQ(0, symlink("/dev/zero", "device.bin"));
    // Two links naming each other cannot be resolved, which yields the one case with a nonzero
    // error, ELOOP.
    ASSERT_EQ(0, symlink("loop_b.bin", "loop_a.bin"));
    ASSERT_EQ(0, symlink("loop_a.bin", "loop_b.bin"));
    struct {
        const char *name;
        int result;
        std::vector<unsigned char> content;
        Cause cause;
        int error;
    } cases[] = {
        {"missing.bin", -1, {}, CAUSE_MISSING, 0},
        {"no/such/folder.bin", -1, {}, CAUSE_MISSING, 0},
        {"plain.bin/under_a_file.bin", -1, {}, CAUSE_MISSING, 0},
        {"dangling.bin", -1, {}, CAUSE_MISSING, 0},
        {"plain.bin", -2, {}, CAUSE_DAMAGED, 0},
        {"password.bin", -2, {}, CAUSE_DAMAGED, 0},
        {"fifo.bin", -2, {}, CAUSE_NOT_REGULAR, 0},
        {"data", -2, {}, CAUSE_NOT_REGULAR, 0},
        {"device.bin", -2, {}, CAUSE_NOT_REGULAR, 0},
        {"loop_a.bin", -2, {}, CAUSE_UNREADABLE, ELOOP},
        {"empty.bin", 0, {}, CAUSE_NONE, 0},
        {"packed.bin", 0, {7, 8, 9}, CAUSE_NONE, 0},
        {"link.bin", 0, {7, 8, 9}, CAUSE_NONE, 0},
    };
    for (auto &c : cases) {
        // got starts non-empty so the cases that expect empty content show the read clears it, on
        // failure too.
        std::vector<unsigned char> got = {1};
        FileCause why;
        EXPECT_EQ(c.result, pack_read_all(c.name, got, 0, F_READ_PACKED, &why)) << c.name;
        EXPECT_EQ(c.content, got) << c.name;
        EXPECT_EQ(c.cause, why.cause) << c.name;
        EXPECT_EQ(c.error, why.error) << c.name;
    }
    // A larger file, read back through the default arguments. Since 7 is odd, i*7 cycles through
    // all 256 byte values.
    std::vector<unsigned char> big(200000);
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (unsigned char)(i * 7);
    write_packed("big.bin", big);
    std::vector<unsigned char> got;
    ASSERT_EQ(0, pack_read_all("big.bin", got));
    EXPECT_EQ(big, got);
}

}  // namespace
