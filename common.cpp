// The engine's common module: library start, configuration file, datafile
// loader, close-button flag, sheet coordinates, whole-file packfile reading, the
// refusal of a world file that cannot be read and the report of map files that
// could not be saved.
#include "kor.h"
#include "datacheck.h"
#include "midicheck.h"
#include "regularfile.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>

volatile int CLOSE_BUTTON_PRESSED = 0;

static const char *program_name = "";  // as given to start_library, for lines on stderr

// Map files not saved since the last show_unsaved, in the order they were saved.
static std::vector<std::string> unsaved;

void close_button_handler() {
    CLOSE_BUTTON_PRESSED = -1;
}

void use_config_file(const char *own, const char *other) {
    set_config_file(access(own, F_OK) != 0 && access(other, F_OK) == 0 ? other : own);
}

int start_library(const char *program) {
    program_name = program;
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) == 0)
        return 0;
    fprintf(stderr, "%s: no X display to open a window on (DISPLAY is unset or no X server answers there)\n",
            program);
    return -1;
}

// Stops at the datafile's end marker, so a short datafile is never read past.
bool datafile_holds(const DATAFILE *dat, const std::vector<int> &types) {
    for (size_t i = 0; i < types.size(); i++) {
        if (dat[i].type == DAT_END)
            return false;
        int type = types[i] == LOOPED_SONG ? DAT_MIDI : types[i];
        if (type != ANY_OBJECT && dat[i].type != type)
            return false;
    }
    return true;
}

// True when time passes in every song of `dat` that is played looped: the
// player would restart a song of no time within one call, for good.
static bool looped_songs_timed(const DATAFILE *dat, const std::vector<int> &types) {
    for (size_t i = 0; i < types.size(); i++)
        if (types[i] == LOOPED_SONG && !midi_song_timed((const MIDI *)dat[i].dat))
            return false;
    return true;
}

static void show_box(const char *box_format, const char *filename) {
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message(box_format, filename);
}

// The file's line ends in "ERROR!!!"; a datafile that is there but refused
// gets a line naming the cause after it.
DATAFILE *data_load(const char *filename, const std::vector<int> &types) {
    log_print("   %s: ", filename);
    FileCause why;
    DATAFILE *dat = datafile_sound(filename, &why) == 0 ? load_datafile(filename) : NULL;
    bool holds = dat && datafile_holds(dat, types);
    if (holds && looped_songs_timed(dat, types)) {
        log_println("OK");
        return dat;
    }
    if (dat) {
        unload_datafile(dat);
        why.cause = holds ? CAUSE_DAMAGED : CAUSE_WRONG;
    } else if (why.cause == CAUSE_NONE) {
        why.cause = CAUSE_DAMAGED;  // passed the check, yet the loader failed
    }
    log_println("ERROR!!!");
    if (why.cause == CAUSE_MISSING)
        show_box("%s", refusal_box(filename, why, KIND_DATAFILE).c_str());
    else
        refuse_file(filename, why, KIND_DATAFILE);
    return NULL;
}

void tell_about_file(const char *log_format, const char *box_format, const char *filename) {
    log_println(log_format, filename);
    show_box(box_format, filename);
}

void tell_line(const char *format, const char *arg) {
    char text[1024];
    snprintf(text, sizeof text, format, arg);
    log_println("*** %s", text);
    fprintf(stderr, "%s: %s\n", program_name, text);
}

int refuse_file(const char *filename, const FileCause &why, FileKind kind) {
    log_println("%s", refusal_log(filename, why, kind).c_str());
    show_box("%s", refusal_box(filename, why, kind).c_str());
    return -1;
}

void report_unsaved(const char *filename) {
    tell_line("Could not save '%s'", filename);
    unsaved.push_back(filename);
}

void show_unsaved() {
    for (const std::string &name : unsaved)
        show_box("Could not save the map!!\nError writing '%s'\n", name.c_str());
    unsaved.clear();
}

bool all_saved() {
    return unsaved.empty();
}

void get_gif_coords(int num, int coords[2]) {
    coords[0] = (num % 30) * 17 + 1;
    coords[1] = (num / 30) * 17 + 1;
}

// What fails once a regular file is open: no packed file, a broken stream.
static int damaged(FileCause *why) {
    note_cause(why, CAUSE_DAMAGED);
    return -2;
}

// The file is opened once, as a regular file (regularfile.h); the library reads
// it through the descriptor's name, so it reads the very file that was checked.
int pack_read_all(const char *filename, std::vector<unsigned char> &out, long max_bytes, const char *mode,
                  FileCause *why) {
    out.clear();
    long size = 0;
    int fd = open_regular_file(filename, &size, why);
    if (fd < 0)
        return fd;
    PACKFILE *f = size > 0 ? pack_fopen(descriptor_name(fd).c_str(), mode) : nullptr;
    close(fd);
    if (size == 0)
        return 0;  // nothing in it to read (the library takes no empty file as packed)
    if (!f)
        return damaged(why);
    // A cap of a few megabytes (the map file) is taken at once; without a cap, or
    // with a large one, the buffer grows with what the file holds.
    const long AT_ONCE = 8L << 20;
    long cap = max_bytes > 0 ? max_bytes : LONG_MAX, have = 0, want, got;
    do {
        want = have == 0 && cap <= AT_ONCE ? cap : std::min(cap - have, std::max(have, 16384L));
        out.resize(have + want);
        got = pack_fread(out.data() + have, want, f);
        have += got > 0 ? got : 0;
    } while (got == want && have < cap);
    out.resize(have);
    bool failed = pack_ferror(f) != 0;
    pack_fclose(f);
    if (!failed)
        return 0;
    out.clear();
    return damaged(why);
}
