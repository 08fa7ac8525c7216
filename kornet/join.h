// Joining the game: the game-screen frame, the connection and the login message.
#ifndef KORNET_JOIN_H
#define KORNET_JOIN_H

#include <allegro.h>

// The game server runs on this machine.
extern const char *SERVER_HOST;
// The game-screen frame's picture, and the frame loaded from it (none when it is missing).
extern const char *const GUI_PICTURE;
extern BITMAP *gui_bmp;

// The port setting's low 16 bits, taken as unsigned.
unsigned short cut_port(int setting);
// "login#password#character" in a heap block of exactly the needed size (the caller frees it).
char *make_login_text(const char *login, const char *password, const char *character);

// A text setting: its value, "" for a key present with an empty value, `def` for a missing key.
const char *config_text(const char *section, const char *key, const char *def);

void join_game();
void draw_gui(BITMAP *bmp);

#endif
