// A packfile's content read forward once, the way the library unpacks it when
// it opens the file with "rp": the bytes after an unpacked file's magic as they
// stand, or a packed file's LZSS stream unpacked on the way, never held whole.
//
// The library leaves the last 18 bytes of its unpacking ring unset: a stream
// that copies one of them before it is written unpacks differently at each
// reading, so what one reading checked need not be what the next one loads.
// Such a stream is refused.
#ifndef PACKSTREAM_H
#define PACKSTREAM_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

class PackStream {
public:
    // `file`: the file's bytes as they stand, kept by the caller while reading.
    // No more than `max_bytes` of content are given.
    PackStream(const std::vector<unsigned char> &file, uint64_t max_bytes);

    // Gives up to n bytes of content, into `to` unless it is null: fewer only
    // at the end of the content, at `max_bytes` or once refused.
    uint64_t read(unsigned char *to, uint64_t n);

    // True when the file is no packfile, or its stream copies an unset byte.
    bool refused() const { return refused_; }

private:
    static const size_t RING = 4096;

    bool next_item();
    bool copies_unset(size_t n) const;
    bool copy(unsigned char *to, size_t n);

    const unsigned char *in_;
    size_t left_;
    uint64_t max_left_;
    bool packed_ = false, refused_ = false;
    unsigned flags_ = 0;
    unsigned char ring_[RING] = {};
    uint64_t unpacked_ = 0;
    size_t r_, from_ = 0, copying_ = 0;
    int literal_ = -1;  // the item is a literal byte while not -1
};

#endif
