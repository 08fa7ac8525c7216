// The early map and objects files, and the fixed map view.
//
// Map file: 550 x 550 cell records of 16 bytes, rows y = 0..549 and within a
// row columns x = 0..549: ground num, ground passable, fringe num, fringe passable.
// Objects file: records of x, y, count and count objects of six numbers
// (num, icon, passable, weight, price, flag), written column by column.
#include "map.h"
#include "display.h"
#include "kor.h"
#include "packsave.h"

#include <vector>

Map map;

static const long CELL_RECORD = 16;
static const long MAP_BYTES = (long)MAP_SIZE * MAP_SIZE * CELL_RECORD;
static const size_t RECORD_HEAD = 12;
static const size_t OBJECT_RECORD = 24;

static bool in_map(int32_t v) {
    return v >= 0 && v < MAP_SIZE;
}

// A cell's new list replaces (and releases) the one it had.
static void set_list(int x, int y, ObjectList *list) {
    release_object_list(map.objects[y][x]);
    map.objects[y][x] = list;
}

// The later editor's map file of the same name: half the bytes of an early one.
static const long LATER_MAP_BYTES = (long)MAP_SIZE * MAP_SIZE * 8;

// A map file read whole that this editor cannot use: the user is told which
// (`what`, with the file's name for its "%s"), and the file stays as it is.
static int32_t refuse_wrong_map(const char *what) {
    std::string box = std::string("Wrong map file!!\n") + what;
    tell_about_file("*** Wrong map file '%s'", box.c_str(), MAP_FILE);
    return -1;
}

// A file that is not packed, or not one whole early map, is refused untouched:
// it must not be overwritten when the editor ends. One of the later editor's
// layout, or longer than one early map (the save would cut it to one), is the
// wrong map; any other length is a damaged one.
int32_t Map::load() {
    std::vector<unsigned char> buf;
    FileCause why;
    int r = pack_read_all(MAP_FILE, buf, MAP_BYTES + 1, F_READ_PACKED, &why);  // one byte more tells a longer file
    if (r == -2)
        return refuse_file(MAP_FILE, why, KIND_MAP_FILE);
    if (r == 0 && (long)buf.size() == LATER_MAP_BYTES)
        return refuse_wrong_map("'%s' is a map of the later layout\nIt is edited with plotwright\n");
    if (r == 0 && (long)buf.size() > MAP_BYTES)
        return refuse_wrong_map("'%s' is longer than one world\n");
    if (r == 0 && (long)buf.size() != MAP_BYTES)
        return refuse_file(MAP_FILE, {CAUSE_DAMAGED}, KIND_MAP_FILE);
    if (r == -1)
        buf.assign(MAP_BYTES, 0);  // no map yet: an empty one
    const unsigned char *p = buf.data();
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            tile[x][y].num = get_le32(p);
            tile[x][y].passable = get_le32(p + 4);
            fringe[x][y].num = get_le32(p + 8);
            fringe[x][y].passable = get_le32(p + 12);
            p += CELL_RECORD;
        }
    }
    return loadObjects();
}

void Map::save() {
    std::vector<unsigned char> buf(MAP_BYTES);
    unsigned char *p = buf.data();
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            put_le32(p, tile[x][y].num);
            put_le32(p + 4, tile[x][y].passable);
            put_le32(p + 8, fringe[x][y].num);
            put_le32(p + 12, fringe[x][y].passable);
            p += CELL_RECORD;
        }
    }
    if (pack_save_bytes(MAP_FILE, buf.data(), MAP_BYTES) != 0)
        report_unsaved(MAP_FILE);
    saveObjects();
}

