// One map editor at a time on a map folder. Each editor saves the whole map
// as it ends, so of two editors on the same map files the later save would
// wipe out the other's painting: the second one to start is refused.
#ifndef EDITOR_LOCK_H
#define EDITOR_LOCK_H

// Takes the editor lock of the folder that holds the map files for the rest of
// the process. Returns 0 when taken (or when the folder cannot be locked at all,
// as when it is missing: the editor then runs unguarded), or -1 when another
// editor holds it. Touches no file: it is taken before an editor opens its log.
int lock_map_folder();

// Tells the user that another editor has the map folder open, on stderr and in
// a message box naming the folder (the library must run).
void tell_map_folder_in_use();

#endif
