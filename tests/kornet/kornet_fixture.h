// Shared set-up for kornet's unit tests: the library without a window, an empty chat,
// and a connection whose socket is one end of a local socket pair.
#ifndef KORNET_TEST_FIXTURE_H
#define KORNET_TEST_FIXTURE_H

#include "chat.h"
#include "network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class KornetTest : public ::testing::Test {
protected:
    int peer = -1;  // the server's end of the pair

    void SetUp() override;
    void TearDown() override;

    // Writes bytes to the client as the server would.
    void server_writes(const std::string &bytes);
    // Reads everything the client has sent so far.
    std::string server_reads();
    // The chat log, newest line first.
    static std::vector<std::string> chat_log();
};

std::string frame(int type, const std::string &text);

#endif
