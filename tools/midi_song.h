// MIDI tracks from note lists, and Standard MIDI File output.
#ifndef TOOLS_MIDI_SONG_H
#define TOOLS_MIDI_SONG_H

#include <vector>

#include "datafile_writer.h"

// One note of a voice: a MIDI key (REST for silence) and its length in ticks.
struct Note {
    int key;
    int ticks;
};
const int REST = -1;

// One voice: its channel, General MIDI program, loudness and notes.
struct Voice {
    int channel;
    int program;
    int velocity;
    std::vector<Note> notes;
};

// The raw data of one track playing the voice; `tempo` (microseconds a beat,
// 0 for none) puts a tempo event at its start. Ends with the end-of-track event.
Bytes midi_track(const Voice &voice, int tempo);

// The song as a Standard MIDI File (format 1): the MThd header, then each track as an MTrk chunk.
Bytes midi_file_bytes(const MidiSong &song);

// Writes the song as a Standard MIDI File (format 1). Returns 0 on success, -1 on failure.
int write_midi_file(const char *filename, const MidiSong &song);

#endif
