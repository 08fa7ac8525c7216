// Writes the fuzz targets' seed corpora from the sample game folders: each file
// as it stands (packed) and unpacked behind the "slh." magic, after the byte
// that chooses the target's reader; a datafile of every object kind; and the
// generated packet and chat key steps.
#include <allegro.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "../engine/datafile_fixture.h"
#include "../engine/midi_fixture.h"
#include "midi_song.h"

static std::vector<unsigned char> read_raw(const std::string &path) {
    std::vector<unsigned char> out;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    int c;
    while ((c = fgetc(f)) != EOF)
        out.push_back((unsigned char)c);
    fclose(f);
    return out;
}

static std::vector<unsigned char> read_unpacked(const std::string &path) {
    std::vector<unsigned char> out = {'s', 'l', 'h', '.'};
    PACKFILE *f = pack_fopen(path.c_str(), F_READ_PACKED);
    if (!f)
        return {};
    int c;
    while ((c = pack_getc(f)) != EOF)
        out.push_back((unsigned char)c);
    pack_fclose(f);
    return out;
}

static void write_seed(const std::string &dir, const std::string &name, unsigned char which,
                       const std::vector<unsigned char> &body) {
    if (body.empty())
        return;
    std::string path = dir + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    fputc(which, f);
    fwrite(body.data(), 1, body.size(), f);
    fclose(f);
}

// Seeds of one packed file: as it stands and unpacked.
static void packed_seeds(const std::string &dir, const std::string &name, unsigned char which,
                         const std::string &path) {
    write_seed(dir, name + ".packed", which, read_raw(path));
    write_seed(dir, name + ".unpacked", which, read_unpacked(path));
}

// The first `limit` bytes of `body`, cut after the last whole line within them.
static std::vector<unsigned char> whole_lines(std::vector<unsigned char> body, size_t limit) {
    if (body.size() <= limit)
        return body;
    body.resize(limit);
    while (!body.empty() && body.back() != '\n')
        body.pop_back();
    return body;
}

static std::vector<unsigned char> first_bytes(std::vector<unsigned char> body, size_t limit) {
    if (body.size() > limit)
        body.resize(limit);
    return body;
}

// The early editor's files: objects whole, the map's first bytes (packed, and as cells).
static void early_seeds(const std::string &early, const std::string &dir) {
    packed_seeds(dir, "objects", 1, early + "/data/map/map1.obj");
    write_seed(dir, "map.packed-start", 0, first_bytes(read_raw(early + "/data/map/map1.map"), 4096));
    std::vector<unsigned char> cells = read_unpacked(early + "/data/map/map1.map");
    if (cells.size() > 4)
        write_seed(dir, "map.cells-start", 2, first_bytes({cells.begin() + 4, cells.end()}, 4096));
}

