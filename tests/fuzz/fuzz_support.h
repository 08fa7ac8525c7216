// Shared set-up of the fuzz targets: the library without a window and a private
// working folder in which each input is written as the file a reader opens.
#ifndef FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_H

#include <allegro.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

inline void fuzz_start(const char *folders) {
    static bool started = false;
    if (started)
        return;
    started = true;
    if (!system_driver)  // a target may have started it on a display already
        install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    // Files live in memory where the machine offers it: each input is written once a run.
    std::string tmpl = access("/dev/shm", W_OK) == 0 ? "/dev/shm/korfuzz.XXXXXX" : "/tmp/korfuzz.XXXXXX";
    if (!mkdtemp(&tmpl[0]) || chdir(tmpl.c_str()) != 0)
        abort();
    std::string cmd = std::string("mkdir -p ") + folders;
    if (system(cmd.c_str()) != 0)
        abort();
}

// The input is the file's bytes as they stand: a packed file, an unpacked one
// ("slh." magic) or anything else.
inline void fuzz_write(const char *name, const uint8_t *data, size_t size) {
    FILE *f = fopen(name, "wb");
    if (!f)
        abort();
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);
}

#endif
