// The PCX check: the 128-byte header as the library's loader reads it (bits a
// plane at 3, the window xmin, ymin, xmax, ymax at 4, planes at 65, bytes a
// plane line at 66, little-endian), against the library's bounds and the file's
// size. The loader decodes bytes a line x planes bytes a row; a run of RLE gives
// at most 63 bytes for 2 bytes of the file.
#include "pcxcheck.h"

#include <limits.h>
#include <stdint.h>
#include <unistd.h>

#include "regularfile.h"

namespace {

const int HEADER_BYTES = 128;
const int MOST_A_RUN = 63;  // bytes one RLE run of 2 file bytes decodes to

// The loader may convert the picture to 32 bits a pixel: 4 bytes a pixel, and
// the library sizes a bitmap's pixels in an int.
const uint64_t MOST_BITMAP_BYTES = INT_MAX;
const int MOST_PIXEL_BYTES = 4;

int get_le16(const unsigned char *p) {
    return p[0] | p[1] << 8;
}

bool header_sound(const unsigned char *h, long file_size) {
    int bits = h[3], planes = h[65], line_bytes = get_le16(h + 66);
    int64_t w = (int64_t)get_le16(h + 8) - get_le16(h + 4) + 1;
    int64_t rows = (int64_t)get_le16(h + 10) - get_le16(h + 6) + 1;
    if (bits != 8 || (planes != 1 && planes != 3) || w < 1 || rows < 1 || line_bytes < w)
        return false;
    if ((uint64_t)w * rows * MOST_PIXEL_BYTES > MOST_BITMAP_BYTES)
        return false;
    uint64_t decoded = (uint64_t)rows * line_bytes * planes;
    return decoded <= (uint64_t)(file_size - HEADER_BYTES) * MOST_A_RUN / 2;
}

}  // namespace

int pcx_sound(const char *filename) {
    long size = 0;
    int fd = open_regular_file(filename, &size);
    if (fd < 0)
        return -1;
    unsigned char header[HEADER_BYTES];
    bool whole = size >= HEADER_BYTES && read(fd, header, HEADER_BYTES) == HEADER_BYTES;
    close(fd);
    return whole && header_sound(header, size) ? 0 : -1;
}

BITMAP *load_checked_pcx(const char *filename) {
    // The loader sets only the colours the file holds: a picture without the
    // 256 colours at its end keeps the rest of this palette, black.
    PALETTE scratch = {};
    return pcx_sound(filename) == 0 ? load_bitmap(filename, scratch) : NULL;
}
