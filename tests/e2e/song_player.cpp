// Plays the song check's cases with the library's real player, started as kor
// and kornet start it; run under valgrind by test_song_player.py, which fails on
// any read the library makes outside what it allocated or of memory never set.
//
// Every song of the check's table is written as a MIDI file, as an RMID file
// and as a datafile object; each is checked, and each the check passes is
// loaded, played looped, run at once through to its end by the player itself
// (midi_seek), played a moment longer on the timer, stopped and released.
// Prints one line a song and form, "played" or "refused", and exits 1 when a
// verdict differs from the table's. Runs in the folder it is started in.
#include <allegro.h>
#include <limits.h>
#include <stdio.h>

#include <string>

#include "datacheck.h"
#include "datafile_writer.h"
#include "midi_fixture.h"
#include "midi_song.h"
#include "midicheck.h"
#include "packfile_out.h"

namespace {

const int PLAY_MS = 40;

void play(MIDI *song) {
    play_midi(song, -1);
    midi_seek(INT_MAX);
    rest(PLAY_MS);
    stop_midi();
}

// A MIDI file through kornet's path: checked, then load_midi.
bool play_file(const char *name) {
    if (midi_file_sound(name) != 0)
        return false;
    MIDI *song = load_midi(name);
    if (!song)
        return false;
    play(song);
    destroy_midi(song);
    return true;
}

// A song in a datafile through kor's path for its title song: checked, loaded
// with load_datafile, and played looped only when time passes in it.
bool play_datafile(const char *name) {
    if (datafile_sound(name) != 0)
        return false;
    DATAFILE *dat = load_datafile(name);
    if (!dat)
        return false;
    MIDI *song = (MIDI *)dat[0].dat;
    bool timed = midi_song_timed(song);
    if (timed)
        play(song);
    unload_datafile(dat);
    return timed;
}

bool report(const char *form, const char *what, bool played, int expected) {
    printf("%s, %s: %s\n", form, what, played ? "played" : "refused");
    fflush(stdout);
    return played == (expected == 0);
}

bool songs_as_expected() {
    bool ok = true;
    for (const SongCase &c : song_cases()) {
        MidiSong song = {96, c.tracks};
        write_midi_file("song.mid", song);
        ok &= report("MIDI file", c.what, play_file("song.mid"), c.expected);
        write_whole_file("song.rmi", "w", rmid_bytes(midi_file_bytes(song)));
        ok &= report("RMID file", c.what, play_file("song.rmi"), c.expected);
        write_datafile("song.dat", {{DAT_MIDI, "SONG", dat_midi_data(song)}});
        ok &= report("datafile", c.what, play_datafile("song.dat"), c.expected);
    }
    return ok;
}

}  // namespace

int main() {
    if (allegro_init() != 0 || install_timer() != 0 || install_song_player() != 0) {
        fprintf(stderr, "no library: %s\n", allegro_error);
        return 2;
    }
    return songs_as_expected() ? 0 : 1;
}
END_OF_MAIN()
