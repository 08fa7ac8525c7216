// datapress: packs "tiles.txt", "fringe.txt" and "objects.txt" of the working
// directory into "tiles.db", "fringe.db" and "objects.db", tells how each table
// went in a small window, and waits for ESC.
#include <allegro.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kor.h"
#include "packer.h"

#define TEXT_X 10
#define DONE_COLOUR 11    // light cyan in the default palette
#define FAILED_COLOUR 12  // light red
#define ALL_DONE_COLOUR 10  // light green
#define CLOSING_Y 45

struct PackStep {
    const char *table;
    const char *database;
    TableFormat format;
    const char *done_text;
    int y;
};

static const PackStep TILES_STEP = {"tiles.txt", "tiles.db", TILE_TABLE, "+ Tiles packed and saved...", 15};
static const PackStep FRINGE_STEP = {"fringe.txt", "fringe.db", TILE_TABLE, "+ Fringe packed and saved...", 25};
static const PackStep OBJECTS_STEP = {"objects.txt", "objects.db", OBJECT_TABLE, "+ Objects packed and saved...", 35};

// Skipped lines, told in rows below the closing line while the window has rows
// for them; the last row then says how many more.
#define SKIP_Y 55
#define ROW_H 10
static std::vector<std::string> skip_rows;
static long skipped_total = 0;

static const char *skip_reason(CutResult why) {
    return why == LINE_TOO_SHORT ? "too few columns" : "number too big";
}

static void note_skipped(const PackStep &step, const SkippedLines &skipped) {
    for (const SkippedLine &line : skipped.first)
        skip_rows.push_back(std::string("- ") + step.table + " line " + std::to_string(line.number) + ": " +
                            skip_reason(line.why));
    skipped_total += skipped.count;
}

static void draw_skipped() {
    long rows = std::min((long)skip_rows.size(), (long)(SCREEN_H - SKIP_Y) / ROW_H);
    for (long i = 0; i < rows; i++) {
        std::string text = skip_rows[i];
        if (i == rows - 1 && skipped_total > rows)
            text = "- " + std::to_string(skipped_total - i) + " more lines skipped";
        textout_ex(screen, font, text.c_str(), TEXT_X, SKIP_Y + ROW_H * (int)i, FAILED_COLOUR, -1);
    }
}

// What the step's row says when its database was not packed.
static std::string failure_text(const PackStep &step, PackResult result) {
    switch (result) {
    case PACK_DATABASE_UNWRITABLE:
        return std::string("- Could not write ") + step.database;
    case PACK_TABLE_UTF16_LE:
        return std::string("- ") + step.table + " is UTF-16 LE: not read";
    case PACK_TABLE_UTF16_BE:
        return std::string("- ") + step.table + " is UTF-16 BE: not read";
    case PACK_TABLE_UTF32_LE:
        return std::string("- ") + step.table + " is UTF-32 LE: not read";
    case PACK_TABLE_UTF32_BE:
        return std::string("- ") + step.table + " is UTF-32 BE: not read";
    case PACK_NO_RECORD:
        return std::string("- ") + step.database + " kept: every line skipped";
    case PACK_NO_RECORD_NO_DATABASE:
        return std::string("- ") + step.database + " not written: all skipped";
    default:
        return std::string("- Could not read ") + step.table;
    }
}

// False once a table's database was not packed and saved.
static bool all_packed = true;

// Packs one table, then draws its line: the progress text, or what failed.
static void run_step(const PackStep &step) {
    SkippedLines skipped;
    PackResult result = pack_table(step.table, step.database, step.format, &skipped);
    note_skipped(step, skipped);
    if (result == PACK_DONE) {
        textout_ex(screen, font, step.done_text, TEXT_X, step.y, DONE_COLOUR, -1);
        return;
    }
    textout_ex(screen, font, failure_text(step, result).c_str(), TEXT_X, step.y, FAILED_COLOUR, -1);
    all_packed = false;
}

void pack_tiles() {
    run_step(TILES_STEP);
}

void pack_fringe() {
    run_step(FRINGE_STEP);
}

void pack_objects() {
    run_step(OBJECTS_STEP);
}

// Without a window (no X display, or no graphics mode) nothing is packed and
// the run ends with 1.
int main() {
    if (start_library("datapress") < 0)
        return 1;
    install_keyboard();
    if (set_gfx_mode(GFX_SAFE, 320, 200, 0, 0) != 0) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Unable to set any graphic mode\n%s\n", allegro_error);
        allegro_exit();
        return 1;
    }

    pack_tiles();
    pack_fringe();
    pack_objects();
    if (all_packed)
        textout_ex(screen, font, "+ All done!", TEXT_X, CLOSING_Y, ALL_DONE_COLOUR, -1);
    else
        textout_ex(screen, font, "- Not all tables were packed", TEXT_X, CLOSING_Y, FAILED_COLOUR, -1);
    draw_skipped();

    while (!key[KEY_ESC]) {
    }

    allegro_exit();
    return 0;
}
END_OF_MAIN()
