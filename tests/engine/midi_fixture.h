// MIDI tracks for the checks of songs in datafiles and in MIDI files: tracks a
// sequencer writes, which the player plays safely, and damaged ones it would
// read past (or index its tables past) while playing.
#ifndef MIDI_FIXTURE_H
#define MIDI_FIXTURE_H

#include <vector>

#include "bytes.h"

struct TrackCase {
    const char *what;
    Bytes track;
};

// Every kind of event a MIDI sequencer writes: meta events (name, tempo, time
// signature), sysex in one piece (F0) and in pieces (F7), running status, also
// after a meta event, every channel message, delta times of 1 to 4 bytes, and
// the end of the track.
inline Bytes every_event_track() {
    return {
        0x00, 0xFF, 0x03, 0x05, 'T', 'i', 't', 'l', 'e',
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
        0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,
        0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7,
        0x00, 0xF0, 0x02, 0x43, 0x12,
        0x81, 0x00, 0xF7, 0x02, 0x00, 0xF7,
        0x00, 0xC0, 0x05,
        0x00, 0xB0, 0x07, 0x64,
        0x00, 0x90, 0x3C, 0x64,
        0x60, 0x3E, 0x64,
        0x00, 0xFF, 0x01, 0x01, 'x',
        0x82, 0x80, 0x00, 0x3C, 0x00,
        0x00, 0xA0, 0x3E, 0x20,
        0x00, 0xD0, 0x10,
        0x00, 0xE0, 0x00, 0x40,
        0xFF, 0xFF, 0xFF, 0x7F, 0x80, 0x3E, 0x40,
        0x00, 0xFF, 0x2F, 0x00,
    };
}

// Tracks the check passes.
inline std::vector<TrackCase> sound_tracks() {
    return {
        {"every kind of event", every_event_track()},
        {"only its end", {0x00, 0xFF, 0x2F, 0x00}},
        {"bytes after its end", {0x00, 0xFF, 0x2F, 0x00, 0x99, 0xFA, 0xFF}},
        // The player takes a data byte with no status before it as the next delta time.
        {"running status before any status", {0x00, 0x3C, 0x64, 0x00, 0xFF, 0x2F, 0x00}},
        {"system messages", {0x00, 0xF2, 0x01, 0x02, 0x00, 0xF3, 0x05, 0x00, 0xF8, 0x00, 0xFE, 0x00, 0xFF, 0x2F, 0x00}},
        {"running status of a song position", {0x00, 0xF2, 0x01, 0x02, 0x00, 0x03, 0x04, 0x00, 0xFF, 0x2F, 0x00}},
        {"an end of the track longer than the track", {0x00, 0xFF, 0x2F, 0x05}},
    };
}

// Tracks the check refuses, each with its end-of-track where it has room for one.
inline std::vector<TrackCase> damaged_tracks() {
    return {
        {"a meta event longer than the track", {0x00, 0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 0x61, 0x62, 0x63}},
        {"a meta size not finished", {0x00, 0xFF, 0x01, 0x81}},
        {"a meta event without its type", {0x00, 0xFF}},
        {"a sysex longer than the track", {0x00, 0xF0, 0x7F, 0x01, 0x02, 0x00, 0xFF, 0x2F, 0x00}},
        {"an F7 sysex longer than the track", {0x00, 0xF7, 0x10, 0x01, 0x00, 0xFF, 0x2F, 0x00}},
        {"a delta time not finished", {0x00, 0x90, 0x3C, 0x64, 0x81}},
        {"a delta time of 5 bytes", {0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0x00}},
        {"no end of the track", {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00}},
        {"no event after the last delta time", {0x00, 0x90, 0x3C, 0x64, 0x60}},
        {"a note cut by the end of the track", {0x00, 0x90, 0x3C}},
        {"a drum note above 127", {0x00, 0x99, 0xFA, 0x64, 0x00, 0xFF, 0x2F, 0x00}},
        {"a program above 127", {0x00, 0xC0, 0xC8, 0x00, 0xFF, 0x2F, 0x00}},
        {"a song position cut by the end of the track", {0x00, 0xF2, 0x01}},
        {"the size of its end not finished", {0x00, 0xFF, 0x2F, 0x81}},
    };
}

inline void put_le32(Bytes &b, uint32_t v) {
    for (int i = 0; i < 4; i++)
        b.push_back((uint8_t)(v >> 8 * i));
}

// A MIDI file wrapped as an RMID file: "RIFF", its size, `before` (chunks the
// loader skips), "RMID", then the data chunk "data", its size (the song's when
// `data_size` is 0) and the song.
inline Bytes rmid_bytes(const Bytes &song, const Bytes &before = {}, uint32_t data_size = 0) {
    Bytes body = before;
    put_bytes(body, {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
    put_le32(body, data_size ? data_size : (uint32_t)song.size());
    put_bytes(body, song);
    Bytes file = {'R', 'I', 'F', 'F'};
    put_le32(file, (uint32_t)body.size());
    put_bytes(file, body);
    return file;
}

// A whole song, as its tracks, and whether the check passes it.
struct SongCase {
    const char *what;
    std::vector<Bytes> tracks;
    int expected;
};

inline Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Songs that the library's own scan before playing (which reads from a
// track's first byte, out of step, to its end) would read past a track with,
// or index its tables past their end with, while the player reads each soundly;
// and songs in which no time passes, which the looped player restarts within
// one call for good.
inline std::vector<SongCase> song_cases() {
    const Bytes note = {0x00, 0xC0, 0x05, 0x00, 0x90, 0x40, 0x64, 0x60, 0x80, 0x40, 0x00};
    const Bytes end = {0x00, 0xFF, 0x2F, 0x00};
    Bytes drum_run = {0x99, 0xFF, 0x7F, 0xF0, 0x84, 0x00};  // a long delta time, then a sysex of 512 bytes
    for (int n = 0x80; n <= 0xFF; n++)
        drum_run.insert(drum_run.end(), {0x99, (uint8_t)n, 0x7F, 0x00});
    const Bytes accented_name = {0x00, 0xFF, 0x03, 0x05, 'C', 'a', 'f', 0xC3, 0xA9};
    return {
        {"a drum note of 255 after the end of the track", {joined({note, end, {0x00, 0x99, 0xFF, 0x7F}})}, 0},
        {"a first delta time read as a drum note of 255",
         {joined({{0x99, 0xFF, 0x7F, 0x90, 0x40, 0x40, 0x60, 0x80, 0x40, 0x00}, end})}, 0},
        {"a sysex read as drum notes of 128 to 255", {joined({drum_run, {0x00, 0x90, 0x40, 0x40, 0x60, 0x80, 0x40, 0x00}, end})}, 0},
        {"a meta status after the end of the track", {joined({note, end, {0xFF}})}, 0},
        {"a program change status after the end of the track", {joined({note, end, {0xC0}})}, 0},
        {"a track name in UTF-8", {joined({accented_name, note, end})}, 0},
        {"time in only one of two tracks", {end, joined({note, end})}, 0},
        {"only the end of the track", {end}, -1},
        {"channel pressure and no time", {joined({{0x00, 0xD0, 0x10, 0x00, 0x11}, end})}, -1},
        {"two tracks of no time", {joined({{0x00, 0x90, 0x40, 0x40, 0x00, 0x80, 0x40, 0x00}, end}), end}, -1},
    };
}

#endif
