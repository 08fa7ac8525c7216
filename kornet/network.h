// The one connection to the game server: outgoing queue, framing and message dispatch.
#ifndef KORNET_NETWORK_H
#define KORNET_NETWORK_H

#include "packet.h"
#include "winsock.h"

#include <stdint.h>

// Packet types the client sends.
const int MSG_LOGIN = 3;
const int MSG_SAY = 6;

// One outgoing message, owned by the queue.
struct Packet {
    Packet *next;         // the packet queued after this one (none for the newest)
    unsigned char *data;  // header, text and a terminating zero that is not sent
};

struct Connection {
    SOCKET sock;         // valid while connected
    int32_t state;       // 0 closed, -1 connected
    Packet *packets;     // oldest queued packet first; none when empty
    RecvBuffer inbuf;    // received bytes not yet taken as messages
    int32_t error;       // errno of the last failed connect; 0 after a successful one
};

// One received message.
struct NetMessage {
    char *text;    // heap copy of the text, or none
    int32_t type;  // packet type, -1 when the receive failed
};

// net_recv_packet's result when no whole message has arrived yet.
const int NET_NO_MESSAGE = -2;

// How often a connect's wait looks whether the close button or ESC has ended it (ms).
// The wait itself has no time-out of its own: the system's connect decides.
const int NET_CONNECT_STEP_MS = 100;

extern Connection *server;

Connection *net_new_connection();
int net_init();
uint32_t net_resolve(const char *host);
int net_connect(Connection **conn, const char *host, unsigned short port);
// Adds the chat line that tells why the last connect to `port` failed.
void net_tell_connect_failure(Connection *conn, unsigned short port);
void net_queue_packet(Connection **conn, int type, const char *text);
void net_clear_queue(Connection *conn);
void net_flush(Connection *conn);
int net_recv_packet(Connection *conn, char **text);
void net_handle_message(Connection *conn, NetMessage *msg);
void net_poll(Connection *conn);
void do_network();

#endif
