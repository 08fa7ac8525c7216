// Chat log (newest 17 lines) and the input line with its "Say: " prompt.
#include "chat.h"

#include "network.h"

#include <stdlib.h>
#include <string.h>

// Newest line first; chat_add_line keeps at most CHAT_MAX_LINES of them.
ChatLine *chat_lines = NULL;
int32_t chat_line_count = 0;
// 0 while not typing, -1 while the input line is being typed.
int32_t chat_typing = 0;
const char *chat_prompt_text = "Say: ";
char chat_prompt[16];
// The prompt followed by the typed text; every byte after the text is zero, so appending one
// character keeps it terminated.
char chat_input[CHAT_TEXT_SIZE];
int32_t chat_input_pos = 0;

static void chat_clear_input() {
    memset(chat_input, 0, sizeof(chat_input));
    chat_input_pos = 0;
}

void chat_init() {
    chat_clear_input();
    chat_line_count = 0;
}

void chat_add_line(const char *text) {
    ChatLine *line = (ChatLine *)malloc(sizeof(ChatLine));
    if (!line)
        return;
    strncpy(line->text, text, CHAT_TEXT_SIZE - 1);
    line->text[CHAT_TEXT_SIZE - 1] = 0;
    line->next = chat_lines;
    chat_lines = line;
    chat_line_count++;
    if (chat_line_count <= CHAT_MAX_LINES)
        return;
    // Past the limit, walk to the second-oldest line and free the oldest: with 18 lines the walk
    // stops at the 17th.
    ChatLine *before_oldest = chat_lines;
    while (before_oldest->next && before_oldest->next->next)
        before_oldest = before_oldest->next;
    free(before_oldest->next);
    before_oldest->next = NULL;
}

void chat_key(int32_t k) {
    // Allegro's readkey value carries the scancode in its high byte and the ASCII code in its low
    // byte.
    if ((k >> 8) != KEY_ENTER) {
        if (chat_typing)
            chat_edit_key(k);
        return;
    }
    if (chat_typing) {
        size_t prompt_len = strlen(chat_prompt);
        // Only text typed after the prompt is sent; Enter on a bare prompt just closes the input.
        if (strlen(chat_input) > prompt_len)
            net_queue_packet(&server, MSG_SAY, chat_input + prompt_len);
        chat_clear_input();
        chat_typing = 0;
        return;
    }
    // The first Enter opens the input line with the prompt already in it and the cursor after it.
    strncpy(chat_prompt, chat_prompt_text, sizeof(chat_prompt) - 1);
    chat_prompt[sizeof(chat_prompt) - 1] = 0;
    strcpy(chat_input, chat_prompt);
    chat_input_pos = (int32_t)strlen(chat_prompt);
    chat_typing = -1;
}

void chat_edit_key(int32_t k) {
    if ((k >> 8) == KEY_BACKSPACE) {
        // Backspace never erases the prompt.
        if (chat_input_pos <= (int32_t)strlen(chat_prompt))
            return;
        chat_input_pos--;
        chat_input[chat_input_pos] = 0;
        return;
    }
    int c = k & 0xff;
    // Control characters are ignored, and one byte always stays free for the terminating zero.
    if (chat_input_pos >= CHAT_TEXT_SIZE - 1 || c < 32)
        return;
    chat_input[chat_input_pos++] = (char)c;
}

int chat_visible_start(const char *text, FONT *f, int width) {
    int start = 0;
    // Leading characters are dropped one at a time, so the newest typed text stays in view.
    while (text[start] && text_length(f, text + start) > width)
        start++;
    return start;
}

void chat_draw(BITMAP *bmp) {
    int line_height = text_height(font) + 2;
    int k = 1;
    // Lines stack upward from the input line at y 445, the newest just above it.
    for (ChatLine *line = chat_lines; line; line = line->next, k++)
        textout_ex(bmp, font, line->text, 24, 445 - line_height * k, makecol(255, 0, 0), -1);

    char shown[CHAT_TEXT_SIZE];
    memcpy(shown, chat_input, sizeof(shown));
    const char *drawn = shown + chat_visible_start(shown, font, CHAT_INPUT_WIDTH);
    textout_ex(bmp, font, drawn, 24, 445, makecol(35, 35, 70), -1);
    if (chat_typing)
        vline(bmp, text_length(font, drawn) + 25, 444, 451, makecol(130, 130, 70));
}
