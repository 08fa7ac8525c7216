// The library's LZSS stream: a flag byte before every eight items, a set bit
// for a literal byte, a clear bit for a copy of 3 to 18 bytes from a 12-bit
// position in a ring of the last 4096 bytes unpacked, which are written into it
// from position 4078 on. The ring starts as zeros but for its last 18 bytes.
// An object compressed on its own starts a stream and a ring of its own.
#include "packstream.h"

#include <allegro.h>
#include <string.h>

#include <algorithm>

namespace {

const size_t RING_START = 4078;
const int SHORTEST_COPY = 3;

}  // namespace

PackStream::PackStream(const std::vector<unsigned char> &file, uint64_t max_bytes)
    : in_(file.data()), left_(file.size()), all_left_(max_bytes), r_(RING_START) {
    uint32_t magic = 0;
    if (left_ >= 4)
        magic = (uint32_t)in_[0] << 24 | (uint32_t)in_[1] << 16 | (uint32_t)in_[2] << 8 | in_[3];
    packed_ = magic == (uint32_t)F_PACK_MAGIC;
    refused_ = !packed_ && magic != (uint32_t)F_NOPACK_MAGIC;
    if (!refused_) {
        in_ += 4;
        left_ -= 4;
    }
}

PackStream::PackStream(PackStream &source, uint64_t packed_bytes)
    : source_(&source), left_(packed_bytes), all_left_of_(source.all_left_of_), packed_(true), r_(RING_START) {}

uint64_t PackStream::read(unsigned char *to, uint64_t n) {
    uint64_t done = 0;
    while (!refused_ && done < n) {
        uint64_t k;
        if (!packed_) {
            k = std::min({n - done, left_, *all_left_of_});
            if (k == 0)
                break;
            if (to)
                memcpy(to + done, in_, k);
            in_ += k;
            left_ -= k;
        } else {
            if (copying_ == 0 && !next_item())
                break;
            // Taking the item's packed bytes from a source may have used up the bound.
            k = std::min<uint64_t>({copying_, n - done, *all_left_of_});
            if (k == 0 || !copy(to ? to + done : nullptr, (size_t)k))
                break;
        }
        *all_left_of_ -= k;
        done += k;
    }
    return done;
}

// Takes the next n packed bytes; false at their end, which ends the stream for good.
bool PackStream::take_packed(unsigned char *to, size_t n) {
    if (n > left_) {
        left_ = 0;
        return false;
    }
    left_ -= n;
    if (source_)
        return source_->read(to, n) == n;
    memcpy(to, in_, n);
    in_ += n;
    return true;
}

// Takes the stream's next item in hand; false at the end of the stream, where
// an item cut short ends it for good.
bool PackStream::next_item() {
    unsigned char b[2];
    flags_ >>= 1;
    if (!(flags_ & 0x100)) {
        if (!take_packed(b, 1))
            return false;
        flags_ = b[0] | 0xff00;
    }
    if (flags_ & 1) {
        if (!take_packed(b, 1))
            return false;
        literal_ = b[0];
        copying_ = 1;
        return true;
    }
    if (!take_packed(b, 2))
        return false;
    literal_ = -1;
    from_ = b[0] | (b[1] & 0xf0) << 4;
    copying_ = (b[1] & 0x0f) + SHORTEST_COPY;
    return true;
}

// True when one of the next n bytes of the copy in hand comes from a ring byte
// not yet written: the unset ones are written in turn by the first 18 bytes.
bool PackStream::copies_unset(size_t n) const {
    for (size_t i = 0; i < n; i++) {
        size_t at = (from_ + i) & (RING - 1);
        if (at >= RING_START && unpacked_ + i <= at - RING_START)
            return true;
    }
    return false;
}

// Gives the next n bytes of the item in hand, writing each into the ring.
bool PackStream::copy(unsigned char *to, size_t n) {
    copying_ -= n;
    if (literal_ >= 0) {  // n is 1
        ring_[r_] = (unsigned char)literal_;
        r_ = (r_ + 1) & (RING - 1);
        unpacked_++;
        if (to)
            *to = (unsigned char)literal_;
        return true;
    }
    if (((r_ - from_) & (RING - 1)) == 1) {  // a run of the byte just before: filled at once
        unsigned char c = ring_[from_];
        size_t first = std::min(n, RING - r_);
        memset(ring_ + r_, c, first);
        memset(ring_, c, n - first);
        r_ = (r_ + n) & (RING - 1);
        from_ = (from_ + n) & (RING - 1);
        unpacked_ += n;
        if (to)
            memset(to, c, n);
        return true;
    }
    if (unpacked_ < RING - RING_START && copies_unset(n)) {
        refused_ = true;  // the library would copy whatever its memory held there
        return false;
    }
    size_t r = r_, from = from_;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = ring_[from];
        ring_[r] = c;
        r = (r + 1) & (RING - 1);
        from = (from + 1) & (RING - 1);
        if (to)
            to[i] = c;
    }
    r_ = r;
    from_ = from;
    unpacked_ += n;
    return true;
}
