// The engine's common module: datafile loader, close-button flag, sheet
// coordinates, and whole-file packfile reading and safe writing.
#include "kor.h"

#include <stdio.h>
#include <string>
#include <unistd.h>

volatile int CLOSE_BUTTON_PRESSED = 0;

void close_button_handler() {
    CLOSE_BUTTON_PRESSED = -1;
}

DATAFILE *data_load(const char *filename) {
    log_print("   %s: ", filename);
    DATAFILE *dat = load_datafile(filename);
    if (dat) {
        log_println("OK");
        return dat;
    }
    log_println("ERROR!!!");
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("Missing datafile!!\nError loading '%s'", filename);
    return NULL;
}

void get_gif_coords(int num, int coords[2]) {
    coords[0] = (num % 30) * 17 + 1;
    coords[1] = (num / 30) * 17 + 1;
}

int pack_read_all(const char *filename, std::vector<unsigned char> &out, long max_bytes) {
    out.clear();
    if (access(filename, F_OK) != 0)
        return -1;
    PACKFILE *f = pack_fopen(filename, F_READ_PACKED);
    if (!f)
        return -2;
    if (max_bytes > 0) {
        out.resize(max_bytes);
        long got = pack_fread(out.data(), max_bytes, f);
        out.resize(got > 0 ? got : 0);
    } else {
        unsigned char chunk[16384];
        long got;
        do {
            got = pack_fread(chunk, sizeof chunk, f);
            if (got > 0)
                out.insert(out.end(), chunk, chunk + got);
        } while (got == (long)sizeof chunk);
    }
    pack_fclose(f);
    return 0;
}

int pack_write_safely(const char *filename, const unsigned char *data, long len) {
    std::string tmp = std::string(filename) + ".tmp";
    PACKFILE *f = pack_fopen(tmp.c_str(), F_WRITE_PACKED);
    if (!f)
        return -1;
    bool ok = pack_fwrite(data, len, f) == len && !pack_ferror(f);
    ok = (pack_fclose(f) == 0) && ok;
    if (ok && rename(tmp.c_str(), filename) == 0)
        return 0;
    remove(tmp.c_str());
    return -1;
}
