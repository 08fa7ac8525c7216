// The network client's receiving side: bytes from a hostile server arrive in
// chunks over a local socket pair, and the client takes them a tick at a time
// as its tick loop does (net_poll: at most one read and one message a tick).
//
// Input: a run of steps. A step byte below 0xF0 is the length of a chunk of
// bytes that follows it (cut short by the end of the input), written to the
// client, then one tick; a step byte of 0xF0 or more is 1 to 16 ticks without
// new bytes. At the end the client takes all that is left, then the server
// closes the connection and one more tick must see it closed.
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "chat.h"
#include "fuzz_support.h"
#include "network.h"

static int peer = -1;

static void check_state() {
    if (server->inbuf.used < 0 || server->inbuf.used > RECV_BUFFER_SIZE)
        abort();
    int lines = 0;
    for (ChatLine *line = chat_lines; line; line = line->next, lines++)
        if (!memchr(line->text, 0, CHAT_TEXT_SIZE))
            abort();
    if (lines > CHAT_MAX_LINES)
        abort();
}

static void tick() {
    net_poll(server);
    check_state();
}

static bool bytes_waiting() {
    int n = 0;
    return server->state == -1 && ioctl(server->sock, FIONREAD, &n) == 0 && n > 0;
}

static void server_writes(const uint8_t *data, size_t size) {
    size_t done = 0;
    while (done < size && server->state == -1) {
        ssize_t n = send(peer, data + done, size - done, MSG_NOSIGNAL);
        if (n > 0)
            done += (size_t)n;
        else
            tick();  // the pair is full: the client reads some of it first
    }
}

static void connect_pair() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        abort();
    peer = pair[1];
    fcntl(peer, F_SETFL, O_NONBLOCK);
    if (!server)
        server = net_new_connection();
    server->sock = pair[0];
    server->state = -1;
    recv_buffer_clear(&server->inbuf);
}

static void free_chat_log() {
    while (chat_lines) {
        ChatLine *next = chat_lines->next;
        free(chat_lines);
        chat_lines = next;
    }
    chat_init();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool quiet = false;
    if (!quiet) {
        fuzz_start(".");
        if (!freopen("/dev/null", "w", stdout))  // the client traces every message
            abort();
        quiet = true;
    }
    connect_pair();
    size_t pos = 0;
    while (pos < size) {
        uint8_t step = data[pos++];
        if (step >= 0xF0) {
            for (int i = 0; i < step - 0xEF; i++)
                tick();
            continue;
        }
        size_t n = step < size - pos ? step : size - pos;
        server_writes(data + pos, n);
        pos += n;
        tick();
    }
    while (server->state == -1 && (bytes_waiting() || recv_buffer_has_message(&server->inbuf)))
        tick();
    shutdown(peer, SHUT_WR);
    tick();
    if (server->state != 0)
        abort();
    close(peer);
    free_chat_log();
    return 0;
}
