// The game-server connection: start-up, a connect that the user can give up, the outgoing queue
// (sent oldest first, each packet whole) and the reading of at most one framed message a tick.
#include "network.h"

#include "chat.h"
#include "quit.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

Connection *server = NULL;

Connection *net_new_connection() {
    Connection *conn = (Connection *)calloc(1, sizeof(Connection));
    if (conn)
        conn->sock = INVALID_SOCKET;
    return conn;
}

int net_init() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        puts("WS: could not initialize winsock2!");
        return 0;
    }
    if (LOBYTE(data.wVersion) != 2 || HIBYTE(data.wVersion) != 2) {
        puts("WS: wrong version of winsock!");
        WSACleanup();
        return 0;
    }
    return -1;
}

uint32_t net_resolve(const char *host) {
    uint32_t addr = inet_addr(host);
    if (addr != INADDR_NONE)
        return addr;
    struct hostent *entry = gethostbyname(host);
    if (entry && entry->h_addrtype == AF_INET && entry->h_addr_list[0]) {
        struct in_addr found;
        memcpy(&found, entry->h_addr_list[0], sizeof(found));
        printf("resolved %s to %s\n", host, inet_ntoa(found));
        return found.s_addr;
    }
    printf("cannot resolve %s\n", host);
    return INADDR_NONE;
}

// True once the program is to end, or ESC waits in the key buffer: a connect gives up.
static bool connect_given_up() {
    return quit_flag.load() || escape_pressed.load();
}

// Waits until a connect begun without blocking has ended, however long the system takes,
// looking every NET_CONNECT_STEP_MS whether the user has given up. 0 when connected;
// otherwise -1 with errno set: the connect's own error, or ECANCELED when given up.
static int wait_connected(SOCKET sock) {
    for (;;) {
        if (connect_given_up()) {
            errno = ECANCELED;
            return -1;
        }
        fd_set writes;
        FD_ZERO(&writes);
        FD_SET(sock, &writes);
        struct timeval wait = {0, NET_CONNECT_STEP_MS * 1000};
        int ready = select(sock + 1, NULL, &writes, NULL, &wait);
        if (ready < 0 && errno != EINTR)
            return -1;
        if (ready > 0) {
            int error = 0;
            socklen_t size = sizeof(error);
            if (getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &size) < 0)
                return -1;
            errno = error;
            return error == 0 ? 0 : -1;
        }
    }
}

// connect with the system's own outcome, given up as soon as the close button or ESC is
// pressed. The socket is blocking again afterwards, as the sends expect. 0 when connected,
// else -1 with errno set.
static int connect_unless_given_up(SOCKET sock, const struct sockaddr_in *addr) {
    int flags = fcntl(sock, F_GETFL, 0);
    fcntl(sock, F_SETFL, flags | O_NONBLOCK);
    int result = connect(sock, (const struct sockaddr *)addr, sizeof(*addr));
    if (result < 0 && errno == EINPROGRESS)
        result = wait_connected(sock);
    int error = errno;
    fcntl(sock, F_SETFL, flags);
    errno = error;
    return result;
}

int net_connect(Connection **conn, const char *host, unsigned short port) {
    SOCKET sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock == INVALID_SOCKET) {
        (*conn)->error = errno;
        perror("socket");
        return -1;
    }
    struct sockaddr_in addr;
    memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = net_resolve(host);
    printf("trying to connect server... ");
    fflush(stdout);
    if (connect_unless_given_up(sock, &addr) < 0) {
        (*conn)->error = errno;
        perror("connect");
        closesocket(sock);
        return -1;
    }
    puts("connected!");
    Connection *c = *conn;
    c->sock = sock;
    c->packets = NULL;
    recv_buffer_clear(&c->inbuf);
    c->error = 0;
    c->state = -1;
    return 0;
}

// Adds `what` to the chat, followed by the system's text for `error` (an errno) unless it is 0.
static void net_tell(const char *what, int error) {
    char line[CHAT_TEXT_SIZE];
    if (error)
        snprintf(line, sizeof(line), "%s: %s", what, strerror(error));
    else
        snprintf(line, sizeof(line), "%s", what);
    chat_add_line(line);
}

void net_tell_connect_failure(Connection *conn, unsigned short port) {
    char what[64];
    snprintf(what, sizeof(what), "Could not connect to Kor server on port %u", (unsigned)port);
    net_tell(what, conn->error);
}

// What the chat says when the connection ends: the server ended the stream or
// the socket failed; or kornet closed it on an empty message.
static const char *const SERVER_CLOSED = "The Kor server closed the connection";
static const char *const EMPTY_MESSAGE_CLOSED = "The connection was closed on an empty message";

// Closes the connection for good; queued and buffered data is dropped with it: typed lines
// are dropped from now on. The chat says `why` (unless none is given), with the system's
// reason when an error (`error`, an errno; 0 for none) ended it.
static void net_close(Connection *conn, const char *why, int error) {
    conn->state = 0;
    closesocket(conn->sock);
    recv_buffer_clear(&conn->inbuf);
    printf("client %d exited\n", (int)conn->sock);
    if (why)
        net_tell(why, error);
}

