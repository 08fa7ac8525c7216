// Safe saving of packed files. The library's packed writer is wrapped in a
// packfile of our own that counts and hashes every byte on its way in, so that
// the file can be checked against it afterwards: the library's close does not
// report a failed last write. The writer opens the temporary file only as
// /proc/self/fd/N, a name nobody else can swap and in which the library sees
// no datafile-object '#'.
//
// A save holds an exclusive lock (flock) on its temporary file from just after
// creating it until the file is renamed or removed. A temporary file of the
// target's own form that nobody holds is what a dead save (killed, crashed)
// left behind: the next save of that target removes it. The form is one no user
// gives a file (hidden, with the program's mark, then mkostemp's six
// characters), so that a user's file is never taken for a leftover.
#include "packsave.h"
#include "regularfile.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const int MAX_LINKS = 40;  // as the kernel's own limit on links in a row
// A temporary file of the target "<folder>/<name>" is "<folder>/.<name>.korsave-"
// and then the characters mkostemp fills in for the X.
const char TEMP_MARK[] = ".korsave-";
const char TEMP_RANDOM[] = "XXXXXX";
const char RANDOM_LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const int TEMP_TRIES = 8;  // fresh temporary files taken before a save gives up

// How many bytes went through, and their FNV-1a hash.
struct Tally {
    uint64_t bytes = 0;
    uint64_t hash = 14695981039346656037ull;

    void add(const void *data, long n) {
        const unsigned char *p = (const unsigned char *)data;
        uint64_t h = hash;
        for (long i = 0; i < n; i++)
            h = (h ^ p[i]) * 1099511628211ull;
        hash = h;
        bytes += n > 0 ? (uint64_t)n : 0;
    }
    bool operator==(const Tally &o) const { return bytes == o.bytes && hash == o.hash; }
};

struct PackSave {
    std::string target;   // the file replaced: the final target of any links
    std::string temp;     // the temporary file beside it
    std::string fd_name;  // "/proc/self/fd/N" of the temporary file
    int fd = -1;
    int lock = -1;        // a second descriptor of `fd`'s open file: holds the lock to the end
    PACKFILE *packed = nullptr;  // the library's packed writer on the temporary file
    Tally written;
    bool failed = false;  // a write or the packed writer's close failed
    bool had_target = false;
    struct stat old {};   // the target as it was
};

