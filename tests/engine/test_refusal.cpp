// The cause of a refused file: how it is told from the file, and the one text
// for each cause and kind of file.
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "datacheck.h"
#include "datafile_fixture.h"
#include "kor.h"
#include "refusal.h"
#include "test_support.h"

namespace {

// Each row pairs a kind and cause with both refusal texts. The box text is the cause line, then
// "!!", a line break, and a second line naming the file: "Error loading" for a datafile, "Could
// not read" for a map file or database. The log text is "*** ", the same cause line, then the
// quoted name.
TEST(RefusalText, NamesTheCauseOnTheFirstLineAndTheFileOnTheSecond) {
    struct {
        FileKind kind;
        // The optional second value is an errno. For CAUSE_UNREADABLE its system message appears
        // in parentheses in both texts, e.g. EACCES gives "(Permission denied)".
        FileCause why;
        const char *name, *box, *log;
    } cases[] = {
        {KIND_DATAFILE, {CAUSE_MISSING}, "data/fonts.dat", "Missing datafile!!\nError loading 'data/fonts.dat'",
         "*** Missing datafile 'data/fonts.dat'"},
        {KIND_MAP_FILE, {CAUSE_DAMAGED}, "data/map/map1.map",
         "Damaged map file!!\nCould not read 'data/map/map1.map'", "*** Damaged map file 'data/map/map1.map'"},
        {KIND_DATAFILE, {CAUSE_DAMAGED}, "data/tiles.dat", "Damaged datafile!!\nError loading 'data/tiles.dat'",
         "*** Damaged datafile 'data/tiles.dat'"},
        {KIND_MAP_FILE, {CAUSE_UNREADABLE, EACCES}, "data/map/map1.obj",
         "Unreadable map file (Permission denied)!!\nCould not read 'data/map/map1.obj'",
         "*** Unreadable map file (Permission denied) 'data/map/map1.obj'"},
        {KIND_DATAFILE, {CAUSE_UNREADABLE, ELOOP}, "data/music.dat",
         "Unreadable datafile (Too many levels of symbolic links)!!\nError loading 'data/music.dat'",
         "*** Unreadable datafile (Too many levels of symbolic links) 'data/music.dat'"},
        {KIND_MAP_FILE, {CAUSE_NOT_REGULAR}, "data/map/map1.map",
         "Map file is not a regular file!!\nCould not read 'data/map/map1.map'",
         "*** Map file is not a regular file 'data/map/map1.map'"},
        {KIND_DATABASE, {CAUSE_NOT_REGULAR}, "./data/db/tiles.db",
         "Database is not a regular file!!\nCould not read './data/db/tiles.db'",
         "*** Database is not a regular file './data/db/tiles.db'"},
        {KIND_DATABASE, {CAUSE_DAMAGED}, "./data/db/fringe.db",
         "Damaged database!!\nCould not read './data/db/fringe.db'", "*** Damaged database './data/db/fringe.db'"},
        {KIND_DATAFILE, {CAUSE_PROTECTED}, "data/images.dat",
         "Damaged or password-protected datafile!!\nError loading 'data/images.dat'",
         "*** Damaged or password-protected datafile 'data/images.dat'"},
        {KIND_DATAFILE, {CAUSE_TOO_LARGE}, "data/images.dat",
         "Datafile is too large!!\nError loading 'data/images.dat'", "*** Datafile is too large 'data/images.dat'"},
        {KIND_DATAFILE, {CAUSE_WRONG}, "data/fonts.dat", "Wrong datafile!!\nError loading 'data/fonts.dat'",
         "*** Wrong datafile 'data/fonts.dat'"},
    };
    // One loop covers both texts, so the box and log wording for a row are checked from the same
    // cause.
    for (auto &c : cases) {
        EXPECT_EQ(c.box, refusal_box(c.name, c.why, c.kind));
        EXPECT_EQ(c.log, refusal_log(c.name, c.why, c.kind));
    }
}

// An unpacked datafile of one data object whose data reaches just past the
// bound on a datafile's content: its data a hole in the file.
void write_over_large_datafile(const char *name) {
    // After the four leading bytes come big-endian words: DAT_MAGIC, an object count of 1,
    // DAT_DATA, then DATAFILE_MAX_BYTES in each of the last two words.
    Bytes head = {'s', 'l', 'h', '.'};
    for (int32_t word : {(int32_t)DAT_MAGIC, 1, (int32_t)DAT_DATA, (int32_t)DATAFILE_MAX_BYTES, (int32_t)DATAFILE_MAX_BYTES})
        put_be32(head, word);
    write_plain(name, std::string(head.begin(), head.end()));
    // Extending the file to the header plus DATAFILE_MAX_BYTES leaves the data as unwritten zeros,
    // so the file passes the bound without writing its bytes; failing here would leave no valid
    // case, hence abort.
    if (truncate(name, (off_t)head.size() + DATAFILE_MAX_BYTES) != 0)
        abort();
}

// The causes the datafile check gives; what the file is and whether it can be
// read is told as for every packed file (PackfileReading).
TEST(FileCauses, OfADatafileAreToldFromItsContent) {
    ensure_allegro();
    TempFolder folder;
    Bytes datafile = datafile_bytes({{DAT_DATA, "DATA", Bytes{1}}});
    write_packed("sound.dat", datafile);
    // The password is set only for password.dat and cleared at once, so every other file is
    // written without it.
    packfile_password("secret");
    write_packed("password.dat", datafile);
    packfile_password(NULL);
    write_plain("plain.dat", "plain text, not a packed file");
    std::string whole = read_plain("sound.dat");
    // Dropping the last two bytes leaves a packed file whose content ends early.
    write_plain("cut.dat", whole.substr(0, whole.size() - 2));
    write_over_large_datafile("large.dat");
    ASSERT_EQ(0, mkfifo("fifo.dat", 0644));
    struct {
        const char *name;
        // missing.dat is never made. plain.dat, which is not packed at all, is expected to get the
        // same CAUSE_PROTECTED as the password-protected file.
        Cause cause;
    } cases[] = {
        {"missing.dat", CAUSE_MISSING},   {"fifo.dat", CAUSE_NOT_REGULAR}, {"plain.dat", CAUSE_PROTECTED},
        {"password.dat", CAUSE_PROTECTED}, {"cut.dat", CAUSE_DAMAGED},     {"large.dat", CAUSE_TOO_LARGE},
        {"sound.dat", CAUSE_NONE},
    };
    for (auto &c : cases) {
        FileCause why;
        // The check returns 0 only when it gives no cause, else -1, and fills `why` in both cases.
        EXPECT_EQ(c.cause == CAUSE_NONE ? 0 : -1, datafile_sound(c.name, &why)) << c.name;
        EXPECT_EQ(c.cause, why.cause) << c.name;
    }
}

}  // namespace
