// The map folders' editor lock.
//
// An editor saves into "data/map" and, through a map file that is a link, into
// the folder of the file the link finally names. It locks each of these
// folders, in the order of their keys, so that of two editors whose folders
// overlap one gets them all.
//
// A folder's lock is the abstract socket name "korvath-map-folder-<dev>-<ino>"
// bound by the editor. Its key comes from stat, which needs no right to read
// the folder: a folder its user may write but not read is locked too, and
// editors of users with different rights meet. The kernel frees the name when
// its holder ends (kill -9 too), and no file is made. A name holds only within
// one network namespace, so a folder that can be opened is also locked with
// flock, which editors in separate namespaces (containers sharing it) meet.
// The descriptors are close-on-exec: no child (xmessage) keeps a lock on.
#include "editor_lock.h"
#include "kor.h"
#include "packsave.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

const char *const MAP_FOLDER = "data/map";
const char *const MAP_FILES[] = {"data/map/map1.map", "data/map/map1.obj"};

// A folder the editor saves into: its real path and its key.
struct Folder {
    std::string path;
    dev_t dev;
    ino_t ino;

    bool operator<(const Folder &o) const { return std::tie(dev, ino) < std::tie(o.dev, o.ino); }
    bool operator==(const Folder &o) const { return dev == o.dev && ino == o.ino; }
};

std::vector<int> locks;   // the descriptors holding the locks, open to the end of the process
std::string held_folder;  // the real path of the folder another editor holds

// Adds the folder `path` when it is there.
void add_folder(std::vector<Folder> &folders, const char *path) {
    struct stat st;
    char real[PATH_MAX];
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode) && realpath(path, real))
        folders.push_back({real, st.st_dev, st.st_ino});
}

// Every folder the editor saves into, each once, in the order they are locked.
std::vector<Folder> save_folders() {
    std::vector<Folder> folders;
    add_folder(folders, MAP_FOLDER);
    for (const char *file : MAP_FILES) {
        std::string folder;
        if (pack_save_folder(file, folder))
            add_folder(folders, folder.c_str());
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

// Binds the folder's socket name. False only when another process holds it; a
// socket the system refuses leaves the folder to its flock.
bool bind_name(const Folder &f) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;  // sun_path[0] stays 0: a name in the abstract namespace
    int n = snprintf(addr.sun_path + 1, sizeof addr.sun_path - 1, "korvath-map-folder-%ju-%ju",
                     (uintmax_t)f.dev, (uintmax_t)f.ino);
    if (bind(fd, (sockaddr *)&addr, (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + n)) == 0) {
        locks.push_back(fd);
        return true;
    }
    bool held = errno == EADDRINUSE;
    close(fd);
    return !held;
}

// Takes flock on the folder where it can be opened. False only when another
// process holds it.
bool flock_folder(const Folder &f) {
    int fd = open(f.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        locks.push_back(fd);
        return true;
    }
    bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
}

void release_locks() {
    for (int fd : locks)
        close(fd);
    locks.clear();
}

}  // namespace

int lock_map_folder() {
    for (const Folder &f : save_folders()) {
        if (!bind_name(f) || !flock_folder(f)) {
            held_folder = f.path;
            release_locks();
            return -1;
        }
    }
    return 0;
}

void tell_map_folder_in_use() {
    const char *folder = held_folder.c_str();
    tell_line("Map folder in use: another map editor has '%s' open", folder);
    allegro_message("Map folder in use!!\nAnother map editor has '%s' open\n", folder);
}
