// Packet header encoding and the receive buffer that cuts the byte stream into messages.
#include "packet.h"

#include <stdlib.h>
#include <string.h>

// Four bytes, big-endian: length then type; a length of 300 is written as 1, 44.
void packet_put_header(unsigned char *out, int length, int type) {
    out[0] = (unsigned char)((length >> 8) & 0xff);
    out[1] = (unsigned char)(length & 0xff);
    out[2] = (unsigned char)((type >> 8) & 0xff);
    out[3] = (unsigned char)(type & 0xff);
}

int packet_length(const unsigned char *header) {
    return header[0] * 256 + header[1];
}

int packet_type(const unsigned char *header) {
    return header[2] * 256 + header[3];
}

void recv_buffer_clear(RecvBuffer *buf) {
    buf->used = 0;
}

unsigned char *recv_buffer_tail(RecvBuffer *buf) {
    return buf->data + buf->used;
}

int recv_buffer_space(const RecvBuffer *buf) {
    // One receive asks for at most PACKET_READ_SIZE bytes and never more than the room left.
    int space = RECV_BUFFER_SIZE - buf->used;
    return space < PACKET_READ_SIZE ? space : PACKET_READ_SIZE;
}

void recv_buffer_added(RecvBuffer *buf, int count) {
    // A count outside 1 to the offered space is ignored, so used never passes RECV_BUFFER_SIZE.
    if (count > 0 && count <= recv_buffer_space(buf))
        buf->used += count;
}

int recv_buffer_has_message(const RecvBuffer *buf) {
    if (buf->used < PACKET_HEADER_SIZE)
        return 0;
    return buf->used >= PACKET_HEADER_SIZE + packet_length(buf->data) ? -1 : 0;
}

int recv_buffer_take(RecvBuffer *buf, int *type, int *length, char **text) {
    if (!recv_buffer_has_message(buf))
        return FRAME_NONE;
    int n = packet_length(buf->data);
    const unsigned char *body = buf->data + PACKET_HEADER_SIZE;
    *type = packet_type(buf->data);
    *length = n;
    int result = FRAME_BAD;
    // A body that is too long or holds a zero byte gives FRAME_BAD and no text, as does a failed
    // allocation.
    if (n <= PACKET_MAX_TEXT && memchr(body, 0, n) == NULL) {
        char *copy = (char *)malloc(n + 1);
        if (copy) {
            memcpy(copy, body, n);
            copy[n] = 0;
            *text = copy;
            result = FRAME_OK;
        }
    }
    // The message leaves the buffer whether it was good or bad; the bytes after it move to the
    // front.
    int whole = PACKET_HEADER_SIZE + n;
    memmove(buf->data, buf->data + whole, buf->used - whole);
    buf->used -= whole;
    return result;
}
