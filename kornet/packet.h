// Message framing on the game-server connection: a 4-byte header (16-bit big-endian
// text length, 16-bit big-endian type) followed by the text, without a terminator.
#ifndef KORNET_PACKET_H
#define KORNET_PACKET_H

const int PACKET_HEADER_SIZE = 4;
// The longest text a header's 16-bit length can announce.
const int PACKET_MAX_LENGTH = 65535;
// The longest text the client accepts from the server.
const int PACKET_MAX_TEXT = 496;
// The most bytes taken from the socket by one read.
const int PACKET_READ_SIZE = 500;
// Room for the longest message a header can announce, plus one read.
const int RECV_BUFFER_SIZE = PACKET_HEADER_SIZE + PACKET_MAX_LENGTH + PACKET_READ_SIZE;

// Writes the header for a text of `length` bytes: the low 16 bits of each value.
void packet_put_header(unsigned char *out, int length, int type);
int packet_length(const unsigned char *header);
int packet_type(const unsigned char *header);

// Received bytes not yet taken as whole messages.
struct RecvBuffer {
    unsigned char data[RECV_BUFFER_SIZE];
    int used;
};

// Outcome of recv_buffer_take.
enum {
    FRAME_NONE = 0,  // no whole message in the buffer yet
    FRAME_OK = 1,    // a message whose text is accepted
    FRAME_BAD = 2    // a whole message that fails the checks; skipped
};

void recv_buffer_clear(RecvBuffer *buf);
// Where and how much the next read may write: at most one read's worth.
unsigned char *recv_buffer_tail(RecvBuffer *buf);
int recv_buffer_space(const RecvBuffer *buf);
// Counts `count` bytes just read into the tail as received.
void recv_buffer_added(RecvBuffer *buf, int count);
// -1 when the buffer holds at least one whole message, else 0.
int recv_buffer_has_message(const RecvBuffer *buf);

// Takes the oldest whole message out of the buffer. With FRAME_OK, *text gets a heap
// copy of its text with a terminating zero (the caller frees it); otherwise *text is
// left alone. *type and *length get the header's values whenever a message is taken.
int recv_buffer_take(RecvBuffer *buf, int *type, int *length, char **text);

#endif
