// The checks of kornet's title song and pictures: the sample files and what a
// sequencer or an image editor writes pass and load; damaged headers, damaged
// tracks and cut files are refused.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "midi_fixture.h"
#include "midi_song.h"
#include "midicheck.h"
#include "pcxcheck.h"
#include "test_support.h"

namespace {

// Shared by the whole suite: made and filled once in SetUpTestSuite and removed in
// TearDownTestSuite, so the sample game folder is built only once.
SampleFolders samples;

class FileCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ensure_allegro();
        samples.make();
        ASSERT_EQ(0, samples.add(MAKE_SAMPLE_DATA, "game"));
    }
    static void TearDownTestSuite() { samples.remove(); }
    // The bytes of a file under the sample game folder, such as its title song.
    static std::string sample(const char *file) { return read_plain(samples.path("game", file).c_str()); }

    // Each test's own folder; the written rows and ImageMagick's output land here.
    TempFolder folder_;
};

std::string text(const Bytes &b) {
    return std::string(b.begin(), b.end());
}

// `s` with the bytes at `at` replaced by `with`.
std::string patched(std::string s, size_t at, const std::string &with) {
    // replace overwrites exactly with.size() bytes, so the file keeps its length as long as `at`
    // plus that size stays within it.
    return s.replace(at, with.size(), with);
}

// Loads through the library's own reader; a null result means it refused the file, and a loaded
// song is freed again at once.
bool song_loads(const char *name) {
    MIDI *m = load_midi(name);
    if (m)
        destroy_midi(m);
    return m != nullptr;
}

// A file's bytes, what they are, and the check's expected result.
struct Row {
    std::string what, file;
    int expected;
};

// Writes each row's file as `name` and checks it; a file the check passes must load.
void expect_rows(const std::vector<Row> &rows, const char *name, int (*check)(const char *),
                 bool (*loads)(const char *)) {
    for (const Row &r : rows) {
        write_plain(name, r.file);
        EXPECT_EQ(r.expected, check(name)) << r.what;
        if (r.expected == 0) {
            EXPECT_TRUE(loads(name)) << r.what;
        }
    }
}

// One 12-byte track: a note-on at delta 0, its note-off 0x60 ticks later, then the end-of-track
// meta event FF 2F 00.
const Bytes ONE_NOTE = {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};

// v as the four bytes put_le32 writes, for building chunk sizes inside RMID files.
std::string le32(uint32_t v) {
    Bytes b;
    put_le32(b, v);
    return text(b);
}

// The song wrapped by rmid_bytes, with `before` and data_size passed through; the rows use them
// for chunks ahead of the RMID tag and for a wrong data size.
std::string rmid(const std::string &song, const std::string &before = "", uint32_t data_size = 0) {
    return text(rmid_bytes(Bytes(song.begin(), song.end()), Bytes(before.begin(), before.end()), data_size));
}

