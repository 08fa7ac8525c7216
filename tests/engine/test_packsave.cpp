// The safe save of packed files: a save that fails at any step leaves the old
// file byte for byte and no temporary file; a save that succeeds writes what
// the library's own packed writer writes and keeps the file's mode and links.
//
// This binary makes the writes, closes or syncs of a save's temporary files
// fail on demand (it interposes write, close and fsync); a full file system is
// a small tmpfs, mounted where the test may.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include "packsave.h"
#include "test_support.h"

namespace {

enum class Inject { NONE, LAST_WRITE, CLOSE, FSYNC };
Inject inject = Inject::NONE;
long packed_size = 0;  // how long the saved file would be: its last write reaches there

// True for a descriptor open on a save's temporary file (its name ends in ".tmp").
bool on_temporary_file(int fd) {
    char link[64], name[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, name, sizeof name);
    return n > 4 && memcmp(name + n - 4, ".tmp", 4) == 0;
}

template <typename Fn>
Fn next_definition(const char *name) {
    return (Fn)dlsym(RTLD_NEXT, name);
}

}  // namespace

// The last write is the one the library's close makes with its last block,
// whose failure the close does not report.
extern "C" ssize_t write(int fd, const void *buf, size_t n) {
    static auto real = next_definition<ssize_t (*)(int, const void *, size_t)>("write");
    if (inject == Inject::LAST_WRITE && on_temporary_file(fd) && lseek(fd, 0, SEEK_CUR) + (long)n >= packed_size) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buf, n);
}

extern "C" int close(int fd) {
    static auto real = next_definition<int (*)(int)>("close");
    bool fail = inject == Inject::CLOSE && on_temporary_file(fd);
    int r = real(fd);
    if (fail) {
        errno = EIO;
        return -1;
    }
    return r;
}

