// Shared helpers of the engine's unit tests: the library without a window,
// a temporary working folder, and packfile fixtures.
#ifndef TEST_SUPPORT_H
#define TEST_SUPPORT_H

#include <allegro.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kor.h"
#include "objectlist.h"

inline void ensure_allegro() {
    static bool started = false;
    if (!started) {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(8);
        started = true;
    }
}

// Installs `driver` as a do-nothing mouse driver: the library keeps a pointer
// picture only while a mouse driver is installed, and there is no window here.
inline void install_stand_in_mouse(MOUSE_DRIVER &driver) {
    memset(&driver, 0, sizeof driver);
    driver.id = AL_ID('T', 'E', 'S', 'T');
    driver.name = driver.desc = driver.ascii_name = "test";
    mouse_driver = &driver;
}

// A temporary folder of sample game folders, each made by the sample-data maker
// `maker`: made once for a whole test suite (SetUpTestSuite) and removed after it.
class SampleFolders {
public:
    // Makes the folder: its path.
    const std::string &make() {
        char tmpl[] = "/tmp/korsamples.XXXXXX";
        root_ = mkdtemp(tmpl);
        return root_;
    }
    // Makes the sample game folder `name` in it (the early editor's with `early`):
    // the maker's exit status.
    int add(const char *maker, const char *name, bool early = false) const {
        std::string cmd = std::string(maker) + (early ? " --early " : " ") + root_ + "/" + name + " >/dev/null 2>&1";
        return system(cmd.c_str());
    }
    // The path of `file` in the sample game folder `name`.
    std::string path(const char *name, const char *file) const { return root_ + "/" + name + "/" + file; }
    void remove() const {
        std::string cmd = "rm -rf '" + root_ + "'";
        if (system(cmd.c_str()) != 0) {}
    }

private:
    std::string root_;
};

// Runs a test inside a fresh temporary folder holding data/map and data/db.
class TempFolder {
public:
    TempFolder() {
        char tmpl[] = "/tmp/kortest.XXXXXX";
        path_ = mkdtemp(tmpl);
        if (!getcwd(old_, sizeof old_))
            old_[0] = 0;
        if (chdir(path_.c_str()) != 0)
            abort();
        mkdir_p("data/map");
        mkdir_p("data/db");
    }
    ~TempFolder() {
        if (chdir(old_) != 0) {}
        std::string cmd = "chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
        if (system(cmd.c_str()) != 0) {}
    }
    static void mkdir_p(const std::string &dir) {
        std::string cmd = "mkdir -p '" + dir + "'";
        if (system(cmd.c_str()) != 0)
            abort();
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
    char old_[4096];
};

// Releases every object list of a world's cells (`count` list pointers in a
// row, whatever their order) and empties the cells.
inline void release_world_lists(ObjectList **cells, size_t count) {
    for (size_t i = 0; i < count; i++) {
        if (cells[i]) {
            release_object_list(cells[i]);
            cells[i] = nullptr;
        }
    }
}

// Releases the texts of a database table and empties its entries.
template <typename Entry>
void release_db_texts(Entry *table, int size) {
    for (int i = 0; i < size; i++) {
        delete[] table[i].name;
        delete[] table[i].prefix;
    }
    memset(table, 0, sizeof(Entry) * size);
}

// Little-endian 32-bit words as bytes.
inline std::vector<unsigned char> words(std::initializer_list<int32_t> values) {
    std::vector<unsigned char> out;
    for (int32_t v : values)
        append_le32(out, v);
    return out;
}

inline void append(std::vector<unsigned char> &to, const std::vector<unsigned char> &more) {
    to.insert(to.end(), more.begin(), more.end());
}

inline void write_packed(const char *name, const std::vector<unsigned char> &bytes) {
    PACKFILE *f = pack_fopen(name, F_WRITE_PACKED);
    if (!f)
        abort();
    pack_fwrite(bytes.data(), (long)bytes.size(), f);
    pack_fclose(f);
}

inline void write_plain(const char *name, const std::string &bytes) {
    FILE *f = fopen(name, "wb");
    if (!f)
        abort();
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

inline std::string read_plain(const char *name) {
    std::string out;
    FILE *f = fopen(name, "rb");
    if (!f)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

inline std::vector<unsigned char> unpack(const char *name) {
    std::vector<unsigned char> out;
    PACKFILE *f = pack_fopen(name, F_READ_PACKED);
    if (!f)
        return out;
    int c;
    while ((c = pack_getc(f)) != EOF)
        out.push_back((unsigned char)c);
    pack_fclose(f);
    return out;
}

// The ways an existing file cannot be read as the packed file it should be:
// spoiled content, nothing in it, no regular file at the name, no right to
// read it; and for a file in a folder of its own (as data/map), no right to
// enter that folder either.
enum class Unreadable { NotPacked, FlippedHeaderByte, ZeroLength, Fifo, Folder, NoReadRight, NoFolderRight };
inline const Unreadable UNREADABLE_WAYS[] = {Unreadable::NotPacked, Unreadable::FlippedHeaderByte,
                                             Unreadable::ZeroLength, Unreadable::Fifo,
                                             Unreadable::Folder,    Unreadable::NoReadRight};
inline const Unreadable UNREADABLE_IN_FOLDER_WAYS[] = {
    Unreadable::NotPacked, Unreadable::FlippedHeaderByte, Unreadable::ZeroLength,   Unreadable::Fifo,
    Unreadable::Folder,    Unreadable::NoReadRight,       Unreadable::NoFolderRight};

inline const char *unreadable_name(Unreadable how) {
    switch (how) {
    case Unreadable::NotPacked: return "not_packed";
    case Unreadable::FlippedHeaderByte: return "flipped_header_byte";
    case Unreadable::ZeroLength: return "zero_length";
    case Unreadable::Fifo: return "fifo";
    case Unreadable::Folder: return "folder";
    case Unreadable::NoReadRight: return "no_read_right";
    default: return "no_folder_right";
    }
}

// Why a case cannot be made here, or null: root reads a file of mode 000 and
// enters a folder of mode 000.
inline const char *unreadable_skip_reason(Unreadable how) {
    bool rights = how == Unreadable::NoReadRight || how == Unreadable::NoFolderRight;
    return rights && geteuid() == 0 ? "root may read a file of mode 000 and enter a folder of mode 000" : nullptr;
}

// Writes `name` as the packed `bytes`, then spoils it the way `how` says
// (NoFolderRight: `name` lies in a folder of its own, which is closed).
inline void write_unreadable(const char *name, Unreadable how, const std::vector<unsigned char> &bytes) {
    if (unlink(name) != 0)
        rmdir(name);  // what an earlier spoiling left at the name
    write_packed(name, bytes);
    std::string raw = read_plain(name);
    switch (how) {
    case Unreadable::NotPacked: raw = "plain text, not a packed file"; break;
    case Unreadable::FlippedHeaderByte: raw[0] ^= 0x01; break;
    case Unreadable::ZeroLength: raw.clear(); break;
    default: break;
    }
    write_plain(name, raw);
    std::string path = name;
    bool made = true;
    switch (how) {
    case Unreadable::Fifo: made = unlink(name) == 0 && mkfifo(name, 0644) == 0; break;
    case Unreadable::Folder: made = unlink(name) == 0 && mkdir(name, 0755) == 0; break;
    case Unreadable::NoReadRight: made = chmod(name, 0) == 0; break;
    case Unreadable::NoFolderRight:
        made = path.find('/') != std::string::npos && chmod(path.substr(0, path.rfind('/')).c_str(), 0) == 0;
        break;
    default: break;
    }
    if (!made)
        abort();
}

#endif
