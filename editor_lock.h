// One map editor at a time on a game folder. Each editor saves the whole map
// as it ends, so of two editors on one folder the later save would wipe out
// the other's painting: the second one to start is refused.
#ifndef EDITOR_LOCK_H
#define EDITOR_LOCK_H

// Takes the game folder's editor lock for the rest of the process. Returns 0
// when taken (or when the folder cannot be locked at all: the editor then runs
// unguarded), or -1 when another editor holds it; the user has then been told,
// in a message box naming the folder. Called once the library runs (for the
// box) and before the map files are read.
int lock_game_folder();

#endif
