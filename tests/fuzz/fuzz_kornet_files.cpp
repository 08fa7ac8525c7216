// The promise of kornet's checks of its own files: whatever title song
// (a MIDI file, plain or as an RMID file) the song check passes, load_midi
// loads and the library's real player plays without reading past a track; and
// whatever picture the PCX check passes, kornet's loader loads at its desktop's
// 32 bits a pixel without a crash or a sanitizer report. The first input byte
// chooses the file (even: "data/midi/menu.mid", odd: "data/images/menu.pcx");
// the rest is the file.
#include <stdint.h>
#include <stdlib.h>

#include "fuzz_player.h"
#include "fuzz_support.h"
#include "pcxcheck.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    start_song_player();
    return 0;
}

static void try_song(const char *name) {
    if (midi_file_sound(name) != 0)
        return;
    MIDI *song = load_midi(name);
    if (!song)
        abort();  // a passed song must load
    if (song_player_ready)
        play_guarded(song);
    destroy_midi(song);
}

static void try_picture(const char *name) {
    set_color_depth(32);
    BITMAP *picture = load_checked_pcx(name);
    if (picture)
        destroy_bitmap(picture);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start("data/midi data/images");
    if (size < 1)
        return 0;
    const char *name = data[0] & 1 ? "data/images/menu.pcx" : "data/midi/menu.mid";
    fuzz_write(name, data + 1, size - 1);
    if (data[0] & 1)
        try_picture(name);
    else
        try_song(name);
    return 0;
}