// The sample datafiles at 8 bits a pixel (byte 0) and the fonts also at 32 (byte
// 1); the images are left out for their size. A datafile of every object kind
// (colour fonts and RLE sprites of every depth among them) at both, stored as
// it stands and with every object compressed on its own, also nested; songs of
// every kind of MIDI event and the song check's cases.
static void datafile_seeds(const std::string &game, const std::string &dir) {
    packed_seeds(dir, "fonts", 0, game + "/data/fonts.dat");
    packed_seeds(dir, "fonts-32", 1, game + "/data/fonts.dat");
    packed_seeds(dir, "music", 0, game + "/data/music.dat");
    write_seed(dir, "tiles.packed", 0, read_raw(game + "/data/tiles.dat"));
    std::vector<DatObject> kinds = every_kind();
    auto kind = [&](const char *name) {
        for (const DatObject &o : kinds)
            if (!strcmp(o.name, name))
                return o;
        abort();
    };
    Bytes plain = {'s', 'l', 'h', '.'}, all_packed = plain, few_packed = plain;
    put_bytes(plain, datafile_bytes(kinds));
    put_bytes(all_packed, packed_datafile_bytes(every_packable_kind()));
    DatObject nested = {DAT_FILE, "NESTED", packed_file_data({kind("RLE_RGBA"), kind("FONT_COLOUR")})};
    put_bytes(few_packed,
              packed_datafile_bytes({kind("PALETTE"), kind("RLE_16"), kind("FONT_COLOUR_24_32"), nested}));
    write_seed(dir, "every-kind", 0, plain);
    write_seed(dir, "every-kind-32", 1, plain);
    write_seed(dir, "every-kind-packed", 0, all_packed);
    write_seed(dir, "few-packed", 0, few_packed);
    write_seed(dir, "few-packed-32", 1, few_packed);
    // Songs of every kind of event and the song check's cases, stored as they
    // stand and compressed on their own.
    std::vector<DatObject> songs = {
        {DAT_MIDI, "EVENTS", dat_midi_data({96, {every_event_track(), {}, every_event_track()}})},
        {DAT_MIDI, "SONG", one_note_song()},
    };
    for (const SongCase &c : song_cases())
        songs.push_back({DAT_MIDI, "CASE", dat_midi_data({96, c.tracks})});
    Bytes songs_plain = {'s', 'l', 'h', '.'}, songs_packed = songs_plain;
    put_bytes(songs_plain, datafile_bytes(songs));
    put_bytes(songs_packed, packed_datafile_bytes(songs));
    write_seed(dir, "songs", 0, songs_plain);
    write_seed(dir, "songs-packed", 0, songs_packed);
}

// kornet's title song (0) and picture (1): the sample files, and the song
// check's cases as MIDI files, plain and as RMID files.
static void kornet_file_seeds(const std::string &game, const std::string &dir) {
    write_seed(dir, "menu.mid", 0, read_raw(game + "/data/midi/menu.mid"));
    write_seed(dir, "menu.rmi", 0, rmid_bytes(read_raw(game + "/data/midi/menu.mid")));
    write_seed(dir, "menu.pcx", 1, read_raw(game + "/data/images/menu.pcx"));
    write_seed(dir, "gui.pcx", 1, read_raw(game + "/data/images/gui.pcx"));
    int n = 0;
    for (const SongCase &c : song_cases()) {
        Bytes song = midi_file_bytes({96, c.tracks});
        write_seed(dir, "case-" + std::to_string(n) + ".mid", 0, song);
        write_seed(dir, "case-" + std::to_string(n++) + ".rmi", 0, rmid_bytes(song));
    }
}

// The packer's tables: the tile layout (0) and the object layout (1).
static void table_seeds(const std::string &game, const std::string &dir) {
    write_seed(dir, "tiles", 0, whole_lines(read_raw(game + "/tiles.txt"), 4000));
    write_seed(dir, "fringe", 0, whole_lines(read_raw(game + "/fringe.txt"), 4000));
    write_seed(dir, "objects", 1, whole_lines(read_raw(game + "/objects.txt"), 4000));
}

// One framed message as the server sends it.
static std::string frame(int type, const std::string &text) {
    std::string out;
    out += (char)((text.size() >> 8) & 0xff);
    out += (char)(text.size() & 0xff);
    out += (char)((type >> 8) & 0xff);
    out += (char)(type & 0xff);
    return out + text;
}

// The packet target's steps: `stream` written in chunks of `chunk` bytes, with
// `ticks` extra ticks after each chunk.
static std::vector<unsigned char> chunked(const std::string &stream, size_t chunk, int ticks) {
    std::vector<unsigned char> out;
    for (size_t pos = 0; pos < stream.size(); pos += chunk) {
        size_t n = stream.size() - pos < chunk ? stream.size() - pos : chunk;
        out.push_back((unsigned char)n);
        out.insert(out.end(), stream.begin() + pos, stream.begin() + pos + n);
        if (ticks > 0)
            out.push_back((unsigned char)(0xEF + ticks));
    }
    return out;
}

