// The world's files: the map file (ground and fringe number of every cell) and
// the objects file (the objects lying in cells), and the drawing of the view.
#include "map.h"
#include "dbparser.h"
#include "display.h"
#include "kor.h"
#include "packsave.h"

#include <algorithm>
#include <string.h>

Map map;

static const long MAP_RECORD = 8;
static const long MAP_BYTES = (long)MAP_SIZE * MAP_SIZE * MAP_RECORD;
static const size_t OBJECTS_HEAD = 12;  // row, column, count
static const size_t OBJECT_NUM = 4;

static bool in_world(int32_t v) {
    return v >= 0 && v < MAP_SIZE;
}

// A map file longer than one world (the early editor's layout has twice the
// bytes) would be cut to one world by the editor's save: the editor refuses it,
// while kor only reads the map files.
static int32_t refuse_longer_map() {
    tell_about_file("*** Wrong map file '%s'",
                    "Wrong map file!!\n'%s' is longer than one world\n"
                    "A map in the earlier layout is edited with plotwright-early\n",
                    MAP_FILE);
    return -1;
}

// Map file: rows y = 0..549, within a row columns x = 0..549; ground, then fringe number.
// A damaged map file is refused whole, so that no program runs on half a world
// or saves over it; kor reads a longer one up to its first world.
int32_t Map::load() {
    std::vector<unsigned char> buf;
    FileCause why;
    // One byte more than a world tells a longer file.
    int r = pack_read_all(MAP_FILE, buf, MAP_BYTES + 1, F_READ_PACKED, &why);
    if (r == -2)
        return refuse_file(MAP_FILE, why, KIND_MAP_FILE);
    if (r == 0 && (long)buf.size() < MAP_BYTES)
        return refuse_file(MAP_FILE, {CAUSE_DAMAGED}, KIND_MAP_FILE);
    if (GAME_EDITOR && (long)buf.size() > MAP_BYTES)
        return refuse_longer_map();
    // A missing map file is an empty world.
    if (r == -1)
        buf.assign(MAP_BYTES, 0);
    const unsigned char *p = buf.data();
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            tile[x][y].num = get_le32(p);
            fringe[x][y].num = get_le32(p + 4);
            p += MAP_RECORD;
        }
    }
    if (loadObjects() < 0 || db_readtiles() < 0)
        return -1;
    return db_readfringe();
}

void Map::save() {
    std::vector<unsigned char> buf(MAP_BYTES);
    unsigned char *p = buf.data();
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            put_le32(p, tile[x][y].num);
            put_le32(p + 4, fringe[x][y].num);
            p += MAP_RECORD;
        }
    }
    if (pack_save_bytes(MAP_FILE, buf.data(), MAP_BYTES) != 0)
        report_unsaved(MAP_FILE);
    saveObjects();
}

// Objects file: records of row, column, count and the object numbers, up to the end.
// A record cut short by the end of the file still adds the whole numbers it
// holds; one cut in its row, column or count adds nothing. Only what the file
// holds is allocated, whatever the count claims. A loaded object gets only its
// number from the file; its picture on the object sheet is the picture of the
// same number. A missing file, or one of 0 bytes (as a full disk used to
// leave), means no objects.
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
    while (n - pos >= OBJECTS_HEAD) {
        int32_t y = get_le32(p + pos);
        int32_t x = get_le32(p + pos + 4);
        int32_t count = get_le32(p + pos + 8);
        pos += OBJECTS_HEAD;
        size_t held = (n - pos) / OBJECT_NUM;
        size_t nums = count > 0 ? std::min((size_t)count, held) : 0;
        if (nums > 0 && in_world(x) && in_world(y)) {
            if (!objects[x][y])
                objects[x][y] = new ObjectList();
            for (size_t i = 0; i < nums; i++) {
                Object *ob = new Object();
                ob->num = get_le32(p + pos + OBJECT_NUM * i);
                ob->icon = ob->num;
                objects[x][y]->addObject(ob);
            }
        }
        pos += nums * OBJECT_NUM;
    }
    return 0;
}

void Map::saveObjects() {
    std::vector<unsigned char> buf;
    auto put = [&](int32_t v) { append_le32(buf, v); };
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            ObjectList *list = objects[x][y];
            if (!list || !list->head)
                continue;
            put(y);
            put(x);
            put(list->count);
            for (Object *ob = list->head; ob; ob = ob->next)
                put(ob->num);
        }
    }
    if (pack_save_bytes(OBJECTS_FILE, buf.data(), (long)buf.size()) != 0)
        report_unsaved(OBJECTS_FILE);
}

// ---- drawing ----

static BITMAP *sheet(int object) {
    return (BITMAP *)tiles[object].dat;
}

static void draw_picture(BITMAP *src, int num, int i, int j, bool masked) {
    int c[2];
    get_gif_coords(num, c);
    if (masked)
        masked_blit(src, gamearea, c[0], c[1], i * CELL_SIZE, j * CELL_SIZE, CELL_SIZE, CELL_SIZE);
    else
        blit(src, gamearea, c[0], c[1], i * CELL_SIZE, j * CELL_SIZE, CELL_SIZE, CELL_SIZE);
}

void Map::draw(int x, int y, int zoom) {
    drawTiles(x, y, zoom);
    drawFringe(x, y, zoom);
    drawObjects(x, y, zoom);
}

// A ground number outside the tile table (a damaged or foreign map) is drawn as colour 0.
void Map::drawTiles(int x, int y, int zoom) {
    BITMAP *src = sheet(5);
    for (int i = 0; i < VIEW_COLS; i++) {
        int a = wrap_cell(x + i);
        for (int j = 0; j < VIEW_ROWS; j++) {
            int n = tile[a][wrap_cell(y + j)].num;
            if (n >= 0 && n < TILEDB_SIZE)
                draw_picture(src, tiledb[n].icon, i, j, false);
            else
                rectfill(gamearea, i * CELL_SIZE, j * CELL_SIZE, i * CELL_SIZE + CELL_SIZE - 1,
                         j * CELL_SIZE + CELL_SIZE - 1, 0);
        }
    }
}

// Every cell's fringe is drawn, fringe 0 included; a number outside the table is not drawn.
void Map::drawFringe(int x, int y, int zoom) {
    BITMAP *src = sheet(3);
    for (int i = 0; i < VIEW_COLS; i++) {
        int a = wrap_cell(x + i);
        for (int j = 0; j < VIEW_ROWS; j++) {
            int n = fringe[a][wrap_cell(y + j)].num;
            if (n >= 0 && n < FRINGEDB_SIZE)
                draw_picture(src, fringedb[n].icon, i, j, true);
        }
    }
}

// Objects of a cell are drawn in list order, later ones over earlier ones; the
// list is walked through a copy so it stays unchanged.
void Map::drawObjects(int x, int y, int zoom) {
    BITMAP *src = sheet(4);
    for (int i = 0; i < VIEW_COLS; i++) {
        int a = wrap_cell(x + i);
        for (int j = 0; j < VIEW_ROWS; j++) {
            ObjectList *list = objects[a][wrap_cell(y + j)];
            if (!list || !list->head)
                continue;
            ObjectList walk = *list;
            while (walk.head) {
                draw_picture(src, walk.head->icon, i, j, true);
                walk.delObject();
            }
        }
    }
}
