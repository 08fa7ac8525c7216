// The game folder's editor lock.
//
// The lock is flock on a descriptor of the game folder itself, the working
// directory the editor runs in: it is always there, unlike the map folder
// "data/map", which an editor may start without (and then make no map files
// in), and it is the folder a user knows having started the editor on. The
// lock belongs to the open descriptor, so it dies with its holder, after a
// crash or kill -9 too, and no file is made for it. The descriptor is
// close-on-exec: no child (the message boxes' xmessage) keeps the lock on.
#include "editor_lock.h"
#include "kor.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int folder_fd = -1;  // held open to the end of the process

void tell_folder_in_use() {
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder))
        folder[0] = '\0';
    tell_about_file("*** Game folder in use '%s'",
                    "Game folder in use!!\nAnother map editor has '%s' open\n", folder);
}

}  // namespace

int lock_game_folder() {
    folder_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0)
        return 0;
    if (flock(folder_fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK)
        return 0;
    tell_folder_in_use();
    return -1;
}
