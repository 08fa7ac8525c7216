// The world's files: the map file (ground and fringe number of every cell) and
// the objects file (the objects lying in cells), and the drawing of the view.
#include "map.h"
#include "dbparser.h"
#include "display.h"
#include "kor.h"

#include <string.h>

Map map;

static const long MAP_RECORD = 8;
static const long MAP_BYTES = (long)MAP_SIZE * MAP_SIZE * MAP_RECORD;

static bool in_world(int32_t v) {
    return v >= 0 && v < MAP_SIZE;
}

// Map file: rows y = 0..549, within a row columns x = 0..549; ground, then fringe number.
int32_t Map::load() {
    std::vector<unsigned char> buf;
    int r = pack_read_all(MAP_FILE, buf, MAP_BYTES);
    if (r == -2 || (r == 0 && (long)buf.size() < MAP_BYTES)) {
        // Refused whole, so that no program runs on half a world or saves over it.
        log_println("*** Damaged map file '%s'", MAP_FILE);
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Damaged map file!!\nCould not read '%s'", MAP_FILE);
        return -1;
    }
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
    loadObjects();
    db_readtiles();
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
    if (pack_write_safely(MAP_FILE, buf.data(), MAP_BYTES) != 0)
        log_println("*** Could not save '%s'", MAP_FILE);
    saveObjects();
}

// Objects file: records of row, column, count and the object numbers, up to the end.
// A loaded object gets only its number from the file; its picture on the object
// sheet is the picture of the same number.
void Map::loadObjects() {
    std::vector<unsigned char> buf;
    if (pack_read_all(OBJECTS_FILE, buf) != 0)
        return;
    const unsigned char *p = buf.data();
    size_t n = buf.size(), pos = 0;
    while (n - pos >= 12) {
        int32_t y = get_le32(p + pos);
        int32_t x = get_le32(p + pos + 4);
        int32_t count = get_le32(p + pos + 8);
        pos += 12;
        if (count <= 0)
            continue;
        if ((uint64_t)count * 4 > n - pos)
            return;  // the record runs past the end of the file
        if (in_world(x) && in_world(y)) {
            if (!objects[x][y])
                objects[x][y] = new ObjectList();
            for (int32_t i = 0; i < count; i++) {
                Object *ob = new Object();
                ob->num = get_le32(p + pos + 4 * (size_t)i);
                ob->icon = ob->num;
                objects[x][y]->addObject(ob);
            }
        }
        pos += (size_t)count * 4;
    }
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
    if (pack_write_safely(OBJECTS_FILE, buf.data(), (long)buf.size()) != 0)
        log_println("*** Could not save '%s'", OBJECTS_FILE);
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
