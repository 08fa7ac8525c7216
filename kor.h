// Korvath engine: the log and the common module (datafile loader, close flag,
// sheet coordinates, whole-packfile reading).
#ifndef KOR_H
#define KOR_H

#include <allegro.h>
#include <stdint.h>
#include <vector>

// ---- log ----
int open_log(const char *filename);
int log_print(const char *format, ...);
int log_println(const char *format, ...);
int close_log();

// ---- common ----
// -1 once the window's close button was pressed; set on the library's window thread.
extern volatile int CLOSE_BUTTON_PRESSED;
void close_button_handler();

// Loads a datafile, logs the outcome and tells the user of a missing file.
DATAFILE *data_load(const char *filename);

// Pixel position of picture `num` on a sheet of 16 x 16 cells, 30 a row, 17-pixel pitch.
void get_gif_coords(int num, int coords[2]);

// Reads the unpacked content of a packed file ("rp"): all of it, or at most
// `max_bytes` when that is above 0. Returns 0 on success, -1 when the file is
// missing, -2 when it exists but is no packed file.
int pack_read_all(const char *filename, std::vector<unsigned char> &out, long max_bytes = 0);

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

// Writes `len` bytes as a packed file: first under a temporary name in the same
// folder, then renamed over `filename`, so a failed save leaves the old file whole.
// Returns 0 on success, -1 on failure (nothing of the old file is touched).
int pack_write_safely(const char *filename, const unsigned char *data, long len);

#endif
