// The music service: volumes from "Kor.ini", its log lines, and which positions
// of the music datafile play.
#include <gtest/gtest.h>

#include "../engine/test_support.h"
#include "datafile_writer.h"
#include "sound.h"

#include <string>

namespace {

// A song of one short note, then the end of the track.
Bytes one_note_song() {
    MidiSong song;
    song.divisions = 96;
    song.tracks.push_back({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    return dat_midi_data(song);
}

// data/music.dat: a plain data object at 0 and 2, the song at 1.
void write_music_datafile() {
    TempFolder::mkdir_p("data");
    Bytes plain = {1, 2, 3, 4};
    ASSERT_EQ(write_datafile("data/music.dat", {{DAT_DATA, "NOTES", plain},
                                                {DAT_MIDI, "TITLE", one_note_song()},
                                                {DAT_DATA, "MORE", plain}}),
              0);
}

// The log of one Sound::init with `ini` as "Kor.ini", without its time line.
std::string init_log(const std::string &ini, int *result) {
    write_plain("Kor.ini", ini);
    set_config_file("Kor.ini");
    open_log("kor.log");
    *result = sound.init();
    close_log();
    std::string log = read_plain("kor.log");
    return log.substr(log.find('\n') + 1);
}

}  // namespace

TEST(SoundTest, VolumesComeFromTheConfigurationAndAreLogged) {
    ensure_allegro();
    struct Case {
        const char *ini;
        int svolume, mvolume;  // as logged
        int library_svolume;   // as the library then holds it
    } cases[] = {
        {"", 255, 170, 255},
        {"[misc]\nskipintro = 1\n", 255, 170, 255},
        {"[sound]\nsvolume = 100\nmvolume = 50\n", 100, 50, 100},
        {"[sound]\nmvolume = 0\n", 255, 0, 255},
        {"[sound]\nsvolume = 300\nmvolume = 20\n", 300, 20, 255},
    };
    TempFolder folder;
    write_music_datafile();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini);
        int result = 1;
        std::string log = init_log(c.ini, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(log, "* Loading sound datafiles..\n"
                       "   data/music.dat: OK\n"
                       "* Starting sound device: OK\n"
                       "- Sound volume: " + std::to_string(c.svolume) + "\n"
                       "- Music volume: " + std::to_string(c.mvolume) + "\n");
        int digi = -1, midi = -1;
        get_volume(&digi, &midi);
        EXPECT_EQ(digi, c.library_svolume);
        EXPECT_EQ(midi, c.mvolume);
        sound.destroy();
    }
}

TEST(SoundTest, MissingMusicDatafileFailsBeforeTheSoundDevice) {
    ensure_allegro();
    TempFolder folder;
    int result = 0;
    EXPECT_EQ(init_log("", &result), "* Loading sound datafiles..\n   data/music.dat: ERROR!!!\n");
    EXPECT_EQ(result, -1);
}

// A music datafile that does not hold a MIDI song at position 1 is refused as
// the wrong datafile, and the sound device is not started.
TEST(SoundTest, MusicDatafileWithoutTheTitleSongIsRefused) {
    ensure_allegro();
    Bytes plain = {1, 2, 3, 4};
    struct Case {
        const char *what;
        std::vector<DatObject> objects;
    } cases[] = {
        {"only one object", {{DAT_MIDI, "TITLE", one_note_song()}}},
        {"no MIDI song at 1", {{DAT_MIDI, "TITLE", one_note_song()}, {DAT_DATA, "NOTES", plain}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ASSERT_EQ(write_datafile("data/music.dat", c.objects), 0);
        int result = 0;
        EXPECT_EQ(init_log("", &result), "* Loading sound datafiles..\n   data/music.dat: ERROR!!!\n"
                                         "*** Wrong datafile 'data/music.dat'\n");
        EXPECT_EQ(result, -1);
    }
}

// The title song at 1 is played looped: a song of no time there would be
// restarted by the player for good, and the datafile is refused as damaged. A
// song of no time anywhere else is never played, and is taken.
TEST(SoundTest, OnlyTheTitleSongMustLetTimePass) {
    ensure_allegro();
    Bytes plain = {1, 2, 3, 4};
    MidiSong no_time;
    no_time.divisions = 96;
    no_time.tracks.push_back({0x00, 0x90, 60, 100, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00});
    const DatObject timeless = {DAT_MIDI, "STILL", dat_midi_data(no_time)};
    const DatObject title = {DAT_MIDI, "TITLE", one_note_song()}, notes = {DAT_DATA, "NOTES", plain};
    const std::string loaded = "* Loading sound datafiles..\n   data/music.dat: ";
    const std::string refused = loaded + "ERROR!!!\n*** Damaged datafile 'data/music.dat'\n";
    struct Case {
        const char *what;
        std::vector<DatObject> objects;
        bool taken;
    } cases[] = {
        {"no time at 0", {timeless, title}, true},
        {"no time at the end", {notes, title, notes, timeless}, true},
        {"no time at 1", {title, timeless, title}, false},
        {"no tracks at 1", {notes, {DAT_MIDI, "EMPTY", dat_midi_data({96, {}})}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ASSERT_EQ(write_datafile("data/music.dat", c.objects), 0);
        int result = 1;
        std::string log = init_log("", &result);
        if (c.taken)
            EXPECT_EQ(log.substr(0, loaded.size() + 3), loaded + "OK\n");
        else
            EXPECT_EQ(log, refused);
        EXPECT_EQ(result, c.taken ? 0 : -1);
        sound.destroy();
    }
}

// The library's player is replaced in this test program by a recorder (the
// program's own definition is linked before the library's), so a song can be
// "played" without a timer or sound card.
static MIDI *played_song = NULL;
static int played_loop = 0, play_calls = 0;
extern "C" int play_midi(MIDI *midi, int loop) {
    played_song = midi;
    played_loop = loop;
    play_calls++;
    return 0;
}

// Only a MIDI song at a position the datafile holds is played.
TEST(SoundTest, OnlyAMidiSongAtAnExistingPositionPlays) {
    ensure_allegro();
    TempFolder folder;
    write_music_datafile();
    int result = 1;
    init_log("", &result);
    ASSERT_EQ(result, 0);
    struct Case {
        int position;
        bool plays;
    } cases[] = {{1, true}, {0, false}, {2, false}, {3, false}, {-1, false}, {1000, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        play_calls = 0;
        played_song = NULL;
        sound.midi_play(c.position, -1);
        EXPECT_EQ(play_calls, c.plays ? 1 : 0);
        if (c.plays) {
            ASSERT_NE(played_song, nullptr);
            EXPECT_EQ(played_song->divisions, 96);
            EXPECT_EQ(played_song->track[0].len, 12);
            EXPECT_EQ(played_loop, -1);
        }
    }
    sound.destroy();
}