std::string folder_of(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The temporary file name of `target` with `random` for the random part.
std::string temporary_name(const std::string &target, const std::string &random) {
    std::string folder = folder_of(target);
    return folder + "." + target.substr(folder.size()) + TEMP_MARK + random;
}

// Follows `filename` through its links to the file they finally name (which
// need not exist yet). False for a loop, an unreadable link or a bad folder.
bool final_target(const char *filename, std::string &out) {
    std::string path = filename;
    for (int hops = 0; hops <= MAX_LINKS; hops++) {
        char link[4096];
        ssize_t n = readlink(path.c_str(), link, sizeof link);
        if (n < 0) {
            out = path;
            return errno == EINVAL || errno == ENOENT;  // no link, or nothing there yet
        }
        if (n == (ssize_t)sizeof link)
            return false;
        std::string to(link, n);
        path = to[0] == '/' ? to : folder_of(path) + to;
    }
    return false;
}

// The target is a writable file (its state is kept) or does not exist yet. A
// file without any write bit counts as not writable, also where the process
// could write it anyway (root).
bool may_replace(PackSave &s) {
    if (stat(s.target.c_str(), &s.old) != 0)
        return errno == ENOENT;
    s.had_target = true;
    return S_ISREG(s.old.st_mode) && (s.old.st_mode & 0222) && access(s.target.c_str(), W_OK) == 0;
}

bool same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True while `name` names the open file `fd`.
bool still_named(int fd, const std::string &name) {
    struct stat opened, named;
    return fstat(fd, &opened) == 0 && lstat(name.c_str(), &named) == 0 && same_file(opened, named);
}

// A fresh temporary file beside the target, created exclusively (a name that
// exists, a planted link included, is never taken) and locked. Another save
// may take the file for a leftover in the moment between its creation and its
// lock: then the lock is refused or the name is gone, and a fresh file is
// taken. Where the file system has no locks the file is used unlocked (no
// save there removes it either). The library's packed writer opens it by its
// descriptor's name.
bool start_temporary(PackSave &s) {
    for (int tries = 0; tries < TEMP_TRIES && s.fd < 0; tries++) {
        std::string name = temporary_name(s.target, TEMP_RANDOM);
        int fd = mkostemp(&name[0], O_CLOEXEC);
        if (fd < 0)
            return false;
        bool refused = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (refused || !still_named(fd, name)) {
            close(fd);  // the save that took it for a leftover removes it
            continue;
        }
        s.fd = fd;
        s.temp = name;
    }
    if (s.fd < 0 || (s.lock = fcntl(s.fd, F_DUPFD_CLOEXEC, 0)) < 0)
        return false;
    s.fd_name = descriptor_name(s.fd);
    s.packed = pack_fopen(s.fd_name.c_str(), F_WRITE_PACKED);
    return s.packed != nullptr;
}

// ---- leftovers of dead saves ----

// `name` is a temporary file name of the target named `base` (in the same
// folder): exactly the form, with six of the characters mkostemp uses.
bool is_temporary_of(const std::string &name, const std::string &base) {
    std::string prefix = temporary_name(base, "");
    size_t random = strlen(TEMP_RANDOM);
    if (name.size() != prefix.size() + random || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return name.find_first_not_of(RANDOM_LETTERS, prefix.size()) == std::string::npos;
}

// Removes `path` when it is a regular file (a link is never followed) that no
// save holds. The removal is made under the lock and only while the name still
// names the file locked, so a save that created the file a moment ago sees it
// gone and takes another.
void remove_if_dead(const std::string &path) {
    struct stat named;
    if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened;
    if (fstat(fd, &opened) == 0 && same_file(named, opened) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        still_named(fd, path))
        unlink(path.c_str());
    close(fd);
}

// Removes what earlier, dead saves of the target left in its folder.
void remove_leftovers(const std::string &target) {
    std::string folder = folder_of(target);
    std::string base = target.substr(folder.size());
    DIR *d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d)
        return;
    while (dirent *e = readdir(d))
        if (is_temporary_of(e->d_name, base))
            remove_if_dead(folder + e->d_name);
    closedir(d);
}

// ---- the counting packfile ----

PackSave *save_of(void *userdata) {
    return (PackSave *)userdata;
}

int save_fclose(void *userdata) {
    PackSave *s = save_of(userdata);
    if (pack_fclose(s->packed) != 0)
        s->failed = true;
    s->packed = nullptr;
    return 0;
}

int save_putc(int c, void *userdata) {
    PackSave *s = save_of(userdata);
    unsigned char byte = (unsigned char)c;
    s->written.add(&byte, 1);
    int r = pack_putc(c, s->packed);
    if (r == EOF)
        s->failed = true;
    return r;
}

long save_fwrite(const void *p, long n, void *userdata) {
    PackSave *s = save_of(userdata);
    if (n <= 0)
        return 0;
    s->written.add(p, n);
    long r = pack_fwrite(p, n, s->packed);
    if (r != n)
        s->failed = true;
    return r;
}

int save_ferror(void *userdata) {
    PackSave *s = save_of(userdata);
    return s->failed || (s->packed && pack_ferror(s->packed));
}

// A save is written only: reading and seeking are refused.
int no_getc(void *) { return EOF; }
int no_ungetc(int, void *) { return EOF; }
long no_fread(void *, long, void *) { return 0; }
int no_fseek(void *, int) { return -1; }
int no_feof(void *) { return 0; }

const PACKFILE_VTABLE SAVE_VTABLE = {
    save_fclose, no_getc, no_ungetc, no_fread, save_putc, save_fwrite, no_fseek, no_feof, save_ferror,
};

// ---- the steps of a save ----

// The temporary file holds exactly what was written: read back through the
// library's own packed reading, it gives the same bytes.
bool reads_back(const PackSave &s) {
    PACKFILE *in = pack_fopen(s.fd_name.c_str(), F_READ_PACKED);
    if (!in)
        return false;
    Tally got;
    unsigned char chunk[16384];
    long n;
    while (got.bytes <= s.written.bytes && (n = pack_fread(chunk, sizeof chunk, in)) > 0)
        got.add(chunk, n);
    bool ok = !pack_ferror(in) && got == s.written;
    pack_fclose(in);
    return ok;
}

// The old owner where the process may set it: both ids, else the group alone.
// Where neither is allowed, the file keeps the process's own; that is no failure.
bool keep_owner(int fd, const struct stat &old) {
    return fchown(fd, old.st_uid, old.st_gid) == 0 || fchown(fd, (uid_t)-1, old.st_gid) == 0;
}

// The old file's owner and mode, or for a new file the mode the library would
// have given it; then the data to the disk, and the descriptor closed.
bool settle(PackSave &s) {
    mode_t mode;
    if (s.had_target) {
        keep_owner(s.fd, s.old);
        mode = s.old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(s.fd, mode) == 0 && fsync(s.fd) == 0;
    ok = close(s.fd) == 0 && ok;
    s.fd = -1;
    return ok;
}

// Syncs the folder of `path`, so that a rename in it outlives a crash. A file
// system that cannot sync a folder (EINVAL) counts as synced. A folder that
// cannot be opened (its user may write and enter it but not read it) is synced
// with the whole file system of `file`, a descriptor of the file renamed into it.
bool sync_folder(const std::string &path, int file) {
    std::string folder = folder_of(path);
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return syncfs(file) == 0;
    bool ok = fsync(fd) == 0 || errno == EINVAL;
    close(fd);
    return ok;
}

// Ends a save that is not kept: nothing of it stays.
void discard(PackSave *s) {
    if (s->packed)
        pack_fclose(s->packed);
    if (s->fd >= 0)
        close(s->fd);
    if (!s->temp.empty())
        unlink(s->temp.c_str());
    if (s->lock >= 0)
        close(s->lock);
    delete s;
}

}  // namespace

PACKFILE *pack_save_begin(const char *filename) {
    PackSave *s = new PackSave();
    PACKFILE *f = nullptr;
    if (final_target(filename, s->target) && may_replace(*s)) {
        remove_leftovers(s->target);
        if (start_temporary(*s))
            f = pack_fopen_vtable(&SAVE_VTABLE, s);
    }
    if (!f)
        discard(s);
    return f;
}

bool pack_save_folder(const char *filename, std::string &folder) {
    std::string target;
    if (!final_target(filename, target))
        return false;
    folder = folder_of(target);
    if (folder.empty())
        folder = ".";
    return true;
}

int pack_save_finish(PACKFILE *f, bool keep) {
    PackSave *s = save_of(pack_get_userdata(f));
    pack_fclose(f);  // closes the packed writer: its last block goes to the file
    bool ok = keep && !s->failed && reads_back(*s) && settle(*s);
    if (!ok || rename(s->temp.c_str(), s->target.c_str()) != 0) {
        discard(s);
        return -1;
    }
    // Renamed: the target holds the new file, and the lock can go once the
    // folder is synced through it. A folder that cannot be synced still fails
    // the save, as the rename may not outlive a crash.
    bool synced = sync_folder(s->target, s->lock);
    close(s->lock);
    delete s;
    return synced ? 0 : -1;
}

int pack_save_bytes(const char *filename, const void *data, long len) {
    PACKFILE *f = pack_save_begin(filename);
    if (!f)
        return -1;
    pack_fwrite(data, len, f);
    return pack_save_finish(f);
}
