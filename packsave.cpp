// Safe saving of packed files. The library's packed writer is wrapped in a
// packfile of our own that counts and hashes every byte on its way in, so that
// the file can be checked against it afterwards: the library's close does not
// report a failed last write. The writer opens the temporary file only as
// /proc/self/fd/N, a name nobody else can swap and in which the library sees
// no datafile-object '#'.
#include "packsave.h"

#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const int MAX_LINKS = 40;  // as the kernel's own limit on links in a row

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

// A fresh temporary file beside the target, created exclusively: a name that
// exists, a planted link included, is never taken. The library's packed writer
// opens it by its descriptor's name.
bool start_temporary(PackSave &s) {
    std::string name = s.target + ".XXXXXX.tmp";
    s.fd = mkostemps(&name[0], 4, O_CLOEXEC);
    if (s.fd < 0)
        return false;
    s.temp = name;
    s.fd_name = "/proc/self/fd/" + std::to_string(s.fd);
    s.packed = pack_fopen(s.fd_name.c_str(), F_WRITE_PACKED);
    return s.packed != nullptr;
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
// system that cannot sync a folder (EINVAL) counts as synced.
bool sync_folder(const std::string &path) {
    std::string folder = folder_of(path);
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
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
    delete s;
}

}  // namespace

PACKFILE *pack_save_begin(const char *filename) {
    PackSave *s = new PackSave();
    PACKFILE *f = nullptr;
    if (final_target(filename, s->target) && may_replace(*s) && start_temporary(*s))
        f = pack_fopen_vtable(&SAVE_VTABLE, s);
    if (!f)
        discard(s);
    return f;
}

int pack_save_finish(PACKFILE *f, bool keep) {
    PackSave *s = save_of(pack_get_userdata(f));
    pack_fclose(f);  // closes the packed writer: its last block goes to the file
    bool ok = keep && !s->failed && reads_back(*s) && settle(*s);
    if (!ok || rename(s->temp.c_str(), s->target.c_str()) != 0) {
        discard(s);
        return -1;
    }
    // Renamed: the target holds the new file. A folder that cannot be synced
    // still fails the save, as the rename may not outlive a crash.
    bool synced = sync_folder(s->target);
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
