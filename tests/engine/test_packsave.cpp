// The safe save of packed files: a save that fails at any step leaves the old
// file byte for byte and no temporary file; a save that succeeds writes what
// the library's own packed writer writes and keeps the file's mode and links.
//
// This binary makes the writes, closes or syncs of a save's temporary files
// fail on demand (it interposes write, close and fsync), makes a folder fail to
// open and its file system's sync fail (open, syncfs), and can run another
// save just before a save locks its fresh temporary file (it interposes flock);
// a full file system is a small tmpfs, mounted where the test may.
#include <gtest/gtest.h>

#include <algorithm>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "packsave.h"
#include "test_support.h"

namespace {

enum class Inject {
    NONE, LAST_WRITE, CLOSE, FSYNC, SAVE_BEFORE_LOCK, SAVE_BEFORE_RENAME,
    UNOPENED_FOLDER, UNOPENED_FOLDER_AND_SYNCFS,  // no folder opens; and syncfs fails
};
Inject inject = Inject::NONE;
long packed_size = 0;  // how long the saved file would be: its last write reaches there

const char SAVE_MARK[] = ".korsave-";
const size_t SAVE_RANDOM = 6;

// True for a path whose last name has the form of a save's temporary file:
// ".<target>.korsave-" and six letters or digits.
bool is_save_temporary(const std::string &path) {
    std::string name = path.substr(path.rfind('/') + 1);
    size_t mark = name.rfind(SAVE_MARK);
    if (name[0] != '.' || mark == std::string::npos || mark < 2 ||
        name.size() != mark + strlen(SAVE_MARK) + SAVE_RANDOM)
        return false;
    for (size_t i = name.size() - SAVE_RANDOM; i < name.size(); i++)
        if (!strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", name[i]))
            return false;
    return true;
}

// The name of the file a descriptor is open on (a removed one's name ends in
// " (deleted)").
std::string name_of(int fd) {
    char link[64], name[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, name, sizeof name);
    return n > 0 ? std::string(name, n) : std::string();
}

// True for a descriptor open on a save's temporary file.
bool on_temporary_file(int fd) {
    std::string name = name_of(fd);
    return !name.empty() && is_save_temporary(name);
}

std::string synced_file;  // the file whose file system syncfs was last asked to sync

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

// With UNOPENED_FOLDER*, no folder opens, as one its user may not read.
extern "C" int open(const char *path, int flags, ...) {
    static auto real = next_definition<int (*)(const char *, int, ...)>("open");
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    bool unopened = inject == Inject::UNOPENED_FOLDER || inject == Inject::UNOPENED_FOLDER_AND_SYNCFS;
    if (unopened && (flags & O_DIRECTORY)) {
        errno = EACCES;
        return -1;
    }
    return real(path, flags, mode);
}

extern "C" int syncfs(int fd) {
    static auto real = next_definition<int (*)(int)>("syncfs");
    synced_file = name_of(fd);
    if (inject == Inject::UNOPENED_FOLDER_AND_SYNCFS) {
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

// The names in `folder` (but "." and ".."), sorted; with `only_temporary`, only
// those of the form of a save's temporary files.
std::vector<std::string> names_in(const std::string &folder, bool only_temporary) {
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != ".." && (!only_temporary || is_save_temporary(name)))
                names.push_back(name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> temporary_files(const std::string &folder) {
    return names_in(folder, true);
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

// A save of "f.db" in another process, begun and part written, then held
// there until it is told to finish or is killed.
class SaveInOtherProcess {
public:
    explicit SaveInOtherProcess(const Bytes &bytes) {
        int ready[2], go[2];
        if (pipe(ready) != 0 || pipe(go) != 0)
            abort();
        pid_ = fork();
        if (pid_ == 0) {
            PACKFILE *f = pack_save_begin("f.db");
            if (!f)
                _exit(2);
            long half = (long)bytes.size() / 2;
            pack_fwrite(bytes.data(), half, f);
            char c = 1;
            if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1)
                _exit(3);
            pack_fwrite(bytes.data() + half, (long)bytes.size() - half, f);
            _exit(pack_save_finish(f) == 0 ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(go[0]);
        char c;
        if (read(ready[0], &c, 1) != 1)
            abort();
        ::close(ready[0]);
        go_ = go[1];
    }
    ~SaveInOtherProcess() {
        if (pid_ > 0)
            kill();
    }
    // The exit status of the save: 0 once it has put its file in place.
    int finish() {
        char c = 1;
        if (write(go_, &c, 1) != 1)
            return -1;
        return wait_end();
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        wait_end();
    }

private:
    int wait_end() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        ::close(go_);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid_ = -1;
    int go_ = -1;
};

int other_save_status = -1;  // of the save that SAVE_BEFORE_LOCK or SAVE_BEFORE_RENAME runs

// Runs a whole save of "f.db" in another process and waits for it.
void save_in_other_process() {
    inject = Inject::NONE;
    pid_t pid = fork();
    if (pid == 0)
        _exit(save("f.db", OLD) == 0 ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    other_save_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool removed_under_us = false;  // the other save removed the fresh temporary file

}  // namespace

// With SAVE_BEFORE_LOCK, the first lock taken on a temporary file waits for a
// whole save in another process, which finds the file fresh and not yet locked.
extern "C" int flock(int fd, int op) {
    static auto real = next_definition<int (*)(int, int)>("flock");
    if (inject == Inject::SAVE_BEFORE_LOCK && on_temporary_file(fd)) {
        save_in_other_process();
        removed_under_us = !on_temporary_file(fd);  // its name now ends in " (deleted)"
    }
    return real(fd, op);
}

// With SAVE_BEFORE_RENAME, the rename of a temporary file over its target waits
// for a whole save in another process, which finds the file written, closed
// and still locked.
extern "C" int rename(const char *from, const char *to) {
    static auto real = next_definition<int (*)(const char *, const char *)>("rename");
    if (inject == Inject::SAVE_BEFORE_RENAME && is_save_temporary(from))
        save_in_other_process();
    return real(from, to);
}

namespace {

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
    std::vector<std::string> planted;
    Bytes letters = noise(6 * 200, 3);
    for (size_t i = 0; i < letters.size(); i += 6) {
        std::string name = std::string(".f.db") + SAVE_MARK;
        for (size_t k = 0; k < SAVE_RANDOM; k++)
            name += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[letters[i + k] % 62];
        planted.push_back(name);
    }
    for (const std::string &name : planted)
        ASSERT_EQ(0, symlink("victim.txt", name.c_str()));
    ASSERT_EQ(0, save("f.db", NEW));
    EXPECT_EQ("keep me", read_plain("victim.txt"));
    EXPECT_EQ(NEW, unpack("f.db"));
    EXPECT_EQ(planted.size(), temporary_files(".").size());
}

// A folder that cannot be opened for its sync after the rename (its user may
// write and enter it, not read it) is synced with the file system of the file
// renamed into it: the save succeeds, and fails only where that sync fails too.
TEST_F(Save, AFolderThatCannotBeOpenedIsSyncedWithItsFileSystem) {
    for (Inject how : {Inject::UNOPENED_FOLDER, Inject::UNOPENED_FOLDER_AND_SYNCFS}) {
        bool syncfs_fails = how == Inject::UNOPENED_FOLDER_AND_SYNCFS;
        SCOPED_TRACE(syncfs_fails ? "the file system's sync fails" : "the file system syncs");
        write_packed("f.db", OLD);
        synced_file.clear();
        inject = how;
        EXPECT_EQ(syncfs_fails ? -1 : 0, save("f.db", NEW));
        inject = Inject::NONE;
        char saved[PATH_MAX];
        ASSERT_TRUE(realpath("f.db", saved));
        EXPECT_EQ(saved, synced_file);
        EXPECT_EQ(NEW, unpack("f.db")) << "the new file is in place either way";
        EXPECT_EQ(std::vector<std::string>(), temporary_files("."));
    }
}

// What a save killed part way left is removed by the next save of its target,
// and nothing else is: not a user's file (also of a look-alike form), not
// another target's, nor a link, a folder or a name off the form.
TEST_F(Save, ADeadSavesTemporaryFileIsRemovedByTheNextSave) {
    write_plain("victim.txt", "keep me");
    for (const char *name : {"f.db.AbC123.tmp", "f.db.backup.tmp", "f.db.korsave-AbC123", ".f.db.korsave-AbC12",
                             ".f.db.korsave-AbC-12", ".f.db.korsave-AbC1234", ".f.db.korsave-AbC12\xE9",
                             ".f.db.korsave-AbC123.tmp", "..f.db.korsave-AbC123", ".xf.db.korsave-AbC123",
                             ".g.db.korsave-AbC123"})
        write_plain(name, "a user's file");
    ASSERT_EQ(0, symlink("victim.txt", ".f.db.korsave-Link12"));
    TempFolder::mkdir_p(".f.db.korsave-Dir123");
    write_packed("f.db", OLD);
    std::vector<std::string> kept = names_in(".", false);

    SaveInOtherProcess dead(NEW);
    dead.kill();
    ASSERT_EQ(kept.size() + 1, names_in(".", false).size());

    ASSERT_EQ(0, save("f.db", NEW));
    EXPECT_EQ(NEW, unpack("f.db"));
    EXPECT_EQ(kept, names_in(".", false));
    EXPECT_EQ("keep me", read_plain("victim.txt"));
}

// Another save of the same target, meanwhile, leaves a save in progress alone:
// its temporary file stays, and it puts its file in place when it ends.
TEST_F(Save, ATemporaryFileOfASaveInProgressElsewhereStays) {
    write_packed("f.db", OLD);
    SaveInOtherProcess held(NEW);
    std::vector<std::string> in_progress = temporary_files(".");
    ASSERT_EQ(1u, in_progress.size());

    ASSERT_EQ(0, save("f.db", OLD));
    EXPECT_EQ(in_progress, temporary_files("."));

    EXPECT_EQ(0, held.finish());
    EXPECT_EQ(NEW, unpack("f.db"));
    EXPECT_EQ(std::vector<std::string>(), temporary_files("."));
}

// A save that finds another's temporary file in the moment between its
// creation and its lock takes it for a leftover and removes it; the other save
// then takes a fresh one. A file written and closed but not yet renamed is
// still held. Either way both saves succeed, the later one's file in place.
TEST_F(Save, AnotherSaveAtAnyMomentOfASaveLeavesItWhole) {
    for (Inject moment : {Inject::SAVE_BEFORE_LOCK, Inject::SAVE_BEFORE_RENAME}) {
        SCOPED_TRACE(moment == Inject::SAVE_BEFORE_LOCK ? "before the lock" : "before the rename");
        write_packed("f.db", OLD);
        other_save_status = -1;
        removed_under_us = false;
        inject = moment;
        EXPECT_EQ(0, save("f.db", NEW));
        inject = Inject::NONE;
        EXPECT_EQ(0, other_save_status);
        EXPECT_EQ(moment == Inject::SAVE_BEFORE_LOCK, removed_under_us);
        EXPECT_EQ(NEW, unpack("f.db"));
        EXPECT_EQ(std::vector<std::string>(), temporary_files("."));
    }
}

}  // namespace
