// Joining the game: frame picture, network start, connection and the queued login.
#include "join.h"

#include "chat.h"
#include "network.h"
#include "pcxcheck.h"

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

const char *SERVER_HOST = "127.0.0.1";
const char *const GUI_PICTURE = "data/images/gui.pcx";
BITMAP *gui_bmp = NULL;

unsigned short cut_port(int setting) {
    return (unsigned short)(setting & 0xffff);
}

char *make_login_text(const char *login, const char *password, const char *character) {
    size_t size = strlen(login) + strlen(password) + strlen(character) + 3;
    char *text = (char *)malloc(size);
    if (text)
        snprintf(text, size, "%s#%s#%s", login, password, character);
    return text;
}

// The library gives the default for a key whose value is empty; such a key
// stands for an empty text here, and only a missing key takes the default.
const char *config_text(const char *section, const char *key, const char *def) {
    const char *value = get_config_string(section, key, NULL);
    if (value)
        return value;
    const char **names = NULL;
    int count = list_config_entries(section, &names);
    bool present = false;
    for (int i = 0; i < count && !present; i++)
        present = ustricmp(names[i], key) == 0;
    free_config_entries(&names);
    return present ? "" : def;
}

void join_game() {
    gui_bmp = load_checked_pcx(GUI_PICTURE);
    net_init();
    unsigned short port = cut_port(get_config_int("net", "serverport", 5980));
    chat_init();
    server = net_new_connection();
    chat_add_line("Connecting to Kor server");
    int connected = net_connect(&server, SERVER_HOST, port);
    const char *login = config_text("user", "login", "nada");
    const char *password = config_text("user", "password", "nada");
    const char *character = config_text("user", "character", "nada");
    char *text = make_login_text(login, password, character);
    chat_add_line("Sending login information...");
    if (connected < 0)
        net_tell_connect_failure(server, port);
    if (text)
        net_queue_packet(&server, MSG_LOGIN, text);
    free(text);
}

// Wherever the frame picture does not cover the buffer (all of it when the picture is
// missing, the right and bottom strips when it is smaller) the buffer is cleared, so that
// the chat drawn over it never lands on the previous frame's text.
void draw_gui(BITMAP *bmp) {
    int w = gui_bmp ? std::min(gui_bmp->w, bmp->w) : 0;
    int h = gui_bmp ? std::min(gui_bmp->h, bmp->h) : 0;
    if (gui_bmp)
        blit(gui_bmp, bmp, 0, 0, 0, 0, gui_bmp->w, gui_bmp->h);
    if (w < bmp->w)
        rectfill(bmp, w, 0, bmp->w - 1, bmp->h - 1, 0);
    if (w > 0 && h < bmp->h)
        rectfill(bmp, 0, h, w - 1, bmp->h - 1, 0);
}
