// The engine's music service: volumes, the music datafile, MIDI songs.
#ifndef SOUND_H
#define SOUND_H

#include <allegro.h>

class Sound {
public:
    int init();
    void sample_play(int a, int b, int c, int d);  // declared only; nothing plays samples
    void midi_play(int music, int loop);
    void midi_stop();
    void destroy();

private:
    DATAFILE *musics;
    DATAFILE *sounds;
};

extern Sound sound;

#endif
