// The music service: volumes from the configuration, the music datafile, MIDI songs.
#include "sound.h"
#include "kor.h"
#include "midicheck.h"

Sound sound;

// The title song at position 1 of the music datafile is all the game plays, looped.
static const std::vector<int> MUSIC_USED = {ANY_OBJECT, LOOPED_SONG};

int Sound::init() {
    int svolume = get_config_int("sound", "svolume", 255);
    int mvolume = get_config_int("sound", "mvolume", 170);
    log_println("* Loading sound datafiles..");
    if (!(musics = data_load("data/music.dat", MUSIC_USED)))
        return -1;
    log_print("* Starting sound device: ");
    if (install_song_player() < 0) {
        allegro_message("Error initialising sound\n%s\n", allegro_error);
        log_println("ERROR! Unable to initialize sound!!");
        return -1;
    }
    set_volume(svolume, mvolume);
    log_println("OK");
    log_println("- Sound volume: %i", svolume);
    log_println("- Music volume: %i", mvolume);
    return 0;
}

// The song at position `music` of the music datafile; none when the datafile
// has no such position or the object there is no MIDI song.
static MIDI *midi_at(DATAFILE *dat, int music) {
    if (!dat || music < 0)
        return NULL;
    for (int i = 0; dat[i].type != DAT_END; i++) {
        if (i == music)
            return dat[i].type == DAT_MIDI ? (MIDI *)dat[i].dat : NULL;
    }
    return NULL;
}

void Sound::midi_play(int music, int loop) {
    MIDI *song = midi_at(musics, music);
    if (song)
        play_midi(song, loop);
}

void Sound::midi_stop() {
    stop_midi();
}

void Sound::destroy() {
    if (musics)
        unload_datafile(musics);
    if (sounds)
        unload_datafile(sounds);
}
