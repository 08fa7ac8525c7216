// The player character: the avatar drawn in the view's cell (12, 12), the
// coordinates panel beside the view, and the one-cell step with the passability rule.
#include "player.h"
#include "dbparser.h"
#include "display.h"
#include "kor.h"
#include "map.h"

PLAYER player;
int32_t PLAYER_X = 0;
int32_t PLAYER_Y = 0;

// Avatar cells on the character sheet: 16 x 16, 16 to a row, 17-pixel pitch.
static const int AVATAR_PITCH = 17;
static const int AVATAR_VIEW_CELL = 12;

void PLAYER::init() {
    name = "Tolen";
    avatarNum = 0;
    avatarStance = 9;
    stats = new STATS();
    backpack = new ObjectList();
    avatarBMP = create_bitmap(CELL_SIZE, CELL_SIZE);
    clear_bitmap(avatarBMP);
    PLAYER_X = 12;
    PLAYER_Y = 12;
}

void PLAYER::draw() {
    int sx = (avatarStance % 16) * AVATAR_PITCH + 1;
    int sy = (avatarNum / 16) * AVATAR_PITCH + 1;
    masked_blit(charsBMP, avatarBMP, sx, sy, 0, 0, CELL_SIZE, CELL_SIZE);
    masked_blit(avatarBMP, gamearea, 0, 0, AVATAR_VIEW_CELL * CELL_SIZE, AVATAR_VIEW_CELL * CELL_SIZE,
                CELL_SIZE, CELL_SIZE);

    FONT *f = (FONT *)fonts[0].dat;
    rectfill(vbuffer, 395, 75, 530, 240, 4);
    textprintf_ex(vbuffer, f, 399, 79, makecol(200, 200, 100), -1, "px:%i py:%i", PLAYER_X, PLAYER_Y);
    textprintf_ex(vbuffer, f, 398, 89, makecol(100, 200, 200), -1, "cx:%i cy:%i", CORNER_X, CORNER_Y);
}

// A target off any edge of the world, a ground number outside the tile table,
// or a tile whose code blocks, refuses the step.
int32_t PLAYER::move(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= MAP_SIZE || y >= MAP_SIZE)
        return 0;
    int32_t n = map.tile[x][y].num;
    if (n < 0 || n >= TILEDB_SIZE || passable_blocks(tiledb[n].passable))
        return 0;
    PLAYER_X = x;
    PLAYER_Y = y;
    return -1;
}
