// The network client's chat: typed keys into the input line, received texts
// into the log, and the drawing of both, in any order.
//
// Input: the first byte chooses whether the connection is open (even) or
// closed (odd); then a run of steps, by the low 2 bits of a step byte:
//   0: a key as readkey gives it: scancode byte, then character byte;
//   1: any 32-bit key value (4 bytes, little-endian);
//   2: a received text of the length in the next byte, added to the log;
//   3: one frame of the chat drawn into a screen-sized bitmap.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "chat.h"
#include "fuzz_support.h"
#include "network.h"

static BITMAP *screen_buffer = nullptr;

static void check_state() {
    size_t prompt = chat_typing ? strlen(chat_prompt) : 0;
    size_t len = strnlen(chat_input, CHAT_TEXT_SIZE);
    if (len >= (size_t)CHAT_TEXT_SIZE || (int32_t)len != chat_input_pos || len < prompt)
        abort();
    for (size_t i = len; i < (size_t)CHAT_TEXT_SIZE; i++)
        if (chat_input[i])
            abort();
    int lines = 0;
    for (ChatLine *line = chat_lines; line; line = line->next)
        lines++;
    if (lines > CHAT_MAX_LINES)
        abort();
}

static void reset_chat() {
    while (chat_lines) {
        ChatLine *next = chat_lines->next;
        free(chat_lines);
        chat_lines = next;
    }
    chat_typing = 0;
    chat_init();
    net_clear_queue(server);
}

static void start() {
    fuzz_start(".");
    if (!freopen("/dev/null", "w", stdout))  // queued packets are traced there
        abort();
    screen_buffer = create_bitmap(640, 480);
    server = net_new_connection();
    if (!screen_buffer || !server)
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!screen_buffer)
        start();
    if (size < 1)
        return 0;
    server->state = data[0] % 2 ? 0 : -1;
    size_t pos = 1;
    while (pos < size) {
        uint8_t step = data[pos++] % 4;
        size_t left = size - pos;
        if (step == 0 && left >= 2) {
            chat_key((int32_t)data[pos] << 8 | data[pos + 1]);
            pos += 2;
        } else if (step == 1 && left >= 4) {
            const uint8_t *b = data + pos;
            chat_key((int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24));
            pos += 4;
        } else if (step == 2 && left >= 1) {
            size_t n = data[pos++];
            n = n < size - pos ? n : size - pos;
            chat_add_line(std::string((const char *)data + pos, n).c_str());
            pos += n;
        } else if (step == 3) {
            chat_draw(screen_buffer);
        } else {
            break;
        }
        check_state();
    }
    reset_chat();
    return 0;
}
