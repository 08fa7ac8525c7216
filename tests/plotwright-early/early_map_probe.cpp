// Reads early map folders for the end-to-end tests, straight from the bytes of
// the files (not through the editor's own reader).
//
//   early_map_probe cells DIR X Y [X Y ...]  "X Y GROUND PASSABLE FRINGE FRINGE_PASSABLE" a cell
//   early_map_probe objects DIR              one line a record: "X Y COUNT" and six numbers an object
//   early_map_probe diff BEFORE AFTER        "cell X Y ..." (AFTER's values) for every cell that
//                                            differs; "objects X Y" where the records differ
// Exit status 0; 2 when a map file is no whole early map (or the arguments are wrong).
#include <allegro.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kor.h"

namespace {

const int SIZE = 550;
const size_t CELL = 16;
const size_t MAP_BYTES = CELL * SIZE * SIZE;

typedef std::map<std::pair<int, int>, std::vector<int32_t>> Records;

bool read_cells(const std::string &dir, std::vector<unsigned char> &out) {
    return pack_read_all((dir + "/data/map/map1.map").c_str(), out) == 0 && out.size() >= MAP_BYTES;
}

// Whole records only, in file order; a later record for a cell replaces the earlier.
Records read_objects(const std::string &dir, std::vector<std::pair<int, int>> *order = nullptr) {
    Records out;
    std::vector<unsigned char> b;
    if (pack_read_all((dir + "/data/map/map1.obj").c_str(), b) != 0)
        return out;
    size_t pos = 0;
    while (b.size() - pos >= 12) {
        int32_t x = get_le32(&b[pos]), y = get_le32(&b[pos + 4]), count = get_le32(&b[pos + 8]);
        size_t len = count > 0 ? (size_t)count * 24 : 0;
        if (len > b.size() - pos - 12)
            break;
        std::vector<int32_t> fields{count};
        for (size_t i = 0; i < len; i += 4)
            fields.push_back(get_le32(&b[pos + 12 + i]));
        out[std::make_pair(x, y)] = fields;
        if (order)
            order->push_back(std::make_pair(x, y));
        pos += 12 + len;
    }
    return out;
}

void print_cell(const std::vector<unsigned char> &m, int x, int y, const char *prefix) {
    const unsigned char *p = &m[CELL * ((size_t)y * SIZE + x)];
    printf("%s%d %d %d %d %d %d\n", prefix, x, y, get_le32(p), get_le32(p + 4), get_le32(p + 8),
           get_le32(p + 12));
}

int cells(int argc, char **argv) {
    std::vector<unsigned char> m;
    if (!read_cells(argv[2], m))
        return 2;
    for (int i = 3; i + 1 < argc; i += 2) {
        int x = atoi(argv[i]), y = atoi(argv[i + 1]);
        if (x < 0 || x >= SIZE || y < 0 || y >= SIZE)
            return 2;
        print_cell(m, x, y, "");
    }
    return 0;
}

int objects(const char *dir) {
    std::vector<std::pair<int, int>> order;
    Records r = read_objects(dir, &order);
    for (auto &cell : order) {
        printf("%d %d", cell.first, cell.second);
        for (int32_t v : r[cell])
            printf(" %d", v);
        printf("\n");
    }
    return 0;
}

int diff(const char *before_dir, const char *after_dir) {
    std::vector<unsigned char> a, b;
    if (!read_cells(before_dir, a) || !read_cells(after_dir, b))
        return 2;
    for (int y = 0; y < SIZE; y++)
        for (int x = 0; x < SIZE; x++) {
            size_t at = CELL * ((size_t)y * SIZE + x);
            if (!std::equal(a.begin() + at, a.begin() + at + CELL, b.begin() + at))
                print_cell(b, x, y, "cell ");
        }
    Records ra = read_objects(before_dir), rb = read_objects(after_dir);
    for (auto &r : rb)
        if (!ra.count(r.first) || ra[r.first] != r.second)
            printf("objects %d %d\n", r.first.first, r.first.second);
    for (auto &r : ra)
        if (!rb.count(r.first))
            printf("objects %d %d\n", r.first.first, r.first.second);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "cells" && argc >= 3)
        return cells(argc, argv);
    if (mode == "objects" && argc == 3)
        return objects(argv[2]);
    if (mode == "diff" && argc == 4)
        return diff(argv[2], argv[3]);
    fprintf(stderr, "usage: early_map_probe cells DIR X Y ... | objects DIR | diff BEFORE AFTER\n");
    return 2;
}