// Reads the records that the file holds whole. A record for a cell outside the
// map is skipped; a record whose objects run past the end of the file ends the
// reading. A later record for a cell replaces the earlier one; a count of 0 or
// less leaves the cell an empty list. A missing file, or one of 0 bytes, means
// no objects; one that cannot be read is refused, so that the editor's save
// does not replace it.
int32_t Map::loadObjects() {
    std::vector<unsigned char> buf;
    FileCause why;
    int r = pack_read_all(OBJECTS_FILE, buf, 0, F_READ_PACKED, &why);
    if (r == -1)
        return 0;
    if (r != 0)
        return refuse_file(OBJECTS_FILE, why, KIND_MAP_FILE);
    const unsigned char *p = buf.data();
    size_t n = buf.size(), pos = 0;
    while (n - pos >= RECORD_HEAD) {
        int32_t x = get_le32(p + pos);
        int32_t y = get_le32(p + pos + 4);
        int32_t count = get_le32(p + pos + 8);
        pos += RECORD_HEAD;
        log_println("entrada em %i %i com %i objectos!", x, y, count);
        size_t objects_len = count > 0 ? (size_t)count * OBJECT_RECORD : 0;
        if (objects_len > n - pos)
            return 0;
        if (in_map(x) && in_map(y)) {
            ObjectList *list = new ObjectList();
            for (int32_t i = 0; i < count; i++) {
                const unsigned char *o = p + pos + (size_t)i * OBJECT_RECORD;
                Object *ob = new Object();
                ob->num = get_le32(o);
                ob->icon = get_le32(o + 4);
                ob->passable = get_le32(o + 8);
                ob->weight = get_le32(o + 12);
                ob->price = get_le32(o + 16);
                ob->flag = get_le32(o + 20);
                list->addObject(ob);
            }
            set_list(x, y, list);
        }
        pos += objects_len;
    }
    return 0;
}

static Object *test_object(int32_t icon, int32_t price) {
    Object *ob = new Object();
    ob->icon = icon;
    ob->price = price;
    return ob;
}

// Every save first puts the fixed test objects into cells (5, 5) and (6, 6).
static void plant_test_objects() {
    ObjectList *first = new ObjectList();
    first->addObject(test_object(0, 2900));
    first->addObject(test_object(2, 131));
    set_list(5, 5, first);
    ObjectList *second = new ObjectList();
    second->addObject(test_object(31, 38192));
    set_list(6, 6, second);
}

void Map::saveObjects() {
    plant_test_objects();
    std::vector<unsigned char> buf;
    auto put = [&](int32_t v) { append_le32(buf, v); };
    for (int x = 0; x < MAP_SIZE; x++) {
        for (int y = 0; y < MAP_SIZE; y++) {
            ObjectList *list = objects[y][x];
            if (!list || !list->head)
                continue;
            put(x);
            put(y);
            put(list->count);
            for (Object *ob = list->head; ob; ob = ob->next) {
                put(ob->num);
                put(ob->icon);
                put(ob->passable);
                put(ob->weight);
                put(ob->price);
                put(ob->flag);
            }
        }
    }
    if (pack_save_bytes(OBJECTS_FILE, buf.data(), (long)buf.size()) != 0)
        report_unsaved(OBJECTS_FILE);
}

// ---- drawing ----

static void draw_square(BITMAP *sheet, int n, int x, int y, bool masked) {
    int c[2];
    get_gif_coords(n, c);
    if (masked)
        masked_blit(sheet, gamearea, c[0], c[1], x * CELL_SIZE, y * CELL_SIZE, CELL_SIZE, CELL_SIZE);
    else
        blit(sheet, gamearea, c[0], c[1], x * CELL_SIZE, y * CELL_SIZE, CELL_SIZE, CELL_SIZE);
}

// The view is fixed: cells x 0..22, y 0..23 at (18, 18) on the screen. Ground,
// then fringe (number 0 too), then each cell's objects head first.
void Map::draw() {
    BITMAP *ground = (BITMAP *)tiles[SHEET_TILES].dat;
    BITMAP *overlay = (BITMAP *)tiles[SHEET_FRINGE].dat;
    BITMAP *things = (BITMAP *)tiles[SHEET_OBJECTS].dat;
    for (int x = 0; x < VIEW_COLS; x++)
        for (int y = 0; y < VIEW_ROWS; y++)
            draw_square(ground, tile[x][y].num, x, y, false);
    for (int x = 0; x < VIEW_COLS; x++)
        for (int y = 0; y < VIEW_ROWS; y++)
            draw_square(overlay, fringe[x][y].num, x, y, true);
    for (int x = 0; x < VIEW_COLS; x++)
        for (int y = 0; y < VIEW_ROWS; y++)
            if (objects[y][x])
                for (Object *ob = objects[y][x]->head; ob; ob = ob->next)
                    draw_square(things, ob->icon, x, y, true);
    blit(gamearea, vbuffer, 0, 0, VIEW_X, VIEW_Y, VIEW_COLS * CELL_SIZE, VIEW_ROWS * CELL_SIZE);
    display.blitBuffer(vbuffer);
}
