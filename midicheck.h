// The check of a MIDI song as the library's player plays it, in a datafile or
// in a MIDI file of its own.
//
// The player trusts every length inside a track: an event or a number that runs
// past the track's end, or a track without its end, makes it read past the
// track in its timer thread, and a note or program number above 127 makes it
// index past its own tables. A song the check refuses is never loaded.
#ifndef MIDICHECK_H
#define MIDICHECK_H

#include <stddef.h>

// The most bytes of a MIDI file the check reads; a file whose tracks reach
// beyond them is refused.
const long MIDI_FILE_MAX_BYTES = 16L << 20;

// True when the player can play the `length` bytes of one track safely: a delta
// time before every event, every number and every event's bytes within the
// track, and an end-of-track event ending it.
bool midi_track_sound(const unsigned char *track, size_t length);

// 0 when load_midi can load the MIDI file and the player play it safely, -1
// when it is missing, unreadable or damaged.
int midi_file_sound(const char *filename);

#endif
