// The map folder's editor lock.
//
// The lock is flock on a descriptor of the folder that holds the map files,
// "data/map", with every link on the way followed: two game folders that share
// their map folder (through a linked "data", say) share its lock too. The lock
// belongs to the open descriptor, so it dies with its holder, after a crash or
// kill -9 too, and no file is made for it. The descriptor is close-on-exec: no
// child (the message boxes' xmessage) keeps the lock on.
#include "editor_lock.h"
#include "kor.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const char *const MAP_FOLDER = "data/map";

int folder_fd = -1;  // held open to the end of the process

}  // namespace

int lock_map_folder() {
    folder_fd = open(MAP_FOLDER, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0)
        return 0;
    if (flock(folder_fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
        return 0;
    return -1;
}

void tell_map_folder_in_use() {
    char folder[PATH_MAX];
    if (!realpath(MAP_FOLDER, folder))
        strcpy(folder, MAP_FOLDER);
    tell_line("Map folder in use: another map editor has '%s' open", folder);
    allegro_message("Map folder in use!!\nAnother map editor has '%s' open\n", folder);
}
