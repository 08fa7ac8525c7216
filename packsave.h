// Saving a packed file so that a failed save never harms the file it replaces.
//
// Every packed file the programs write goes through here: the content is the
// one pack_fopen(filename, "wp") writes, but it is written into a fresh
// temporary file beside the target, read back and compared, synced to disk, and
// only then renamed over the target.
#ifndef PACKSAVE_H
#define PACKSAVE_H

#include <allegro.h>

#include <string>

// Starts saving the packed file `filename`. Returns the packfile to write the
// unpacked content into (pack_iputl, pack_fwrite, ...), or NULL when the save
// cannot start: the target exists but is no writable file (a file without any
// write bit counts as not writable), or no temporary file can be made in its
// folder. A target that is a symbolic link is saved through to the file it
// finally names, so the link stays. Every packfile it returns is ended with
// pack_save_finish, never with pack_fclose. It first removes what earlier saves
// of the same target left when they died part way (killed, crashed): regular
// files named as its temporary files that no save in progress holds. The
// temporary file of "<folder>/<name>" is "<folder>/.<name>.korsave-XXXXXX" (six
// random letters or digits); no other file is ever removed.
PACKFILE *pack_save_begin(const char *filename);

// The folder a save of `filename` writes into: that of the file its links
// finally name ("." for a name without a folder). False where the links cannot
// be followed (a loop, an unreadable link): a save of it fails then.
bool pack_save_folder(const char *filename, std::string &folder);

// Ends a save and releases `f`. With `keep`: reads the written file back and
// compares it with what was written, gives it the old file's mode (and owner
// where the process may), syncs it, renames it over the target and syncs the
// folder; 0 when all of that went well. A folder that cannot be opened (one its
// user may write but not read) is synced with the whole file system that holds
// it. When a step before the rename fails (and always without `keep`) the
// temporary file is removed, the target stays byte for byte as it was, and the
// result is -1. A folder that cannot be synced after the rename also gives -1:
// the new file is in place then, but may not outlive a crash.
int pack_save_finish(PACKFILE *f, bool keep = true);

// Saves `len` bytes as the packed file `filename`: 0, or -1 as pack_save_finish.
int pack_save_bytes(const char *filename, const void *data, long len);

#endif
