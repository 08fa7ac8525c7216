// How a map editor ends: ESC, however briefly it was pressed; SIGTERM, SIGHUP,
// SIGINT and SIGQUIT end it as ESC does, and when the X display is lost the
// map files are still saved.
//
// A signal handler only notes the signal; the editor loop polls it. The X
// connection's IO error handler runs on whichever thread met the lost
// connection, holding the library's X locks, so it must never return (Xlib
// would end the process) and no other thread may wait for X from then on: it
// saves the map files itself, without touching X, and ends the program. The
// main thread's own save, as the editor ends, touches no X either, so that
// the handler can wait for it and then end the program.
#ifndef EDITOR_END_H
#define EDITOR_END_H

#include <mutex>

// Starts the library as start_library does (kor.h), with the end signals
// caught from before it starts: one that arrives meanwhile is noted, not
// lost, and never ends the program at once. Also makes a lost X connection
// save the editing session (see begin_editing) and end the program with
// status 1, and a write to it fail instead of killing the program (SIGPIPE).
int start_editor_library(const char *program);

// True once SIGTERM, SIGHUP, SIGINT or SIGQUIT has arrived.
bool end_requested();

// install_keyboard, and from then on each ESC press is noted as it arrives:
// one pressed and released while the editor was busy (loading the map, a slow
// pass) still ends it.
void install_editor_keyboard();

// True once ESC was pressed since install_editor_keyboard, or while it is held.
bool escape_pressed();

// The editing session begins: from here on a lost display saves the map
// files with `save`, which must make no X call. Before it, a lost display
// ends the program without saving anything.
void begin_editing(void (*save)());

// The session ends (ESC, the close button or an end signal): saves the map
// files, then names in a message box each file that could not be saved.
void end_editing();

// Held by the main thread while it changes a cell of the map, and taken for
// good by a save made when the display is lost, which may run on another
// thread: that save sees no cell half-way through a change.
extern std::mutex map_edits;

#endif