TEST_F(FileCheck, MidiFiles) {
    std::string title = sample("data/midi/menu.mid");
    // More than 22 bytes, the 14-byte MThd chunk plus an 8-byte MTrk header, so the cuts below
    // also fall inside the first track.
    ASSERT_GT(title.size(), 22u);
    std::string one = text(midi_file_bytes({96, {ONE_NOTE}}));
    std::vector<Bytes> many(MIDI_TRACKS, ONE_NOTE);
    // Offsets follow the standard MIDI header: 8–9 format, 10–11 track count, 12–13 division, 14
    // the first "MTrk", 18–21 its length. Setting that length to 13, one past ONE_NOTE's 12 bytes,
    // makes the track reach beyond the file.
    std::vector<Row> rows = {
        {"the sample title song", title, 0},
        {"a song of every kind of event", text(midi_file_bytes({96, {every_event_track(), ONE_NOTE}})), 0},
        {"a song of format 0", patched(one, 9, std::string(1, '\0')), 0},
        {"a song of 32 tracks", text(midi_file_bytes({96, many})), 0},
        {"a song in SMPTE time", patched(one, 12, "\xE7\x28"), 0},
        {"no MIDI file", "RIFF" + one.substr(4), -1},
        {"a song of format 2", patched(one, 9, "\x02"), -1},
        {"a song of no tracks", patched(one, 10, std::string("\0\0", 2)), -1},
        {"a song of 33 tracks", patched(text(midi_file_bytes({96, many})), 10, std::string("\0\x21", 2)), -1},
        {"a song of no beat divisions", patched(one, 12, std::string("\0\0", 2)), -1},
        {"a track without its MTrk", patched(one, 14, "MTrx"), -1},
        {"a track longer than the file", patched(one, 18, std::string("\0\0\0\x0d", 4)), -1},
        {"a track of no bytes", text(midi_file_bytes({96, {ONE_NOTE, {}}})), -1},
        {"more tracks announced than held", patched(one, 10, std::string("\0\x02", 2)), -1},
        {"an empty file", "", -1},
        {"an RMID file", rmid(title), 0},
        {"an RMID file whose data chunk's size is wrong", rmid(one, "", 3), 0},
        {"an RMID file with a chunk before its RMID tag", rmid(one, "LIST" + le32(4) + "INFO"), 0},
        {"an RMID file with a chunk of 0 bytes before its RMID tag", rmid(one, "JUNK" + le32(0)), 0},
        {"a RIFF file of no RMID tag", "RIFF" + le32(12) + "WAVE" + "fmt " + le32(0), -1},
        {"an RMID file with a chunk of negative size", rmid(one, "JUNK" + le32(0xFFFFFFF8)), -1},
        {"an RMID file with a chunk beyond the file", rmid(one, "JUNK" + le32(1000)), -1},
        {"an RMID file cut after its RMID tag", rmid(one).substr(0, 12), -1},
        {"an RMID file of a damaged song", rmid(patched(one, 12, std::string("\0\0", 2))), -1},
    };
    // Each damaged track follows a good one, so the check must look past the first track.
    for (const TrackCase &t : damaged_tracks())
        rows.push_back({t.what, text(midi_file_bytes({96, {ONE_NOTE, t.track}})), -1});
    for (const SongCase &c : song_cases())
        rows.push_back({c.what, text(midi_file_bytes({96, c.tracks})), c.expected});
    // Every prefix of the title song from 0 bytes up to one byte short is refused.
    for (size_t n = 0; n < title.size(); n++)
        rows.push_back({"the title song cut to " + std::to_string(n) + " bytes", title.substr(0, n), -1});
    // midi_file_sound returns 0 for a song it passes and -1 otherwise; a missing file also gives
    // -1.
    expect_rows(rows, "song.mid", midi_file_sound, song_loads);
    EXPECT_EQ(-1, midi_file_sound("missing.mid"));
}

// Like song_loads, but for pictures: a non-null bitmap means the library read the file.
bool picture_loads(const char *name) {
    PALETTE pal;
    BITMAP *b = load_bitmap(name, pal);
    if (b)
        destroy_bitmap(b);
    return b != nullptr;
}

// A PCX the library writes: w x h, one colour or stripes, at 8 or 24 bits.
std::string saved_pcx(int w, int h, int depth, bool stripes) {
    BITMAP *b = create_bitmap_ex(depth, w, h);
    clear_to_color(b, depth == 8 ? 7 : makecol_depth(depth, 10, 200, 30));
    for (int x = 0; stripes && x < w; x += 3)
        vline(b, x, 0, h - 1, depth == 8 ? 200 : makecol_depth(depth, 250, 0, 90));
    if (save_bitmap("saved.pcx", b, default_palette) != 0)
        abort();
    destroy_bitmap(b);
    return read_plain("saved.pcx");
}

