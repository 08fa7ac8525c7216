/* Preloaded into a map editor (LD_PRELOAD) by the end-to-end tests, so that a
 * SIGTERM arrives while the editor starts, at a known moment: as it asks the
 * library for its graphics mode, after its datafiles were loaded and before
 * its map is. */
#define _GNU_SOURCE
#include <allegro.h>
#include <dlfcn.h>
#include <signal.h>

int set_gfx_mode(int card, int w, int h, int v_w, int v_h) {
    int (*library)(int, int, int, int, int) = (int (*)(int, int, int, int, int))dlsym(RTLD_NEXT, "set_gfx_mode");
    if (card != GFX_TEXT)
        raise(SIGTERM);
    return library(card, w, h, v_w, v_h);
}
