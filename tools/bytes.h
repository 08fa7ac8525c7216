// A growing byte buffer with big-endian appends (datafiles and MIDI files are big-endian).
#ifndef TOOLS_BYTES_H
#define TOOLS_BYTES_H

#include <stdint.h>
#include <vector>

typedef std::vector<uint8_t> Bytes;

inline void put_u8(Bytes &b, int v) { b.push_back((uint8_t)v); }
inline void put_be16(Bytes &b, int v) {
    put_u8(b, (v >> 8) & 0xff);
    put_u8(b, v & 0xff);
}
inline void put_be32(Bytes &b, int32_t v) {
    uint32_t u = (uint32_t)v;
    put_u8(b, u >> 24);
    put_u8(b, (u >> 16) & 0xff);
    put_u8(b, (u >> 8) & 0xff);
    put_u8(b, u & 0xff);
}
inline void put_bytes(Bytes &b, const Bytes &more) { b.insert(b.end(), more.begin(), more.end()); }

#endif