extern "C" int fsync(int fd) {
    static auto real = next_definition<int (*)(int)>("fsync");
    if (inject == Inject::FSYNC && on_temporary_file(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

namespace {

typedef std::vector<unsigned char> Bytes;

// Bytes that do not compress, so the packed file is about as long as they are.
Bytes noise(size_t n, uint32_t seed) {
    Bytes out(n);
    for (size_t i = 0; i < n; i++) {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        out[i] = (unsigned char)seed;
    }
    return out;
}

const Bytes OLD = noise(3000, 1);
const Bytes NEW = noise(60000, 2);

// Saves `bytes` as a writer does: a word through pack_iputl, the rest through pack_fwrite.
int save(const char *name, const Bytes &bytes, bool keep = true) {
    PACKFILE *f = pack_save_begin(name);
    if (!f)
        return -1;
    pack_iputl(get_le32(bytes.data()), f);
    pack_fwrite(bytes.data() + 4, (long)bytes.size() - 4, f);
    return pack_save_finish(f, keep);
}

// Names ending in ".tmp" in `folder`.
std::vector<std::string> temporary_files(const std::string &folder) {
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
                names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

int open_descriptors() {
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d))
            n++;
        closedir(d);
    }
    return n;
}

mode_t mode_of(const char *name) {
    struct stat st;
    return stat(name, &st) == 0 ? st.st_mode & 07777 : 0;
}

// Length of the packed file of `bytes`, as the library's writer makes it.
long packed_length(const Bytes &bytes) {
    write_packed("sized.bin", bytes);
    struct stat st;
    return stat("sized.bin", &st) == 0 ? (long)st.st_size : 0;
}

const char *FULL = "full";  // the tmpfs of the full-disk case

// Fills the tmpfs at FULL so that the new file finds one page too few: every
// write but the last ones goes through. False where mounting is not allowed.
bool fill_up() {
    long pages = (packed_length(NEW) + 4095) / 4096;
    TempFolder::mkdir_p(FULL);
    if (mount("tmpfs", FULL, "tmpfs", 0, "size=512k") != 0)
        return false;
    write_packed("full/f.db", OLD);
    int fd = open("full/filler", O_WRONLY | O_CREAT, 0644);
    char block[4096] = {};
    long filled = 0;
    ssize_t n;
    while ((n = write(fd, block, sizeof block)) > 0)
        filled += n;
    EXPECT_EQ(0, ftruncate(fd, filled / 4096 * 4096 - (pages - 1) * 4096));
    close(fd);
    return true;
}

struct FailCase {
    const char *what;
    const char *target;  // the name saved
    const char *file;    // where the old bytes lie (none: no old file)
    void (*set_up)();    // after "f.db" holds the old bytes
    Inject inject;
    bool keep;
};

void PrintTo(const FailCase &c, std::ostream *os) {
    *os << c.what;
}

void no_set_up() {}
void read_only() { ASSERT_EQ(0, chmod("f.db", 0444)); }
void link_loop() {
    ASSERT_EQ(0, symlink("g.db", "loop.db"));
    ASSERT_EQ(0, symlink("loop.db", "g.db"));
}
void full_disk() {
    if (!fill_up())
        GTEST_SKIP() << "mounting a tmpfs is not allowed here (" << strerror(errno)
                     << "); the rows where the last write, the close or the fsync fails take the same path";
}

const FailCase FAIL_CASES[] = {
    {"full_file_system", "full/f.db", "full/f.db", full_disk, Inject::NONE, true},
    {"last_write_fails", "f.db", "f.db", no_set_up, Inject::LAST_WRITE, true},
    {"close_fails", "f.db", "f.db", no_set_up, Inject::CLOSE, true},
    {"fsync_fails", "f.db", "f.db", no_set_up, Inject::FSYNC, true},
    {"target_without_write_bit", "f.db", "f.db", read_only, Inject::NONE, true},
    {"missing_folder", "gone/f.db", nullptr, no_set_up, Inject::NONE, true},
    {"link_loop", "loop.db", nullptr, link_loop, Inject::NONE, true},
    {"abandoned_by_the_writer", "f.db", "f.db", no_set_up, Inject::NONE, false},
};

class FailedSave : public ::testing::TestWithParam<FailCase> {
protected:
    void SetUp() override { ensure_allegro(); }
    void TearDown() override {
        inject = Inject::NONE;
        umount2(FULL, MNT_DETACH);
    }
    TempFolder folder;
};

TEST_P(FailedSave, LeavesTheOldFileAndNoTemporaryFile) {
    const FailCase &c = GetParam();
    write_packed("f.db", OLD);
    packed_size = packed_length(NEW);
    c.set_up();
    if (IsSkipped() || HasFatalFailure())
        return;
    std::string old_bytes = c.file ? read_plain(c.file) : "";
    int descriptors = open_descriptors();

    inject = c.inject;
    EXPECT_EQ(-1, save(c.target, NEW, c.keep));
    inject = Inject::NONE;

    if (c.file)
        EXPECT_EQ(old_bytes, read_plain(c.file));
    else
        EXPECT_NE(0, access(c.target, F_OK));
    EXPECT_EQ(std::vector<std::string>(), temporary_files("."));
    EXPECT_EQ(std::vector<std::string>(), temporary_files(FULL));
    EXPECT_EQ(descriptors, open_descriptors());
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSave, ::testing::ValuesIn(FAIL_CASES),
                         [](const testing::TestParamInfo<FailCase> &info) { return info.param.what; });

class Save : public ::testing::Test {
protected:
    void SetUp() override { ensure_allegro(); }
    TempFolder folder;
};

TEST_F(Save, WritesWhatThePackedWriterWritesAndKeepsTheMode) {
    write_packed("f.db", OLD);
    chmod("f.db", 0640);
    ASSERT_EQ(0, save("f.db", NEW));
    EXPECT_EQ(NEW, unpack("f.db"));
    write_packed("direct.db", NEW);
    EXPECT_EQ(read_plain("direct.db"), read_plain("f.db"));
    EXPECT_EQ(0640u, mode_of("f.db"));
    EXPECT_EQ(std::vector<std::string>(), temporary_files("."));

    // A new file gets the mode the library's writer gives it.
    mode_t mask = umask(027);
    ASSERT_EQ(0, save("new.db", NEW));
    write_packed("direct-new.db", NEW);
    umask(mask);
    EXPECT_EQ(mode_of("direct-new.db"), mode_of("new.db"));
    EXPECT_EQ(NEW, unpack("new.db"));
}

TEST_F(Save, ALinkedTargetIsSavedThroughAndTheLinkStays) {
    TempFolder::mkdir_p("real");
    write_packed("real/f.db", OLD);
    ASSERT_EQ(0, symlink("real/f.db", "first.db"));
    ASSERT_EQ(0, symlink("first.db", "f.db"));
    ASSERT_EQ(0, save("f.db", NEW));
    char to[64] = {};
    ASSERT_LT(0, readlink("f.db", to, sizeof to - 1));
    EXPECT_STREQ("first.db", to);
    EXPECT_EQ(NEW, unpack("real/f.db"));
    EXPECT_EQ(std::vector<std::string>(), temporary_files("real"));
}

// Links planted where a temporary file could be made are never written through.
TEST_F(Save, PlantedTemporaryNamesAreNotFollowed) {
    write_plain("victim.txt", "keep me");
    write_packed("f.db", OLD);
    std::vector<std::string> planted = {"f.db.tmp"};
    Bytes letters = noise(6 * 200, 3);
    for (size_t i = 0; i < letters.size(); i += 6) {
        std::string name = "f.db.";
        for (size_t k = 0; k < 6; k++)
            name += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[letters[i + k] % 62];
        planted.push_back(name + ".tmp");
    }
    for (const std::string &name : planted)
        ASSERT_EQ(0, symlink("victim.txt", name.c_str()));
    ASSERT_EQ(0, save("f.db", NEW));
    EXPECT_EQ("keep me", read_plain("victim.txt"));
    EXPECT_EQ(NEW, unpack("f.db"));
    EXPECT_EQ(planted.size(), temporary_files(".").size());
}

}  // namespace