static void packet_seeds(const std::string &dir) {
    std::string two = frame(6, "hello") + frame(2, "welcome to the world");
    struct Seed {
        const char *name;
        std::string stream;
        size_t chunk;
        int ticks;
    } seeds[] = {
        {"say", frame(6, "hello"), 200, 0},
        {"two-in-one-read", two, 200, 0},
        {"split", two, 3, 1},
        {"zero-length", frame(2, ""), 200, 0},
        {"longest", frame(4, std::string(496, 'x')), 200, 2},
        {"too-long", frame(4, std::string(497, 'x')) + frame(6, "after"), 239, 1},
        {"zero-in-text", frame(6, std::string("a\0b", 3)) + frame(6, "ok"), 200, 0},
        {"header-start", std::string("\0", 1), 200, 0},
        {"high-bytes", frame(4, "\xbb" "01caf\xc3\xa9 \xff\xfe") + frame(9, "other type"), 200, 0},
        {"many", frame(2, "1") + frame(2, "2") + frame(4, "3") + frame(6, "4") + frame(7, "5"), 7, 3},
    };
    for (const Seed &seed : seeds)
        write_seed(dir, seed.name, 0xF0, chunked(seed.stream, seed.chunk, seed.ticks));
}

// The chat target's steps (see fuzz_chat_keys.cpp): keys as readkey gives them,
// received texts and frames.
struct ChatSteps {
    std::vector<unsigned char> out;
    void key(int scancode, int c) { out.insert(out.end(), {0, (unsigned char)scancode, (unsigned char)c}); }
    void type(const std::string &text) {
        for (char c : text)
            key(KEY_A, (unsigned char)c);
    }
    void line(const std::string &text) {
        out.push_back(2);
        out.push_back((unsigned char)text.size());
        out.insert(out.end(), text.begin(), text.end());
    }
    void draw() { out.push_back(3); }
};

static void chat_seeds(const std::string &game, const std::string &dir) {
    ChatSteps say;
    say.key(KEY_ENTER, 13);
    say.type("Hello there");
    say.key(KEY_BACKSPACE, 8);
    say.draw();
    say.key(KEY_ENTER, 13);
    say.draw();
    write_seed(dir, "say", 0, say.out);
    write_seed(dir, "say-closed", 1, say.out);

    ChatSteps full;
    full.key(KEY_ENTER, 13);
    full.type(std::string(200, 'W'));
    full.draw();
    for (int i = 0; i < 6; i++)
        full.key(KEY_BACKSPACE, 8);
    full.key(KEY_LEFT, 0);
    full.type("\xe9\xff%s");
    full.draw();
    full.key(KEY_ENTER, 13);
    write_seed(dir, "full-line", 0, full.out);

    // The log filled with the sample object table's lines, as received texts.
    ChatSteps log;
    std::vector<unsigned char> table = read_raw(game + "/objects.txt");
    std::string text;
    for (unsigned char c : table) {
        if (c != '\n') {
            text += (char)c;
            continue;
        }
        log.line(text.substr(0, 255));
        text.clear();
    }
    log.draw();
    write_seed(dir, "log", 0, log.out);
}

int main(int argc, char **argv) {
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: make_fuzz_seeds <sample game folder> <corpus folder> [<early sample folder>]\n");
        return 2;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    std::string game = argv[1], out = argv[2];
    const char *targets[] = {"fuzz_world_files", "fuzz_early_files", "fuzz_tables", "fuzz_packets", "fuzz_chat_keys",
                             "fuzz_datafiles", "fuzz_kornet_files"};
    for (const char *t : targets) {
        std::string cmd = "mkdir -p '" + out + "/" + t + "'";
        if (system(cmd.c_str()) != 0)
            return 1;
    }
    std::string world = out + "/fuzz_world_files";
    packed_seeds(world, "objects", 1, game + "/data/map/map1.obj");
    packed_seeds(world, "tiles", 2, game + "/data/db/tiles.db");
    packed_seeds(world, "fringe", 3, game + "/data/db/fringe.db");
    if (argc == 4)
        early_seeds(argv[3], out + "/fuzz_early_files");
    table_seeds(game, out + "/fuzz_tables");
    datafile_seeds(game, out + "/fuzz_datafiles");
    kornet_file_seeds(game, out + "/fuzz_kornet_files");
    packet_seeds(out + "/fuzz_packets");
    chat_seeds(game, out + "/fuzz_chat_keys");
    return 0;
}
