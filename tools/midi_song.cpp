// MIDI encoding: delta times as variable-length numbers, note on/off events,
// tempo and end-of-track meta events, and the MThd/MTrk chunks of a MIDI file.
#include "midi_song.h"

#include "packfile_out.h"

namespace {

// Splits the value into 7-bit groups from the low end, then writes them most significant first,
// with the high bit set on all but the last. Example: 200 = 1 × 128 + 72, so the bytes are 0x81
// 0x48. At most five groups are produced.
void put_varlen(Bytes &b, int value) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = (uint8_t)(value & 0x7f);
        value >>= 7;
    } while (value > 0 && n < 5);
    while (n > 1)
        put_u8(b, groups[--n] | 0x80);
    put_u8(b, groups[0]);
}

// The tempo meta event (FF 51 03) comes at delta 0, followed by the microseconds per beat in three
// big-endian bytes. For example, 600000 is written as 09 27 C0.
void put_tempo(Bytes &b, int tempo) {
    put_varlen(b, 0);
    put_u8(b, 0xff);
    put_u8(b, 0x51);
    put_u8(b, 3);
    put_u8(b, (tempo >> 16) & 0xff);
    put_u8(b, (tempo >> 8) & 0xff);
    put_u8(b, tempo & 0xff);
}

} // namespace

Bytes midi_track(const Voice &voice, int tempo) {
    Bytes b;
    if (tempo > 0)
        put_tempo(b, tempo);
    // The program change comes at time 0, before the first note.
    put_varlen(b, 0);
    put_u8(b, 0xc0 | voice.channel);
    put_u8(b, voice.program);
    int wait = 0;
    for (const Note &n : voice.notes) {
        // Rests write no events. Their ticks are added to the delta before the next note-on, and
        // wait is reset after each note.
        if (n.key == REST) {
            wait += n.ticks;
            continue;
        }
        put_varlen(b, wait);
        put_u8(b, 0x90 | voice.channel);
        put_u8(b, n.key);
        put_u8(b, voice.velocity);
        // The note-off comes n.ticks after its note-on, with velocity 0.
        put_varlen(b, n.ticks);
        put_u8(b, 0x80 | voice.channel);
        put_u8(b, n.key);
        put_u8(b, 0);
        wait = 0;
    }
    // A trailing rest becomes the delta of the end-of-track event, so the track's length includes
    // it.
    put_varlen(b, wait);
    put_u8(b, 0xff);
    put_u8(b, 0x2f);
    put_u8(b, 0);
    return b;
}

Bytes midi_file_bytes(const MidiSong &song) {
    // MThd has a length of 6, format 1, the track count, and the ticks per quarter note. Each
    // track is then wrapped in an MTrk chunk carrying its byte length.
    Bytes b = {'M', 'T', 'h', 'd'};
    put_be32(b, 6);
    put_be16(b, 1);
    put_be16(b, (int)song.tracks.size());
    put_be16(b, song.divisions);
    for (const Bytes &track : song.tracks) {
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        put_be32(b, (int32_t)track.size());
        put_bytes(b, track);
    }
    return b;
}

int write_midi_file(const char *filename, const MidiSong &song) {
    return write_whole_file(filename, F_WRITE, midi_file_bytes(song));
}
