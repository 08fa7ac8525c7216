// The chat log and the input line.
#include "kornet_fixture.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

namespace {

// Packs the scancode into the high byte and the character into the low byte; ENTER is KEY_ENTER *
// 256 + 13.
int key_of(int scancode, int c) {
    return (scancode << 8) | (c & 0xff);
}
const int ENTER = key_of(KEY_ENTER, 13);
const int BACKSPACE = key_of(KEY_BACKSPACE, 8);

// Any character goes with the A scancode, since the input line keeps the low byte, as the
// 32-to-255 case shows.
int letter(char c) {
    return key_of(KEY_A, (unsigned char)c);
}

TEST_F(KornetTest, LogKeepsTheNewest17Lines) {
    for (int i = 1; i <= 20; i++)
        chat_add_line(("line " + std::to_string(i)).c_str());
    std::vector<std::string> log = chat_log();
    ASSERT_EQ(17u, log.size());
    EXPECT_EQ("line 20", log.front());
    EXPECT_EQ("line 4", log.back());
    EXPECT_EQ(20, chat_line_count);
}

TEST_F(KornetTest, LogLineIsCutTo199Characters) {
    std::string text(300, 'x');
    // The '%' is the 199th and last kept character; it must be stored as it is.
    text[198] = '%';
    chat_add_line(text.c_str());
    EXPECT_EQ(text.substr(0, 199), chat_log().front());
}

struct KeysCase {
    const char *name;
    std::vector<int> keys;
    // The prompt "Say: " is part of the input text while the line is open.
    std::string input;     // chat_input afterwards
    int typing;            // chat_typing afterwards
    // The expected 9 bytes are a 4-byte header, length 5 then type 6, followed by "hello".
    std::string sent;      // bytes the server receives after the tick's network step
};

TEST_F(KornetTest, InputLineKeys) {
    const KeysCase cases[] = {
        {"ENTER opens the line with the prompt", {ENTER}, "Say: ", -1, ""},
        {"BACKSPACE never erases the prompt", {ENTER, BACKSPACE, BACKSPACE}, "Say: ", -1, ""},
        {"BACKSPACE removes the last character", {ENTER, letter('h'), letter('e'), letter('x'), BACKSPACE, letter('y')},
         "Say: hey", -1, ""},
        {"codes below 32 add nothing",
         {ENTER, key_of(KEY_TAB, 9), key_of(KEY_LEFT, 0), key_of(KEY_ESC, 27), letter('a')}, "Say: a", -1, ""},
        {"codes 32 to 255 are stored as they are", {ENTER, letter(' '), letter('%'), letter('\xe9')}, "Say:  %\xe9", -1, ""},
        {"keys while closed do nothing", {letter('a'), BACKSPACE}, "", 0, ""},
        {"ENTER with nothing typed sends nothing", {ENTER, ENTER}, "", 0, ""},
        {"ENTER sends the line without its prompt",
         {ENTER, letter('h'), letter('e'), letter('l'), letter('l'), letter('o'), ENTER}, "", 0,
         std::string("\x00\x05\x00\x06hello", 9)},
    };
    // Each case starts again from an empty chat and a new socket pair.
    for (const KeysCase &c : cases) {
        TearDown();
        SetUp();
        ::testing::internal::CaptureStdout();
        for (int k : c.keys)
            chat_key(k);
        // The network step sends whatever line ENTER queued.
        do_network();
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.input, std::string(chat_input)) << c.name;
        EXPECT_EQ((int)c.input.size(), chat_input_pos) << c.name;
        EXPECT_EQ(c.typing, chat_typing) << c.name;
        EXPECT_EQ(c.sent, server_reads()) << c.name;
        // A sent line goes only to the server, never into the local log.
        EXPECT_TRUE(chat_log().empty()) << c.name << ": a typed line is not written into the log";
    }
}

// With the prompt taking 5 of 199 places, 194 'a' fit. BACKSPACE leaves 193, 'b' brings the count
// back to 199, and 'c' is dropped.
TEST_F(KornetTest, InputLineHolds194TypedCharacters) {
    chat_key(ENTER);
    for (int i = 0; i < 200; i++)
        chat_key(letter('a'));
    EXPECT_EQ(199u, strlen(chat_input));
    chat_key(BACKSPACE);
    chat_key(letter('b'));
    chat_key(letter('c'));
    EXPECT_EQ("Say: " + std::string(193, 'a') + "b", std::string(chat_input));
    EXPECT_EQ(0, chat_input[199]);
}

TEST_F(KornetTest, InputLineShowsAtMost600PixelsFromTheRight) {
    // The library's built-in font is 8 pixels a character: 75 characters fill 600 pixels.
    struct Case {
        size_t length;
        // `start` is the first character drawn. 76 characters make 608 pixels, so dropping 1
        // leaves 600; for 199 characters, 199 - 75 = 124.
        int start;
    } cases[] = {{0, 0}, {5, 0}, {75, 0}, {76, 1}, {199, 124}};
    for (const Case &c : cases) {
        std::string text(c.length, 'm');
        EXPECT_EQ(c.start, chat_visible_start(text.c_str(), font, CHAT_INPUT_WIDTH)) << c.length;
    }
}

// A lead byte 0xFF and seven continuation bytes decode to a character that the
// library's formatted output never finishes writing; such texts are drawn unformatted.
TEST_F(KornetTest, OverlongCharacterInLogAndInputLineIsDrawnWithoutHanging) {
    const std::string overlong = "gem\xff\x91\x91\x91\x91\x91\x91\x91";
    chat_add_line(overlong.c_str());
    chat_key(ENTER);
    for (char c : overlong)
        chat_key(letter(c));
    BITMAP *bmp = create_bitmap(640, 480);
    ASSERT_NE(nullptr, bmp);
    clear_to_color(bmp, 0);
    // By default SIGALRM ends the process, so a hang cannot stall the run.
    alarm(10);  // a hang ends the test run
    chat_draw(bmp);
    alarm(0);
    // The newest log line sits one font height and 2 pixels above the input line at y 445.
    int line_y = 445 - (text_height(font) + 2);
    int red = makecol(255, 0, 0), drawn = 0;
    // Red pixels in the first three 8-pixel cells, where "gem" is drawn from x 24, show the log
    // line was drawn.
    for (int x = 24; x < 24 + 8 * 3; x++)
        for (int y = line_y; y < line_y + text_height(font); y++)
            drawn += getpixel(bmp, x, y) == red;
    EXPECT_GT(drawn, 0);
    destroy_bitmap(bmp);
}

}  // namespace
