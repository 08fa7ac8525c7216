// The MIDI check: walks each track the way the library's player reads it. The
// player takes a status byte (high bit set) or repeats the last status that was
// not a sysex or meta event (running status); the status's data bytes follow
// (two for most channel messages, one for a program change or channel
// pressure, two for a song position, one for a song select, none for the other
// system messages or when there is no status yet, in which case the byte starts
// the next delta time). Sysex events (F0, F7) and meta events (FF, type) carry
// a variable-length size and that many bytes; the end-of-track meta event (2F)
// ends the track. A MIDI file is read as load_midi reads it: an RMID file's RIFF
// chunks up to "RMID", then the data chunk's tag and size; the header's fields
// right after its size (which it skips), then the tracks one after the other,
// each "MTrk", its length and its bytes.
#include "midicheck.h"

#include <stdint.h>
#include <string.h>

#include <vector>

#include "kor.h"

namespace {

// A variable-length number is at most 4 bytes of 7 bits, the most a MIDI file
// holds.
const int VARLEN_MAX_BYTES = 4;

const int SYSEX = 0xF0, SYSEX_PART = 0xF7, META = 0xFF, END_OF_TRACK = 0x2F;
const int SONG_POSITION = 0xF2, SONG_SELECT = 0xF3;

// Reads the variable-length number at `pos`, which must end within the track.
bool get_varlen(const unsigned char *track, size_t length, size_t &pos, uint32_t &v) {
    v = 0;
    for (int i = 0; i < VARLEN_MAX_BYTES && pos < length; i++) {
        unsigned char b = track[pos++];
        v = v << 7 | (b & 0x7f);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

// Data bytes the player takes after a status (0: no status yet).
size_t data_bytes(int status) {
    switch (status >> 4) {
    case 0x0: return 0;
    case 0xC: case 0xD: return 1;
    case 0xF: return status == SONG_POSITION ? 2 : status == SONG_SELECT ? 1 : 0;
    default: return 2;
    }
}

// A status's data bytes from `pos` on. Those of a channel message stay below
// 128: the player indexes its tables of notes and programs with them, and hands
// them on to a MIDI device, which would take a byte of 128 or more for a status.
bool data_sound(const unsigned char *track, size_t length, size_t &pos, int status) {
    size_t n = data_bytes(status);
    if (n > length - pos)
        return false;
    for (size_t i = 0; i < n; i++)
        if (track[pos++] & 0x80 && status < 0xF0)
            return false;
    return true;
}

// A sysex or meta event's size and bytes, from `pos` on.
bool sized_data_sound(const unsigned char *track, size_t length, size_t &pos) {
    uint32_t size;
    if (!get_varlen(track, length, pos, size) || size > length - pos)
        return false;
    pos += size;
    return true;
}

uint32_t get_be32(const unsigned char *p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

int32_t get_le32(const unsigned char *p) {
    return (int32_t)((uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0]);
}

int get_be16(const unsigned char *p) {
    return p[0] << 8 | p[1];
}

// Where load_midi finds "MThd" in an RMID file: it skips the RIFF size, then
// every chunk (tag, little-endian size, bytes) up to the "RMID" tag, then the
// data chunk's tag and size. The end of the file reached on the way is an
// error to the loader; a negative size would seek it backwards. 0 when there
// is no such header.
size_t rmid_header_at(const std::vector<unsigned char> &file) {
    const size_t TAG = 4, SIZE = 4;
    size_t pos = TAG + SIZE;
    for (;;) {
        if (file.size() < pos || file.size() - pos < TAG + SIZE)
            return 0;
        bool rmid = memcmp(&file[pos], "RMID", TAG) == 0;
        pos += TAG;
        if (rmid)
            return pos + TAG + SIZE;
        int32_t skip = get_le32(&file[pos]);
        if (skip < 0)
            return 0;
        pos += SIZE + (size_t)skip;
    }
}

// Where the MIDI header starts: at the top, or inside an RMID file.
size_t header_at(const std::vector<unsigned char> &file) {
    return file.size() >= 4 && memcmp(file.data(), "RIFF", 4) == 0 ? rmid_header_at(file) : 0;
}

}  // namespace

int install_song_player() {
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, "") < 0)
        return -1;
    load_midi_patches();
    return 0;
}

bool midi_track_sound(const unsigned char *track, size_t length, bool &timed) {
    size_t pos = 0;
    uint32_t delta;
    int running = 0;  // no status yet
    for (;;) {
        if (!get_varlen(track, length, pos, delta) || pos >= length)
            return false;
        timed = timed || delta != 0;
        int status = track[pos];
        if (status & 0x80) {
            pos++;
            if (status != SYSEX && status != SYSEX_PART && status != META)
                running = status;
        } else {
            status = running;
        }
        if (status == META) {
            if (pos >= length)
                return false;
            int type = track[pos++];
            if (type == END_OF_TRACK)  // the player reads its size, not its bytes
                return get_varlen(track, length, pos, delta);
            if (!sized_data_sound(track, length, pos))
                return false;
        } else if (status == SYSEX || status == SYSEX_PART) {
            if (!sized_data_sound(track, length, pos))
                return false;
        } else if (!data_sound(track, length, pos, status)) {
            return false;
        }
    }
}

bool midi_song_timed(const MIDI *song) {
    bool timed = false;
    for (int t = 0; t < MIDI_TRACKS && !timed; t++)
        if (song->track[t].data && song->track[t].len > 0)
            midi_track_sound(song->track[t].data, song->track[t].len, timed);
    return timed;
}

int midi_file_sound(const char *filename) {
    std::vector<unsigned char> file;
    if (pack_read_all(filename, file, MIDI_FILE_MAX_BYTES, F_READ) != 0)
        return -1;
    // "MThd", its size, the format (0 or 1), the track count and the beat divisions.
    const size_t HEADER = 14, TRACK_HEAD = 8;
    size_t pos = header_at(file);
    if (file.size() < pos || file.size() - pos < HEADER || memcmp(&file[pos], "MThd", 4) != 0)
        return -1;
    const unsigned char *h = &file[pos];
    int format = get_be16(h + 8), tracks = get_be16(h + 10), divisions = get_be16(h + 12);
    if (format > 1 || tracks < 1 || tracks > MIDI_TRACKS || divisions == 0)
        return -1;
    pos += HEADER;
    bool timed = false;
    for (int t = 0; t < tracks; t++) {
        if (file.size() - pos < TRACK_HEAD || memcmp(&file[pos], "MTrk", 4) != 0)
            return -1;
        uint32_t length = get_be32(&file[pos + 4]);
        pos += TRACK_HEAD;
        if (length > file.size() - pos || !midi_track_sound(&file[pos], length, timed))
            return -1;
        pos += length;
    }
    return timed ? 0 : -1;
}
