// The column scanner, and the number columns read at the edges of the 32-bit range.
#include <gtest/gtest.h>

#include <limits.h>

#include "tables.h"

namespace {

struct EatTabsCase {
    std::string line;
    int start;
    int expected;
};

TEST(EatTabs, FirstNonTabAtOrAfterStart) {
    const EatTabsCase cases[] = {
        {"abc", 0, 0},       {"\t\tabc", 0, 2},   {"a\t\tb", 1, 3}, {"a\t\tb", 3, 3},
        {"\t\t\t", 0, 3},    {"", 0, 0},          {"ab\t", 3, 3},   {"\t \t", 0, 1},
    };
    for (const EatTabsCase &c : cases)
        EXPECT_EQ(eat_tabs(c.line, c.start), c.expected) << "line \"" << c.line << "\" from " << c.start;
}

// A number column's text, and what it reads as: its value, or a refused line.
struct NumberCase {
    const char *text;
    bool fits;
    int32_t value;
};

const NumberCase number_cases[] = {
    {"2147483647", true, INT32_MAX},
    {"-2147483648", true, INT32_MIN},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"4294967303", false, 0},  // would wrap to 7
    {"99999999999999999999999", false, 0},
    {"0002147483647", true, INT32_MAX},
    {"-0002147483648", true, INT32_MIN},
    {"+5", true, 5},
    {"  12abc", true, 12},
    {"abc", true, 0},
    {"", true, 0},
};

// A line whose number columns hold 1, 2 and 3, with `text` in column `col`
// (0-based), and the field it fills.
struct NumberColumn {
    TableFormat format;
    int col;
    int32_t TableRecord::*field;
};

const NumberColumn number_columns[] = {
    {TILE_TABLE, 0, &TableRecord::num},
    {TILE_TABLE, 1, &TableRecord::icon},
    {TILE_TABLE, 3, &TableRecord::third},
    {OBJECT_TABLE, 0, &TableRecord::num},
    {OBJECT_TABLE, 1, &TableRecord::icon},
};

std::string line_with(int col, const std::string &text) {
    std::string cols[5] = {"1", "2", "Name", "3", "rest"};
    cols[col] = text;
    return cols[0] + "\t" + cols[1] + "\t" + cols[2] + "\t" + cols[3] + "\t" + cols[4];
}

TEST(CutLine, NumberColumnsReadAsAtoiWithinThe32BitRange) {
    for (const NumberColumn &c : number_columns) {
        for (const NumberCase &n : number_cases) {
            // Where a run of tabs counts as one (every tile column, the first
            // object column) an empty column is no column.
            if (!*n.text && (c.format == TILE_TABLE || c.col == 0))
                continue;
            std::string line = line_with(c.col, n.text);
            SCOPED_TRACE(testing::Message() << (c.format == TILE_TABLE ? "tile" : "object")
                                            << " column " << c.col + 1 << ": \"" << n.text << "\"");
            TableRecord rec = {-7, -7, "old", -7, "old"};
            CutResult cut = cut_line(line, c.format, rec);
            if (n.fits) {
                ASSERT_EQ(cut, LINE_CUT);
                EXPECT_EQ(rec.*c.field, n.value);
                EXPECT_EQ(rec.name, "Name");
                EXPECT_EQ(rec.rest, "rest");
            } else {
                EXPECT_EQ(cut, NUMBER_OUT_OF_RANGE);
                EXPECT_EQ(rec.num, -7);  // a refused line leaves the record as it was
                EXPECT_EQ(rec.name, "old");
            }
        }
    }
}

// A line that is too short is told apart from one with a number out of range,
// also when both are true of it.
TEST(CutLine, ShortLinesAreToldApart) {
    TableRecord rec;
    EXPECT_EQ(cut_line("4294967303\t2\tA", TILE_TABLE, rec), LINE_TOO_SHORT);
    EXPECT_EQ(cut_line("1\t2\tA", OBJECT_TABLE, rec), LINE_TOO_SHORT);
    EXPECT_EQ(cut_line("1\t2\tA\t0\t4294967303", TILE_TABLE, rec), LINE_CUT);  // the prefix is text
    EXPECT_EQ(rec.rest, "4294967303");
    EXPECT_EQ(cut_line("1\t2\tA\t4294967303\tx", OBJECT_TABLE, rec), LINE_CUT);  // the flag is no number
    EXPECT_EQ(rec.third, 1);
}

}  // namespace
