// World files and databases: each reader and writer beside its floor, a plain
// pack_fread / pack_fwrite of the same bytes, measured in the same run.
#include <benchmark/benchmark.h>

#include "dbparser.h"
#include "map.h"
#include "test_support.h"

namespace {

// Gives every cell a tile and fringe number kept in range by the modulo: for example, cell (1,2)
// gets tile (7 + 26) % TILEDB_SIZE and fringe (0 + 0) % FRINGEDB_SIZE. It then scatters 2000
// objects, and a cell hit twice gets one list, made on its first hit.
void fill_world() {
    for (int x = 0; x < MAP_SIZE; x++)
        for (int y = 0; y < MAP_SIZE; y++) {
            map.tile[x][y].num = (x * 7 + y * 13) % TILEDB_SIZE;
            map.fringe[x][y].num = (x / 5 + y / 3) % FRINGEDB_SIZE;
        }
    for (int i = 0; i < 2000; i++) {
        int x = (i * 37) % MAP_SIZE, y = (i * 91) % MAP_SIZE;
        if (!map.objects[x][y])
            map.objects[x][y] = new ObjectList();
        Object *ob = new Object();
        ob->num = i % 50;
        map.objects[x][y]->addObject(ob);
    }
}

// Each entry is three words, a 12-byte text, two words and a 2-byte text. The 12 and the 2 equal
// the lengths of the texts after them, terminating zero included. The whole buffer is written
// packed.
void write_database(const char *path, int entries) {
    std::vector<unsigned char> file;
    for (int i = 0; i < entries; i++) {
        append(file, words({i, i, 12}));
        file.insert(file.end(), {'T', 'i', 'l', 'e', ' ', 'n', 'u', 'm', 'b', 'e', 'r', 0});
        append(file, words({i % 13, 2}));
        file.insert(file.end(), {'a', 0});
    }
    write_packed(path, file);
}

struct World {
    TempFolder folder;
    std::vector<unsigned char> map_bytes, obj_bytes;
    // Saves the filled map once so the floor benchmarks can write and read its unpacked bytes, and
    // writes both databases for the reading benchmarks.
    World() {
        fill_world();
        map.save();
        map_bytes = unpack(MAP_FILE);
        obj_bytes = unpack(OBJECTS_FILE);
        write_database(TILES_DB, TILEDB_SIZE);
        write_database(FRINGE_DB, FRINGEDB_SIZE);
    }
};

World &world() {
    // The library is started before the static World is built on the first call, since its
    // constructor writes packed files; later calls return the same world.
    ensure_allegro();
    static World w;
    return w;
}

// The reading floor: one pack_fread of `len` bytes through a packed stream, with its result kept
// from being optimised away.
void read_floor(const char *path, size_t len) {
    std::vector<unsigned char> buf(len);
    PACKFILE *f = pack_fopen(path, F_READ_PACKED);
    benchmark::DoNotOptimize(pack_fread(buf.data(), (long)len, f));
    pack_fclose(f);
}

// The writing floor: the bytes map.save produced, written in one pack_fwrite through a packed
// stream.
void write_floor(const char *path, const std::vector<unsigned char> &bytes) {
    PACKFILE *f = pack_fopen(path, F_WRITE_PACKED);
    pack_fwrite(bytes.data(), (long)bytes.size(), f);
    pack_fclose(f);
}

void BM_MapLoad(benchmark::State &state) {
    world();
    for (auto _ : state) {
        state.PauseTiming();
        // Loading appends the file's objects to the cells' lists; they are released
        // between runs, outside the measured time, so every run loads the same world.
        release_world_lists(&map.objects[0][0], MAP_SIZE * MAP_SIZE);
        state.ResumeTiming();
        benchmark::DoNotOptimize(map.load());
    }
}

// Beside BM_MapLoad: reads the map and objects files at their full unpacked size, plus one byte of
// each database.
void BM_MapLoadFloor(benchmark::State &state) {
    World &w = world();
    for (auto _ : state) {
        read_floor(MAP_FILE, w.map_bytes.size());
        read_floor(OBJECTS_FILE, w.obj_bytes.size());
        read_floor(TILES_DB, 1);
        read_floor(FRINGE_DB, 1);
    }
}

// Nothing changes the world between runs, so every iteration writes the same files.
void BM_MapSave(benchmark::State &state) {
    world();
    for (auto _ : state)
        map.save();
}

void BM_MapSaveFloor(benchmark::State &state) {
    World &w = world();
    for (auto _ : state) {
        write_floor(MAP_FILE, w.map_bytes);
        write_floor(OBJECTS_FILE, w.obj_bytes);
    }
}

// The engine reads each database once and keeps its texts; here they are
// released between runs, outside the measured time, so memory stays flat.
void BM_DbReadTiles(benchmark::State &state) {
    world();
    for (auto _ : state) {
        db_readtiles();
        state.PauseTiming();
        release_db_texts(tiledb, TILEDB_SIZE);
        state.ResumeTiming();
    }
}

void BM_DbReadTilesFloor(benchmark::State &state) {
    world();
    // The unpacked size is found once, before the loop, so only the floor read is timed.
    std::vector<unsigned char> bytes = unpack(TILES_DB);
    for (auto _ : state)
        read_floor(TILES_DB, bytes.size());
}

void BM_DbReadFringe(benchmark::State &state) {
    world();
    for (auto _ : state) {
        db_readfringe();
        state.PauseTiming();
        release_db_texts(fringedb, FRINGEDB_SIZE);
        state.ResumeTiming();
    }
}

void BM_DbReadFringeFloor(benchmark::State &state) {
    world();
    // As for tiles, the size is found outside the timed loop.
    std::vector<unsigned char> bytes = unpack(FRINGE_DB);
    for (auto _ : state)
        read_floor(FRINGE_DB, bytes.size());
}

}  // namespace

BENCHMARK(BM_MapLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLoadFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapSaveFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbReadTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DbReadTilesFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DbReadFringe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DbReadFringeFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
