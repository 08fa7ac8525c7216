// One map editor at a time on a map folder. Each editor saves the whole map
// as it ends, so of two editors on the same map files the later save would
// wipe out the other's painting: the second one to start is refused.
#ifndef EDITOR_LOCK_H
#define EDITOR_LOCK_H

// Takes the editor lock of every folder the map files are saved into, for the
// rest of the process: the folder that holds them, and the folders their links
// lead to. Returns 0 when taken (a folder that is missing is left out: the
// editor runs unguarded when all are), or -1 when another editor holds one of
// them; a refused editor holds none. Touches no file: it is taken before an
// editor opens its log.
int lock_map_folder();

// Tells the user that another editor has a map folder open, on stderr and in a
// message box naming the folder it holds, by its real path (the library must
// run).
void tell_map_folder_in_use();

#endif
