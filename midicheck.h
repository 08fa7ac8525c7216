// The check of a MIDI song as the library's player plays it, in a datafile or
// in a MIDI file of its own, and the start of the player itself.
//
// The player trusts every length inside a track: an event or a number that runs
// past the track's end, or a track without its end, makes it read past the
// track in its timer thread, and a note or program number above 127 makes it
// index past its own tables. A looped song in which no time passes makes it
// start the song again and again within one call, for good: such a song is
// refused only where it is played looped. A song the check refuses is never
// loaded.
#ifndef MIDICHECK_H
#define MIDICHECK_H

#include <allegro.h>
#include <stddef.h>

// The most bytes of a MIDI file the check reads; a file whose tracks reach
// beyond them is refused.
const long MIDI_FILE_MAX_BYTES = 16L << 20;

// Starts the sound drivers as both programs do (the drivers the library finds)
// and has the MIDI driver load all its patches at once. Without that, play_midi
// first scans the song for the patches it uses, reading it out of step from
// its first byte to the end of every track: it takes bytes of ordinary songs as
// table indexes and reads past a track's end, where the player itself reads
// soundly. Returns install_sound's result.
int install_song_player();

// True when the player can play the `length` bytes of one track safely: a delta
// time before every event, every number and every event's bytes within the
// track, and an end-of-track event ending it. Sets `timed` when a delta time
// before that end is not 0.
bool midi_track_sound(const unsigned char *track, size_t length, bool &timed);

// True when time passes in the loaded song `song` (checked by the datafile
// check before it was loaded): a delta time that is not 0 before the end of one
// of its tracks.
bool midi_song_timed(const MIDI *song);

// 0 when load_midi can load the MIDI file (plain, or wrapped in RIFF as an RMID
// file) and the player play it safely, -1 when it is missing, unreadable or
// damaged, or no time passes in it.
int midi_file_sound(const char *filename);

#endif
