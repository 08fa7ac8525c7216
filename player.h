// The player character: avatar, coordinates panel, and the step with the passability rule.
#ifndef PLAYER_H
#define PLAYER_H

#include <allegro.h>
#include <stdint.h>
#include "objectlist.h"

struct STATS {
    int32_t life;
    int32_t mana;
    float intl;
    float str;
    float dext;
    float con;
    float cha;
    float wis;
    float ac;
};

class PLAYER {
public:
    const char *name;
    int32_t avatarNum;
    int32_t avatarStance;
    STATS *stats;
    ObjectList *backpack;
    BITMAP *avatarBMP;

    void init();
    void draw();
    int32_t move(int32_t x, int32_t y);
};

extern PLAYER player;
extern int32_t PLAYER_X;
extern int32_t PLAYER_Y;

#endif
