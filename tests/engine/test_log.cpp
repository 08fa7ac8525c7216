/*
 * Tests the run log. Without an open log, log_print, log_println and close_log return -1 and no
 * file is made. open_log starts a file with a ctime-form time line, replacing any earlier run.
 * Entries then join until a newline; each call returns its byte count, such as 20 for "
 * data/images.dat: ", and is on disk before closing. TearDown closes the log after every test.
 */
#include <gtest/gtest.h>
#include <regex>

#include "test_support.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    void TearDown() override { close_log(); }
    TempFolder folder;
};

TEST_F(LogTest, CallsWithoutAnOpenLogWriteNothing) {
    EXPECT_EQ(-1, log_print("x %d", 1));
    EXPECT_EQ(-1, log_println("y"));
    EXPECT_EQ(-1, close_log());
    EXPECT_NE(0, access("kor.log", F_OK));
}

TEST_F(LogTest, EntriesJoinIntoLinesAndTheLastEndsWithoutNewline) {
    ASSERT_EQ(0, open_log("kor.log"));
    EXPECT_EQ(20, log_print("   %s: ", "data/images.dat"));
    EXPECT_EQ(2, log_println("OK"));
    log_print("\n*** Shutting down");
    // Every entry is on disk before the log is closed.
    std::string text = read_plain("kor.log");
    size_t first_end = text.find('\n');
    ASSERT_NE(std::string::npos, first_end);
    std::regex ctime_form("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
    EXPECT_TRUE(std::regex_match(text.substr(0, first_end), ctime_form)) << text;
    EXPECT_EQ("   data/images.dat: OK\n\n*** Shutting down", text.substr(first_end + 1));
    EXPECT_EQ(-1, close_log());
    EXPECT_EQ(-1, log_println("after close"));
}

TEST_F(LogTest, OpeningAgainReplacesThePreviousRun) {
    ASSERT_EQ(0, open_log("kor.log"));
    log_println("first run");
    close_log();
    ASSERT_EQ(0, open_log("kor.log"));
    log_println("second run");
    std::string text = read_plain("kor.log");
    EXPECT_EQ(std::string::npos, text.find("first run"));
    EXPECT_NE(std::string::npos, text.find("second run"));
}

TEST_F(LogTest, AFileThatCannotBeCreatedLeavesNoLog) {
    EXPECT_EQ(-1, open_log("no/such/folder/kor.log"));
    EXPECT_EQ(-1, log_println("nothing"));
}

}  // namespace
