// A packfile's content read forward once, the way the library unpacks it: the
// bytes after an unpacked file's magic as they stand, or a packed file's LZSS
// stream unpacked on the way, never held whole. A datafile object compressed on
// its own is a stream of its own too, whose packed bytes are read from the
// content around it.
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
    // A file's content. `file`: the file's bytes as they stand, kept by the
    // caller while reading. All the streams read from this one, itself
    // included, give no more than `max_bytes` together.
    PackStream(const std::vector<unsigned char> &file, uint64_t max_bytes);

    // A stream compressed on its own: its packed bytes are the next
    // `packed_bytes` bytes that `source` gives.
    PackStream(PackStream &source, uint64_t packed_bytes);

    PackStream(const PackStream &) = delete;
    PackStream &operator=(const PackStream &) = delete;

    // Gives up to n bytes of content, into `to` unless it is null: fewer only
    // at the end of the content, at the bound on all streams or once refused.
    uint64_t read(unsigned char *to, uint64_t n);

    // True when the file is no packfile, or its stream copies an unset byte.
    bool refused() const { return refused_; }

    // True once the streams of the file have given all the bytes they may.
    bool bound_reached() const { return *all_left_of_ == 0; }

    // The packed bytes not yet taken from the source of a stream compressed on its own.
    uint64_t packed_left() const { return left_; }

private:
    static const size_t RING = 4096;

    bool take_packed(unsigned char *to, size_t n);
    bool next_item();
    bool copies_unset(size_t n) const;
    bool copy(unsigned char *to, size_t n);

    PackStream *source_ = nullptr;  // where the packed bytes come from; the file when null
    const unsigned char *in_ = nullptr;
    uint64_t left_ = 0;  // packed bytes (or an unpacked file's bytes) not yet taken
    uint64_t all_left_ = 0;
    uint64_t *all_left_of_ = &all_left_;  // the bound shared by the file's streams
    bool packed_ = false, refused_ = false;
    unsigned flags_ = 0;
    unsigned char ring_[RING] = {};
    uint64_t unpacked_ = 0;
    size_t r_, from_ = 0, copying_ = 0;
    int literal_ = -1;  // the item is a literal byte while not -1
};

#endif
