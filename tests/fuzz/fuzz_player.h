// The library's real song player for the fuzz targets: started on the X
// display as the programs start it, and a song played with each of its tracks
// moved flush against a page the process may not read, so that the player's
// reading past a track (or the library's own scan before playing) crashes.
#ifndef FUZZ_PLAYER_H
#define FUZZ_PLAYER_H

#include <allegro.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "midicheck.h"

// How far the player is run into a song, in beats: a song's delta times may
// add up to years.
const int MOST_BEATS = 1 << 20;

// The player needs the library's timer, which needs an X display: with none,
// songs are only loaded.
inline bool song_player_ready = false;

// Starts the library on the X display, with its timer and the song player, and
// hands the crash signals back to the sanitizer, which the library took over.
// For LLVMFuzzerInitialize: the library's start is no input's work.
inline void start_song_player() {
    if (!getenv("DISPLAY"))
        return;
    const int CRASHES[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
    struct sigaction before[5];
    for (int i = 0; i < 5; i++)
        sigaction(CRASHES[i], NULL, &before[i]);
    song_player_ready = allegro_init() == 0 && install_timer() == 0 && install_song_player() == 0;
    for (int i = 0; i < 5; i++)
        sigaction(CRASHES[i], &before[i], NULL);
}

// A copy of a track's bytes that ends where a page the process may not read
// begins: any read past the track crashes.
struct GuardedTrack {
    unsigned char *map = nullptr, *data = nullptr;
    size_t map_bytes = 0;
};

inline GuardedTrack guarded_copy(const unsigned char *track, size_t length) {
    size_t page = (size_t)sysconf(_SC_PAGESIZE), pages = (length + page - 1) / page + 1;
    GuardedTrack g;
    g.map_bytes = pages * page;
    void *map = mmap(NULL, g.map_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED || mprotect((char *)map + g.map_bytes - page, page, PROT_NONE) != 0)
        abort();
    g.map = (unsigned char *)map;
    g.data = g.map + g.map_bytes - page - length;
    memcpy(g.data, track, length);
    return g;
}

// Plays the song looped as the programs do, runs the player through it at once
// (midi_seek calls it in this thread) and stops it, its tracks guarded.
inline void play_guarded(MIDI *song) {
    GuardedTrack guards[MIDI_TRACKS];
    unsigned char *loaded[MIDI_TRACKS];
    for (int t = 0; t < MIDI_TRACKS; t++) {
        loaded[t] = song->track[t].data;
        if (loaded[t]) {
            guards[t] = guarded_copy(loaded[t], song->track[t].len);
            song->track[t].data = guards[t].data;
        }
    }
    play_midi(song, -1);
    midi_seek(MOST_BEATS);
    stop_midi();
    for (int t = 0; t < MIDI_TRACKS; t++) {
        if (loaded[t]) {
            song->track[t].data = loaded[t];
            munmap(guards[t].map, guards[t].map_bytes);
        }
    }
}

#endif
