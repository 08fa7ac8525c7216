// The column scanner.
#include <gtest/gtest.h>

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

}  // namespace
