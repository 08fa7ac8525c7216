// Names, passability codes and prefixes of the tile kinds.
#include "tile_kinds.h"

// Entries follow TileKindId order, so tile_kinds[TK_TREE] is the Oak tree entry. Adding a kind
// means placing its enum value at the same position, and every later tile number then shifts by 8.
// The prefix is the article written before the name, such as "an" for Oak tree.
const TileKind tile_kinds[TILE_KIND_COUNT] = {
    {"Grass", 0, "some"},          {"Lush grass", 0, "some"},    {"Dry grass", 0, "some"},
    {"Meadow", 0, "a"},            {"Sand", 0, "some"},          {"Dunes", 1, "some"},
    {"Dirt path", 1, "a"},         {"Cobbles", 1, "some"},       {"Flagstones", 10, "some"},
    {"Wooden floor", 10, "a"},     {"Shallow water", 12, "some"}, {"Deep water", 2, "some"},
    {"Swamp", 21, "a"},            {"Snow", 0, "some"},          {"Ice", 20, "some"},
    {"Gravel", 1, "some"},         {"Mud", 21, "some"},          {"Field", 0, "a"},
    {"Brick wall", 102, "a"},      {"Stone wall", 102, "a"},     {"Rock", 32, "a"},
    {"Mountain", 42, "a"},         {"Oak tree", 22, "an"},       {"Pine tree", 22, "a"},
    {"Lava", 52, "some"},          {"Bridge", 11, "a"},          {"Carpet", 10, "a"},
    {"Marble", 10, "some"},        {"Cave floor", 11, "a"},      {"Hedge", 62, "a"},
    {"Wet sand", 0, "some"},
};
