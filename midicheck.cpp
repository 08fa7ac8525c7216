// The MIDI check: walks each track the way the library's player reads it. The
// player takes a status byte (high bit set) or repeats the last channel status
// (running status, which meta and sysex events leave as it was); a channel
// message carries two data bytes (one for a program change or channel
// pressure); sysex events (F0, F7) and meta events (FF, type) carry a
// variable-length size and that many bytes; the end-of-track meta event (2F)
// ends the track. A MIDI file is read as load_midi reads it: the header's
// fields right after its size (which it skips), then the tracks one after the
// other, each "MTrk", its length and its bytes.
#include "midicheck.h"

#include <stdint.h>
#include <string.h>

#include <vector>

#include "kor.h"

namespace {

// A variable-length number is at most 4 bytes of 7 bits.
const int VARLEN_MAX_BYTES = 4;

const int META = 0xFF, END_OF_TRACK = 0x2F;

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

// Data bytes of a channel message by its status.
size_t channel_data_bytes(int status) {
    int kind = status >> 4;
    return kind == 0xC || kind == 0xD ? 1 : 2;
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

int get_be16(const unsigned char *p) {
    return p[0] << 8 | p[1];
}

}  // namespace

bool midi_track_sound(const unsigned char *track, size_t length) {
    size_t pos = 0;
    uint32_t delta;
    int running = 0;  // no channel status yet
    for (;;) {
        if (!get_varlen(track, length, pos, delta) || pos >= length)
            return false;
        int status = track[pos];
        if (status & 0x80)
            pos++;
        else
            status = running;
        if (status == 0)
            return false;
        if (status < 0xF0) {
            running = status;
            size_t n = channel_data_bytes(status);
            if (n > length - pos)
                return false;
            for (size_t i = 0; i < n; i++)
                if (track[pos++] & 0x80)
                    return false;
        } else if (status == META) {
            if (pos >= length)
                return false;
            int type = track[pos++];
            if (!sized_data_sound(track, length, pos))
                return false;
            if (type == END_OF_TRACK)
                return true;
        } else if (status == 0xF0 || status == 0xF7) {
            if (!sized_data_sound(track, length, pos))
                return false;
        } else {  // system messages have no place in a song
            return false;
        }
    }
}

int midi_file_sound(const char *filename) {
    std::vector<unsigned char> file;
    if (pack_read_all(filename, file, MIDI_FILE_MAX_BYTES, F_READ) != 0)
        return -1;
    // "MThd", its size, the format (0 or 1), the track count and the beat divisions.
    const size_t HEADER = 14, TRACK_HEAD = 8;
    if (file.size() < HEADER || memcmp(file.data(), "MThd", 4) != 0)
        return -1;
    int format = get_be16(&file[8]), tracks = get_be16(&file[10]), divisions = get_be16(&file[12]);
    if (format > 1 || tracks < 1 || tracks > MIDI_TRACKS || divisions == 0)
        return -1;
    size_t pos = HEADER;
    for (int t = 0; t < tracks; t++) {
        if (file.size() - pos < TRACK_HEAD || memcmp(&file[pos], "MTrk", 4) != 0)
            return -1;
        uint32_t length = get_be32(&file[pos + 4]);
        pos += TRACK_HEAD;
        if (length > file.size() - pos || !midi_track_sound(&file[pos], length))
            return -1;
        pos += length;
    }
    return 0;
}
