// Cutting the lines of the packer's text tables into the five values of a record.
#ifndef DATAPRESS_TABLES_H
#define DATAPRESS_TABLES_H

#include <stdint.h>
#include <string>

// The two table layouts: tile tables ("tiles.txt", "fringe.txt") take a run of
// tabs as one separator; the object table ("objects.txt") takes every tab as one.
enum TableFormat { TILE_TABLE, OBJECT_TABLE };

// The five values of one record line, in the order they are written.
// `third` is `passable` in a tile record and `flag` in an object record;
// `rest` is `prefix` or `text`, everything after the fourth column.
struct TableRecord {
    int32_t num;
    int32_t icon;
    std::string name;
    int32_t third;
    std::string rest;
};

// Index of the first character at or after `start` that is not a tab; the
// line's length when only tabs follow.
int eat_tabs(std::string line, int start);

// True for a comment line: its very first character is '*'.
bool is_comment_line(const std::string &line);

// True for a line that holds nothing but tabs and blanks, or nothing at all.
bool is_blank_line(const std::string &line);

// What became of a line: cut into a record, or refused, and why.
enum CutResult {
    LINE_CUT,
    LINE_TOO_SHORT,       // it ends before the tab that ends its fourth column
    NUMBER_OUT_OF_RANGE,  // a number column does not fit a 32-bit signed integer
};

// Cuts `line` (without its line break) into `rec`. A refused line leaves `rec`
// as it was.
CutResult cut_line(const std::string &line, TableFormat format, TableRecord &rec);

#endif
