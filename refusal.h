// What the programs say of a file they refuse: one message box text and one
// log line for each cause, for every kind of file they read.
#ifndef REFUSAL_H
#define REFUSAL_H

#include <string>

#include "regularfile.h"

enum FileKind { KIND_MAP_FILE, KIND_DATAFILE, KIND_DATABASE };

// The message box: the cause on its first line, the file's name on the second.
std::string refusal_box(const char *filename, const FileCause &why, FileKind kind);

// The log line: "*** ", the cause and the file's name.
std::string refusal_log(const char *filename, const FileCause &why, FileKind kind);

#endif
