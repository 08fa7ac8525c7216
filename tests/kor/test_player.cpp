// The player's step under the passability rule, and its drawing: the avatar in
// the view's cell (12, 12) and the coordinates panel beside the view.
#include "world_fixture.h"

class PlayerTest : public WorldTest {};

TEST_F(PlayerTest, StepFollowsThePassabilityCodeOfTheTargetGround) {
    struct Case {
        int32_t code;
        bool passes;
    } cases[] = {{2, false}, {12, false}, {102, false}, {0, true},  {1, true},
                 {3, true},  {20, true},  {21, true},   {-2, true}, {-12, true}};
    map.tile[101][100].num = 5;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        tiledb[5].passable = c.code;
        PLAYER_X = PLAYER_Y = 100;
        EXPECT_EQ(player.move(101, 100), c.passes ? -1 : 0);
        EXPECT_EQ(PLAYER_X, c.passes ? 101 : 100);
        EXPECT_EQ(PLAYER_Y, 100);
    }
}

// Off any edge of the world, or onto a ground number the tile table does not
// hold, the step is refused and the player stays.
TEST_F(PlayerTest, StepOffTheWorldOrOntoUnknownGroundIsRefused) {
    struct Case {
        int32_t from_x, from_y, to_x, to_y, ground;
        bool passes;
    } cases[] = {
        {0, 5, -1, 5, 0, false},      {5, 0, 5, -1, 0, false},      {549, 5, 550, 5, 0, false},
        {5, 549, 5, 550, 0, false},   {1, 0, 0, 0, 0, true},        {548, 549, 549, 549, 0, true},
        {10, 10, 11, 10, 248, false}, {10, 10, 11, 10, -1, false},  {10, 10, 11, 10, 247, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.to_x << "," << c.to_y << " ground " << c.ground);
        if (c.to_x >= 0 && c.to_x < MAP_SIZE && c.to_y >= 0 && c.to_y < MAP_SIZE)
            map.tile[c.to_x][c.to_y].num = c.ground;
        PLAYER_X = c.from_x;
        PLAYER_Y = c.from_y;
        EXPECT_EQ(player.move(c.to_x, c.to_y), c.passes ? -1 : 0);
        EXPECT_EQ(PLAYER_X, c.passes ? c.to_x : c.from_x);
        EXPECT_EQ(PLAYER_Y, c.passes ? c.to_y : c.from_y);
    }
}

// Only the ground decides: a blocking code on the fringe entry changes nothing.
TEST_F(PlayerTest, FringeAndObjectsNeverBlock) {
    fringedb[1].passable = 2;
    map.fringe[13][12].num = 1;
    add_object(13, 12, 4);
    EXPECT_EQ(player.move(13, 12), -1);
}

// The avatar's sheet cell: column avatarStance mod 16, line avatarNum / 16, 17-pixel pitch.
TEST_F(PlayerTest, AvatarIsCutFromItsSheetCellIntoViewCell12_12) {
    struct Case {
        int32_t num, stance, sheet_x, sheet_y;
    } cases[] = {{0, 9, 154, 1}, {0, 16, 1, 1}, {16, 0, 1, 18}, {16, 25, 154, 18}};
    BITMAP *chars = sheet(CHAR_SHEET);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.stance);
        clear_to_color(chars, 60);
        rectfill(chars, c.sheet_x, c.sheet_y, c.sheet_x + 15, c.sheet_y + 15, 61);
        putpixel(chars, c.sheet_x + 3, c.sheet_y + 3, 0);  // a transparent pixel
        clear_to_color(gamearea, 7);
        clear_bitmap(player.avatarBMP);
        player.avatarNum = c.num;
        player.avatarStance = c.stance;
        player.draw();
        EXPECT_EQ(getpixel(gamearea, 192, 192), 61);
        EXPECT_EQ(getpixel(gamearea, 207, 207), 61);
        EXPECT_EQ(getpixel(gamearea, 195, 195), 7);  // the map shows through
        EXPECT_EQ(getpixel(gamearea, 191, 192), 7);
        EXPECT_EQ(getpixel(gamearea, 208, 207), 7);
    }
}
