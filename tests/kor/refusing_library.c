/* Preloaded into kor (LD_PRELOAD) by the end-to-end tests, so that a start-up
 * call of the library fails as it cannot on a test machine. Built twice:
 * REFUSE_GFX_MODE refuses every graphics mode but text, naming the asked mode
 * in the library's error text; REFUSE_SOUND refuses the sound device. */
#define _GNU_SOURCE
#include <allegro.h>
#include <dlfcn.h>
#include <stdio.h>

/* The library's error text is looked up only when a call fails, so that this
 * file also loads into the programs kor starts (the message box), which have
 * no such symbol. */
static void set_error(const char *text) {
    char *error = (char *)dlsym(RTLD_DEFAULT, "allegro_error");
    if (error)
        snprintf(error, ALLEGRO_ERROR_SIZE, "%s", text);
}

#ifdef REFUSE_GFX_MODE
int set_gfx_mode(int card, int w, int h, int v_w, int v_h) {
    if (card == GFX_TEXT) {
        int (*library)(int, int, int, int, int) =
            (int (*)(int, int, int, int, int))dlsym(RTLD_NEXT, "set_gfx_mode");
        return library(card, w, h, v_w, v_h);
    }
    char text[80];
    snprintf(text, sizeof text, "refused driver %d at %dx%d", card, w, h);
    set_error(text);
    return -1;
}
#endif

#ifdef REFUSE_SOUND
int install_sound(int digi, int midi, const char *cfg_path) {
    set_error("refused sound device");
    return -1;
}
#endif