// Writes v as a low byte then a high byte at at; v must fit in 16 bits.
void le16(std::string &s, size_t at, int v) {
    s[at] = (char)(v & 0xff);
    s[at + 1] = (char)(v >> 8);
}

TEST_F(FileCheck, PcxFiles) {
    std::string menu = sample("data/images/menu.pcx"), gui = sample("data/images/gui.pcx");
    ASSERT_GT(menu.size(), 128u);
    // In the 128-byte PCX header, 3 is bits per pixel, 4–11 are xmin, ymin, xmax and ymax, 65 is
    // the plane count and 66 the bytes per line. Four 0xFF bytes at 8 make xmax and ymax 65535,
    // and a picture spans max − min + 1 on each axis.
    std::string huge = patched(menu, 8, "\xFF\xFF\xFF\xFF");
    std::string backwards = menu, short_lines = menu, wide = menu;
    le16(backwards, 4, 700);  // xmin past xmax
    le16(short_lines, 66, 320);  // bytes a line short of the width
    le16(wide, 8, 20000);  // 20001 x 2001 with the lines to match: more than the file decodes to
    le16(wide, 10, 2000);
    le16(wide, 66, 20002);
    std::vector<Row> rows = {
        {"the sample title picture", menu, 0},
        {"the sample frame picture", gui, 0},
        {"an 8-bit picture of one colour", saved_pcx(640, 480, 8, false), 0},
        {"an 8-bit picture of odd width", saved_pcx(33, 17, 8, true), 0},
        {"a 24-bit picture of one colour", saved_pcx(640, 480, 24, false), 0},
        {"a 24-bit picture of odd width", saved_pcx(33, 17, 24, true), 0},
        {"a picture of 1 x 1", saved_pcx(1, 1, 8, false), 0},
        {"a header claiming 65536 x 65536", huge, -1},
        {"a header whose xmin is past its xmax", backwards, -1},
        {"lines shorter than the picture", short_lines, -1},
        {"more rows than the file decodes to", wide, -1},
        {"4 bits a plane", patched(menu, 3, "\x04"), -1},
        {"2 planes", patched(menu, 65, "\x02"), -1},
        {"4 planes", patched(menu, 65, "\x04"), -1},
        {"a header cut short", menu.substr(0, 100), -1},
        {"the header alone", menu.substr(0, 128), -1},
        {"an empty file", "", -1},
    };
    // Runs only where ImageMagick's convert is on the PATH.
    if (system("command -v convert >/dev/null 2>&1") == 0) {
        struct {
            const char *what, *args;
            // A picture with alpha comes out with four planes, which the library cannot read, so
            // the check must refuse it.
            int expected;  // the library reads no 4-plane picture
        } made[] = {
            {"ImageMagick's 8-bit frame picture", "data/images/gui.pcx -type Palette", 0},
            {"ImageMagick's 24-bit frame picture", "data/images/gui.pcx -alpha off -type TrueColor", 0},
            {"ImageMagick's picture of one colour", "-size 640x480 xc:gray", 0},
            {"ImageMagick's picture of odd width", "-size 33x17 xc:red -fill blue -draw 'rectangle 3,3 10,6' -alpha off",
             0},
            {"ImageMagick's picture with alpha", "-size 33x17 xc:red -type TrueColorAlpha", -1},
        };
        for (auto &m : made) {
            // Runs in the sample game folder so that data/images/gui.pcx resolves, and writes into
            // this test's folder, which read_plain then reads as "im.pcx".
            std::string cmd = "cd '" + samples.path("game", "") + "' && convert " + m.args + " '" + folder_.path() + "/im.pcx'";
            ASSERT_EQ(0, system(cmd.c_str())) << m.what;
            rows.push_back({m.what, read_plain("im.pcx"), m.expected});
        }
    }
    expect_rows(rows, "picture.pcx", pcx_sound, picture_loads);
    EXPECT_EQ(-1, pcx_sound("missing.pcx"));
}

}  // namespace
