// Korvath engine: the log and the common module (library start, configuration
// file, datafile loader, close flag, sheet coordinates, whole-packfile reading).
#ifndef KOR_H
#define KOR_H

#include <allegro.h>
#include <stdint.h>
#include <vector>

#include "refusal.h"

// ---- log ----
int open_log(const char *filename);
int log_print(const char *format, ...);
int log_println(const char *format, ...);
int close_log();

// ---- common ----
// -1 once the window's close button was pressed; set on the library's window thread.
extern volatile int CLOSE_BUTTON_PRESSED;
void close_button_handler();

// kor's "Kor.ini" and kornet's "kor.ini" are one file where file names ignore case; here
// each program takes its own spelling (`own`) and, where that file does not exist, the
// other one's, so that one file serves both.
void use_config_file(const char *own, const char *other);

// Starts the library (install_allegro with SYSTEM_AUTODETECT, errno and atexit).
// It cannot start where no X display answers: then says so on stderr, under the
// program's name, and returns -1; 0 once started. The name is kept for the
// program's later lines on stderr (tell_line).
int start_library(const char *program);

// What a program uses of a datafile: the object type it expects at each
// position from 0 on, ANY_OBJECT at a position it does not use, LOOPED_SONG
// where it plays a MIDI song looped.
const int ANY_OBJECT = 0;
const int LOOPED_SONG = -1;

// True when `dat` holds an object of the expected type at every position of `types`.
bool datafile_holds(const DATAFILE *dat, const std::vector<int> &types);

// Loads a datafile, checks it holds what the program uses (`types`), logs the
// outcome and tells the user of a file that is missing, cannot be read, is
// damaged (datacheck.h, or a song it plays looped in which no time passes) or
// does not hold it, naming the cause.
DATAFILE *data_load(const char *filename, const std::vector<int> &types);

// Writes the log line `log_format` and shows the message box `box_format`, in
// text mode so that it is seen; each names `filename` (its one "%s").
void tell_about_file(const char *log_format, const char *box_format, const char *filename);

// Tells the log and the user (a message box, in text mode) that a file the
// program needs cannot be taken, and why (refusal.h), so the program must not
// start on it. Returns -1.
int refuse_file(const char *filename, const FileCause &why, FileKind kind);

// Writes one line, `format` with its one "%s" taken by `arg`, to the log after
// "*** " and to stderr after the program's name (a program without a log, or
// without a display, still tells it).
void tell_line(const char *format, const char *arg = "");

// Tells the log and stderr that a map file could not be saved (the edits are
// not kept, the old file stays as it was), and notes it for show_unsaved. No
// message box is shown here: a save touches no X, so that it can also run
// after the display was lost.
void report_unsaved(const char *filename);

// Names in a message box (in text mode) each file noted by report_unsaved
// since the last call, in the order they were saved.
void show_unsaved();

// True when no file was noted by report_unsaved since the last show_unsaved.
bool all_saved();

// Pixel position of picture `num` on a sheet of 16 x 16 cells, 30 a row, 17-pixel pitch.
void get_gif_coords(int num, int coords[2]);

// Reads the unpacked content of a packed file ("rp"), or with `mode` F_READ the
// file's bytes as they stand: all of it, or at most `max_bytes` when that is
// above 0. Returns 0 on success, -1 when the file or a folder on its path is
// missing, -2 when it exists but cannot be opened or read, or is no regular
// file (a FIFO, a folder, a device), or with "rp" is no packed file (damaged).
// A file of 0 bytes holds nothing: 0, and `out` empty. With `why`, the cause of
// a failure is put there.
int pack_read_all(const char *filename, std::vector<unsigned char> &out, long max_bytes = 0,
                  const char *mode = F_READ_PACKED, FileCause *why = nullptr);

// Little-endian 32-bit value at `p`.
inline int32_t get_le32(const unsigned char *p) {
    return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
}
inline void put_le32(unsigned char *p, int32_t v) {
    uint32_t u = (uint32_t)v;
    p[0] = (unsigned char)u; p[1] = (unsigned char)(u >> 8);
    p[2] = (unsigned char)(u >> 16); p[3] = (unsigned char)(u >> 24);
}
inline void append_le32(std::vector<unsigned char> &out, int32_t v) {
    unsigned char word[4];
    put_le32(word, v);
    out.insert(out.end(), word, word + 4);
}

#endif
