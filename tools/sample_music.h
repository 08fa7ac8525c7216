// The songs of the sample data.
#ifndef TOOLS_SAMPLE_MUSIC_H
#define TOOLS_SAMPLE_MUSIC_H

#include "datafile_writer.h"

// The title tune: eight bars in A minor for flute, harp and bass; loops cleanly.
MidiSong make_title_song();
// A short brass fanfare.
MidiSong make_fanfare_song();

#endif
