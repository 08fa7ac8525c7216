// The datafile check's promise: whatever datafile it passes, the library's
// loader loads without a crash or a sanitizer report, and the RLE sprites it
// builds hold whole rows within their data (the library itself is not
// instrumented, so what it wrote is walked here); its songs in which time
// passes (the only ones played, looped) start in the library's real player,
// started as the programs start it, which reads them on to their end (or far
// into them) without reading past a track; and the
// content the check reads is what the library unpacks. The first input byte
// chooses the colour depth of the loading (8 bits a pixel as kor and the
// editors load, 32 as kornet does on its desktop); the rest is the file.
#include <stdint.h>
#include <stdlib.h>

#include <type_traits>
#include <vector>

#include "../engine/datafile_fixture.h"
#include "fuzz_player.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    start_song_player();
    return 0;
}

// Plays every song that kor would play looped: one in which time passes.
static void play_songs(const DATAFILE *dat) {
    for (; dat->type != DAT_END; dat++) {
        if (dat->type == DAT_MIDI && midi_song_timed((const MIDI *)dat->dat))
            play_guarded((MIDI *)dat->dat);
        if (dat->type == DAT_FILE)
            play_songs((const DATAFILE *)dat->dat);
    }
}

// The rows of a loaded RLE sprite in its own units (counts, pixels, end
// markers): each ends within the sprite's data and is no wider than the sprite.
template <typename T>
static bool rle_rows_fit(const RLE_SPRITE *s, uint32_t end_marker) {
    const T *units = (const T *)s->dat;
    size_t n = (size_t)s->size / sizeof(T), i = 0;
    for (int y = 0; y < s->h; y++) {
        long x = 0;
        for (;;) {
            if (i >= n)
                return false;
            T c = units[i++];
            if ((uint32_t)(typename std::make_unsigned<T>::type)c == end_marker)
                break;
            x += c > 0 ? c : -(long)c;
            i += c > 0 ? c : 0;
            if (x > s->w || i > n)
                return false;
        }
    }
    return true;
}

static bool rle_sound(const RLE_SPRITE *s) {
    switch (s->color_depth) {
    case 8: return rle_rows_fit<int8_t>(s, 0);
    case 15: return rle_rows_fit<int16_t>(s, MASK_COLOR_15);
    case 16: return rle_rows_fit<int16_t>(s, MASK_COLOR_16);
    default: return rle_rows_fit<int32_t>(s, MASK_COLOR_32);
    }
}

static bool loaded_sound(const DATAFILE *dat) {
    for (; dat->type != DAT_END; dat++) {
        if (dat->type == DAT_RLE_SPRITE && !rle_sound((const RLE_SPRITE *)dat->dat))
            return false;
        if (dat->type == DAT_FILE && !loaded_sound((const DATAFILE *)dat->dat))
            return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_start("data");
    if (size < 1)
        return 0;
    const char *name = "data/fonts.dat";
    set_color_depth(data[0] & 1 ? 32 : 8);
    fuzz_write(name, data + 1, size - 1);
    std::vector<unsigned char> checked, unpacked;
    if (stream_content(name, checked) &&
        (pack_read_all(name, unpacked, DATAFILE_MAX_BYTES) != 0 || checked != unpacked))
        abort();
    if (datafile_sound(name) != 0)
        return 0;
    // A passed datafile must load: the library frees twice when an object fails.
    DATAFILE *dat = load_datafile(name);
    if (!dat || !loaded_sound(dat))
        abort();
    if (song_player_ready)
        play_songs(dat);
    unload_datafile(dat);
    return 0;
}
