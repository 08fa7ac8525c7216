// The sample songs, written out note by note.
#include "sample_music.h"

#include "midi_song.h"

namespace {

// Q is also the song's ticks per quarter note, so E = 48, H = 192, DQ = 144 and DH = 288 ticks.
const int Q = 96, E = Q / 2, H = Q * 2, DQ = Q + E, DH = H + Q;

// One eighth-note arpeggio pattern over four chord tones, `count` eighths long.
void arpeggio(std::vector<Note> &notes, int a, int b, int c, int count) {
    // With the tones a, b, c, b, a count of 8 plays a b c b a b c b, and a count of 4 plays one
    // cycle.
    const int tones[4] = {a, b, c, b};
    for (int i = 0; i < count; i++)
        notes.push_back({tones[i % 4], E});
}

Voice title_melody() {
    // Each commented bar adds up to 384 ticks (for example, Q + E + E + Q + Q), so the melody
    // lasts 8 bars, or 3072 ticks.
    return {0, 73, 100, {
        {76, Q}, {69, E}, {71, E}, {72, Q}, {76, Q},      // Am
        {77, DQ}, {76, E}, {74, Q}, {72, Q},              // F
        {76, Q}, {79, Q}, {72, H},                        // C
        {74, Q}, {71, E}, {72, E}, {74, H},               // G
        {81, DQ}, {79, E}, {76, Q}, {72, Q},              // Am
        {77, Q}, {81, Q}, {77, Q}, {76, Q},               // F
        {74, Q}, {71, Q}, {68, Q}, {71, Q},               // G, E
        {69, DH}, {REST, Q},                              // Am
    }};
}

Voice title_harp() {
    Voice v{1, 46, 70, {}};
    // The six 8-eighth patterns and the three 4-eighth patterns last 2880 ticks. The closing
    // half-note rest brings the harp to 3072 ticks, the melody's length.
    arpeggio(v.notes, 57, 60, 64, 8);
    arpeggio(v.notes, 53, 57, 60, 8);
    arpeggio(v.notes, 60, 64, 67, 8);
    arpeggio(v.notes, 55, 59, 62, 8);
    arpeggio(v.notes, 57, 60, 64, 8);
    arpeggio(v.notes, 53, 57, 60, 8);
    arpeggio(v.notes, 55, 59, 62, 4);
    arpeggio(v.notes, 52, 56, 59, 4);
    arpeggio(v.notes, 57, 60, 64, 4);
    v.notes.push_back({REST, H});
    return v;
}

Voice title_bass() {
    // Fourteen half notes, one dotted half and a quarter rest also add up to 3072 ticks, so all
    // three voices end together.
    return {2, 32, 90, {
        {45, H}, {52, H}, {41, H}, {48, H}, {48, H}, {43, H}, {43, H}, {50, H},
        {45, H}, {52, H}, {41, H}, {48, H}, {43, H}, {40, H}, {45, DH}, {REST, Q},
    }};
}

} // namespace

MidiSong make_title_song() {
    MidiSong song{Q, {}};
    // Only the first track carries a tempo: 600000 µs a beat is 100 beats a minute. The fanfare's
    // 500000 is 120.
    song.tracks.push_back(midi_track(title_melody(), 600000));
    song.tracks.push_back(midi_track(title_harp(), 0));
    song.tracks.push_back(midi_track(title_bass(), 0));
    return song;
}

MidiSong make_fanfare_song() {
    // The brass lasts 624 ticks and the drum 576.
    Voice brass{0, 56, 110, {{67, E}, {72, E}, {76, E}, {79, DQ}, {76, E}, {79, H}, {REST, Q}}};
    Voice drum{1, 47, 90, {{48, Q}, {48, Q}, {43, Q}, {48, H}, {REST, Q}}};
    MidiSong song{Q, {}};
    song.tracks.push_back(midi_track(brass, 500000));
    song.tracks.push_back(midi_track(drum, 0));
    return song;
}
