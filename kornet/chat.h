// The game screen's chat: a log of the newest 17 lines and the input line.
#ifndef KORNET_CHAT_H
#define KORNET_CHAT_H

#include <allegro.h>
#include <stdint.h>

const int CHAT_TEXT_SIZE = 200;  // 199 characters and a terminating zero
const int CHAT_MAX_LINES = 17;
const int CHAT_INPUT_WIDTH = 600;  // pixels of the input line shown

struct ChatLine {
    char text[CHAT_TEXT_SIZE];
    ChatLine *next;  // the next older line; none for the oldest
};

extern ChatLine *chat_lines;
extern int32_t chat_line_count;
extern int32_t chat_typing;
extern const char *chat_prompt_text;
extern char chat_prompt[16];
extern char chat_input[CHAT_TEXT_SIZE];
extern int32_t chat_input_pos;

void chat_init();
void chat_add_line(const char *text);
void chat_key(int32_t k);
void chat_edit_key(int32_t k);
// Index of the first character of `text` from which the rest is at most `width` pixels wide in `f`.
int chat_visible_start(const char *text, FONT *f, int width);
void chat_draw(BITMAP *bmp);

#endif
