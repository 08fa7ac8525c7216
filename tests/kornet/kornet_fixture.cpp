/*
 * Gives each kornet test a fresh client state. SetUp starts the library and sockets once per
 * process, empties the chat log and input line, and wires a new connection to one end of a Unix
 * socket pair, keeping the other end as `peer`. `peer` is non-blocking, so `server_reads` returns
 * what has arrived without waiting. TearDown closes the client socket only while the connection is
 * still marked open, then frees its queue, the connection and the log.
 */
#include "kornet_fixture.h"

#include <allegro.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

// Header plus text, as the client puts them on the wire; tests compare against it.
std::string frame(int type, const std::string &text) {
    unsigned char header[PACKET_HEADER_SIZE];
    packet_put_header(header, (int)text.size(), type);
    return std::string((const char *)header, PACKET_HEADER_SIZE) + text;
}

// Frees every log line and leaves `chat_lines` NULL, so SetUp and TearDown may both call it.
static void free_chat_log() {
    while (chat_lines) {
        ChatLine *next = chat_lines->next;
        free(chat_lines);
        chat_lines = next;
    }
}

void KornetTest::SetUp() {
    // Tests call TearDown and SetUp again inside one test, so the library is installed only once.
    static bool started = false;
    if (!started) {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(8);
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        started = true;
    }
    free_chat_log();
    chat_typing = 0;
    chat_init();
    int pair[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
    peer = pair[1];
    fcntl(peer, F_SETFL, O_NONBLOCK);
    server = net_new_connection();
    server->sock = pair[0];
    // -1 marks the connection as open, which the network tests expect of a live one.
    server->state = -1;
}

void KornetTest::TearDown() {
    // A test that closes the socket itself sets state 0, so closing again is skipped.
    if (server->state == -1)
        closesocket(server->sock);
    net_clear_queue(server);
    free(server);
    server = NULL;
    close(peer);
    free_chat_log();
}

void KornetTest::server_writes(const std::string &bytes) {
    size_t done = 0;
    // A write may take only part of the bytes, so it loops until all are written.
    while (done < bytes.size()) {
        ssize_t n = write(peer, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            ADD_FAILURE() << "write to the client failed";
            return;
        }
        done += (size_t)n;
    }
}

std::string KornetTest::server_reads() {
    std::string out;
    char buf[4096];
    ssize_t n;
    // On the non-blocking peer, read stops the loop with -1 once nothing is waiting, or 0 after
    // the client closes.
    while ((n = read(peer, buf, sizeof(buf))) > 0)
        out.append(buf, (size_t)n);
    return out;
}

std::vector<std::string> KornetTest::chat_log() {
    std::vector<std::string> lines;
    for (ChatLine *line = chat_lines; line; line = line->next)
        lines.push_back(line->text);
    return lines;
}
