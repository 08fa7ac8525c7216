// Packet header encoding and cutting the received byte stream into messages.
#include "kornet_fixture.h"
#include "packet.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>
#include <vector>

namespace {

// Each header is four bytes: the length, then the type, each as a big-endian 16-bit number. Values
// above 16 bits keep only their low bits, so 65539 gives 0x00 0x03 and 70000 (0x11170) gives 0x11
// 0x70.
TEST(PacketHeader, EncodesLengthAndTypeBigEndian) {
    struct Case {
        int length, type;
        unsigned char expected[4];
    } cases[] = {
        {5, 6, {0x00, 0x05, 0x00, 0x06}},
        {496, 2, {0x01, 0xF0, 0x00, 0x02}},
        {65535, 65535, {0xFF, 0xFF, 0xFF, 0xFF}},
        {65536 + 3, 70000, {0x00, 0x03, 0x11, 0x70}},  // the low 16 bits of each
    };
    for (const Case &c : cases) {
        unsigned char out[4];
        packet_put_header(out, c.length, c.type);
        EXPECT_EQ(0, memcmp(out, c.expected, 4)) << c.length << "/" << c.type;
        // Reading the header back gives the masked values, which is why the expectations compare
        // against c.length & 0xffff rather than c.length.
        EXPECT_EQ(c.length & 0xffff, packet_length(out));
        EXPECT_EQ(c.type & 0xffff, packet_type(out));
    }
}

TEST(PacketHeader, FiveLetterSayMessageOnTheWire) {
    // The explicit length 9 keeps the leading zero bytes inside the std::string; the header reads
    // length 5, type 6, and the text follows with no terminator.
    EXPECT_EQ(std::string("\x00\x05\x00\x06hello", 9), frame(6, "hello"));
}

// What the buffer hands on, one take at a time.
struct Taken {
    int frame;
    int type;
    std::string text;
};

// Feeds the chunks one after another (each as reads of at most one read's size) and
// takes every whole message after each chunk.
std::vector<Taken> feed(const std::vector<std::string> &chunks) {
    // One buffer serves every call; clearing it first keeps a case from seeing bytes that the
    // previous case left behind.
    static RecvBuffer buf;
    recv_buffer_clear(&buf);
    std::vector<Taken> out;
    for (const std::string &chunk : chunks) {
        size_t done = 0;
        while (done < chunk.size()) {
            // A chunk larger than the free space goes in as several reads, with every whole
            // message taken between them so that space frees up.
            size_t n = std::min(chunk.size() - done, (size_t)recv_buffer_space(&buf));
            memcpy(recv_buffer_tail(&buf), chunk.data() + done, n);
            recv_buffer_added(&buf, (int)n);
            done += n;
            for (;;) {
                int type = -1, length = -1;
                char *text = NULL;
                // FRAME_NONE means no whole message is in yet; the bytes stay for the next read.
                int f = recv_buffer_take(&buf, &type, &length, &text);
                if (f == FRAME_NONE)
                    break;
                // The text is copied before free, since the caller owns what the take hands back;
                // a null text is recorded as empty.
                out.push_back({f, type, text ? std::string(text) : std::string()});
                if (f == FRAME_BAD) {
                    EXPECT_EQ(nullptr, text);
                }
                free(text);
            }
        }
    }
    return out;
}

// A 496-byte body passes, while a 497-byte body or one holding a zero byte comes back FRAME_BAD
// with its type. Its bytes are still consumed, so the next message is read in step. Each split
// tested, including ones inside the header, gives the same result as a single read.
TEST(RecvBuffer, TakesWholeMessagesAcrossReads) {
    std::string five = frame(6, "hello");
    std::string t496 = frame(2, std::string(496, 'a'));
    std::string t497 = frame(2, std::string(497, 'b'));
    std::string zero_byte = frame(4, std::string("ab\0cd", 5));
    std::string big = frame(9, std::string(65535, 'z'));
    struct Case {
        const char *name;
        std::vector<std::string> chunks;
        std::vector<Taken> expected;
    } cases[] = {
        {"alone", {five}, {{FRAME_OK, 6, "hello"}}},
        {"496 accepted", {t496}, {{FRAME_OK, 2, std::string(496, 'a')}}},
        {"497 skipped whole, next in step", {t497 + five}, {{FRAME_BAD, 2, ""}, {FRAME_OK, 6, "hello"}}},
        {"zero byte in text", {zero_byte + five}, {{FRAME_BAD, 4, ""}, {FRAME_OK, 6, "hello"}}},
        {"two in one read", {five + frame(2, "second")}, {{FRAME_OK, 6, "hello"}, {FRAME_OK, 2, "second"}}},
        {"split after 3 header bytes", {five.substr(0, 3), five.substr(3)}, {{FRAME_OK, 6, "hello"}}},
        {"split inside text", {five.substr(0, 6), five.substr(6)}, {{FRAME_OK, 6, "hello"}}},
        {"1 byte only", {five.substr(0, 1)}, {}},
        {"2 bytes only", {five.substr(0, 2)}, {}},
        {"3 bytes only", {five.substr(0, 3)}, {}},
        {"zero length", {frame(6, "")}, {{FRAME_OK, 6, ""}}},
        {"longest header, then a message", {big + five}, {{FRAME_BAD, 9, ""}, {FRAME_OK, 6, "hello"}}},
        {"high bytes pass unchanged", {frame(6, "\xe9\xff")}, {{FRAME_OK, 6, "\xe9\xff"}}},
    };
    for (const Case &c : cases) {
        std::vector<Taken> got = feed(c.chunks);
        ASSERT_EQ(c.expected.size(), got.size()) << c.name;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(c.expected[i].frame, got[i].frame) << c.name << " #" << i;
            EXPECT_EQ(c.expected[i].type, got[i].type) << c.name << " #" << i;
            EXPECT_EQ(c.expected[i].text, got[i].text) << c.name << " #" << i;
        }
    }
}

TEST(RecvBuffer, NeverHoldsMoreThanTheLongestMessageAndOneRead) {
    // A hostile stream of longest headers: the buffer always has room for one read
    // until a whole message is in, and never grows past its fixed size.
    static RecvBuffer buf;
    recv_buffer_clear(&buf);
    std::string stream = frame(1, std::string(65535, 'q'));
    // Three rounds show that after a rejected longest message the buffer is back at its starting
    // state.
    for (int round = 0; round < 3; round++) {
        size_t done = 0;
        while (!recv_buffer_has_message(&buf)) {
            int space = recv_buffer_space(&buf);
            ASSERT_EQ(PACKET_READ_SIZE, space);
            size_t n = std::min((size_t)space, stream.size() - done);
            memcpy(recv_buffer_tail(&buf), stream.data() + done, n);
            recv_buffer_added(&buf, (int)n);
            done += n;
            ASSERT_LE(buf.used, RECV_BUFFER_SIZE);
        }
        int type, length;
        char *text = NULL;
        // A 65535-byte body is over the accepted size, so the take returns FRAME_BAD with its full
        // length and leaves the buffer empty.
        EXPECT_EQ(FRAME_BAD, recv_buffer_take(&buf, &type, &length, &text));
        EXPECT_EQ(65535, length);
        EXPECT_EQ(0, buf.used);
    }
}

}  // namespace
