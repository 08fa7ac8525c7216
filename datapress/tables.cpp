// Cutting table lines into columns. Tile tables take a run of tabs between two
// columns as one separator, whose extra tabs stay at the front of the next
// column; the object table takes every tab as a separator of its own.
#include "tables.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include <utility>

int eat_tabs(std::string line, int start) {
    int len = (int)line.size();
    int i = start < 0 ? 0 : start;
    while (i < len && line[i] == '\t')
        i++;
    return i < len ? i : len;
}

bool is_comment_line(const std::string &line) {
    return !line.empty() && line[0] == '*';
}

bool is_blank_line(const std::string &line) {
    return line.find_first_not_of("\t ") == std::string::npos;
}

// Finds the tab that ends the column beginning at `from`; with `skip_tabs` the
// search starts after the column's leading tabs. False when the line ends first.
static bool column_end(const std::string &line, size_t from, bool skip_tabs, size_t &tab) {
    size_t p = skip_tabs ? (size_t)eat_tabs(line, (int)from) : from;
    tab = line.find('\t', p);
    return tab != std::string::npos;
}

// The text of line[from, to), ended early by a zero byte.
static std::string column_text(const std::string &line, size_t from, size_t to) {
    size_t zero = line.find('\0', from);
    if (zero < to)
        to = zero;
    return line.substr(from, to - from);
}

// A number column read as atoi reads it (leading white space, a sign, the digits
// up to the first other character; no digits give 0), never looking beyond the
// column. False when the number does not fit a 32-bit signed integer.
static bool column_number(const std::string &line, size_t from, size_t to, int32_t &value) {
    errno = 0;
    long long n = strtoll(column_text(line, from, to).c_str(), NULL, 10);
    if (errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return false;
    value = (int32_t)n;
    return true;
}

CutResult cut_line(const std::string &line, TableFormat format, TableRecord &rec) {
    // Positions are 32-bit wide, as eat_tabs takes them.
    if (line.size() > (size_t)INT_MAX)
        return LINE_TOO_SHORT;
    bool tab_runs = format == TILE_TABLE;
    size_t start[4], end[4];
    size_t from = 0;
    for (int col = 0; col < 4; col++) {
        start[col] = from;
        if (!column_end(line, from, col == 0 || tab_runs, end[col]))
            return LINE_TOO_SHORT;
        from = end[col] + 1;
    }
    TableRecord cut;
    if (!column_number(line, start[0], end[0], cut.num) || !column_number(line, start[1], end[1], cut.icon))
        return NUMBER_OUT_OF_RANGE;
    if (!tab_runs)  // the flag: only the character just before the tab counts
        cut.third = line[end[3] - 1] == '0' ? 0 : 1;
    else if (!column_number(line, start[3], end[3], cut.third))
        return NUMBER_OUT_OF_RANGE;
    cut.name = column_text(line, start[2], end[2]);
    cut.rest = column_text(line, from, line.size());
    rec = std::move(cut);
    return LINE_CUT;
}