void net_queue_packet(Connection **conn, int type, const char *text) {
    Connection *c = *conn;
    if (c->state == 0)
        return;
    int n = (int)strlen(text);
    if (n > PACKET_MAX_LENGTH) {
        // Its header could not carry the length: the server would read past the message.
        fprintf(stderr, "packet too long: %d bytes, not sent\n", n);
        return;
    }
    printf("allocating packet with %d bytes\n", n);
    Packet *packet = (Packet *)malloc(sizeof(Packet));
    unsigned char *data = (unsigned char *)malloc(n + PACKET_HEADER_SIZE + 1);
    if (!packet || !data) {
        free(packet);
        free(data);
        return;
    }
    packet->next = NULL;
    packet->data = data;
    Packet **tail = &c->packets;
    while (*tail)
        tail = &(*tail)->next;
    *tail = packet;
    puts("writing header");
    packet_put_header(data, n, type);
    memcpy(data + PACKET_HEADER_SIZE, text, n + 1);
}

void net_clear_queue(Connection *conn) {
    while (conn->packets) {
        Packet *packet = conn->packets;
        puts("cleaning...");
        conn->packets = packet->next;
        free(packet->data);
        free(packet);
    }
}

// Sends all `len` bytes, continuing after short sends. Returns the count sent, or -1.
static int send_whole(SOCKET sock, const unsigned char *data, int len) {
    int done = 0;
    while (done < len) {
        ssize_t sent = send(sock, data + done, len - done, 0);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return SOCKET_ERROR;
        }
        done += (int)sent;
    }
    return done;
}

void net_flush(Connection *conn) {
    if (conn->state == 0)
        return;
    for (Packet *packet = conn->packets; packet && conn->state != 0; packet = packet->next) {
        const char *text = (const char *)packet->data + PACKET_HEADER_SIZE;
        int len = (int)strlen(text) + PACKET_HEADER_SIZE;
        int sent = send_whole(conn->sock, packet->data, len);
        int error = errno;  // the send's, before the trace can change it
        // The login text holds the password: it is never traced.
        int type = packet_type(packet->data);
        printf("[NET] sent: %s (%i bytes)\n", type == MSG_LOGIN ? "" : text, sent);
        if (sent == SOCKET_ERROR) {
            perror("send");
            net_close(conn, SERVER_CLOSED, error);
        }
    }
    net_clear_queue(conn);
}

int net_recv_packet(Connection *conn, char **text) {
    RecvBuffer *buf = &conn->inbuf;
    if (!recv_buffer_has_message(buf)) {
        ssize_t got = recv(conn->sock, recv_buffer_tail(buf), recv_buffer_space(buf), 0);
        if (got == SOCKET_ERROR) {
            net_close(conn, SERVER_CLOSED, errno);
            return -1;
        }
        if (got == 0) {
            // The server closed the connection.
            puts("zero length packet!!");
            net_close(conn, SERVER_CLOSED, 0);
            return 0;
        }
        recv_buffer_added(buf, (int)got);
    }
    int type = 0;
    int length = 0;
    int frame = recv_buffer_take(buf, &type, &length, text);
    if (frame == FRAME_NONE)
        return NET_NO_MESSAGE;
    if (length == 0) {
        // Told by net_poll once the message itself is shown, so that the notice is the last line.
        puts("zero length packet!!");
        net_close(conn, NULL, 0);
    }
    if (frame == FRAME_BAD)
        puts("packet NOT OK!");
    return type;
}

void net_handle_message(Connection *conn, NetMessage *msg) {
    (void)conn;
    if (msg->type == 2 || msg->type == 4 || msg->type == 6)
        chat_add_line(msg->text);
}

void net_poll(Connection *conn) {
    if (conn->state != -1)
        return;
    // A whole message already buffered is taken without waiting for the socket.
    if (!recv_buffer_has_message(&conn->inbuf)) {
        fd_set reads;
        FD_ZERO(&reads);
        FD_SET(conn->sock, &reads);
        struct timeval no_wait = {0, 0};
        int ready = select(conn->sock + 1, &reads, NULL, NULL, &no_wait);
        if (ready == -1) {
            perror("select");
            return;
        }
        if (ready == 0)
            return;
    }
    NetMessage msg = {NULL, 0};
    msg.type = net_recv_packet(conn, &msg.text);
    if (msg.type == NET_NO_MESSAGE)
        return;
    printf("Received message type: %d %s\n", (int)msg.type, msg.text ? msg.text : "");
    if (!msg.text)
        return;
    net_handle_message(conn, &msg);
    free(msg.text);
    // A message read whole that leaves the connection closed was an empty one: its
    // notice comes after the message's own chat line.
    if (conn->state == 0)
        net_tell(EMPTY_MESSAGE_CLOSED, 0);
}

void do_network() {
    if (!server)
        return;
    net_flush(server);
    net_poll(server);
}
