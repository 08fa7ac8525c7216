// Names and texts of the fringes and objects of the sample data.
#ifndef TOOLS_ITEM_TABLES_H
#define TOOLS_ITEM_TABLES_H

// FringeId values index fringe_names, so the enum, the name list and this count of 15 must change
// together. landscape.cpp picks fringes by adding offsets to FR_RED_FLOWERS, which relies on this
// order.
const int FRINGE_COUNT = 15;
enum FringeId {
    FR_NOTHING, FR_RED_FLOWERS, FR_YELLOW_FLOWERS, FR_BLUE_FLOWERS, FR_PEBBLES, FR_STONES,
    FR_GRASS_TUFT, FR_TALL_GRASS, FR_MUSHROOMS, FR_BUSH, FR_REEDS, FR_LILY_PAD, FR_BONES,
    FR_LEAVES, FR_CRACKS
};
extern const char *const fringe_names[FRINGE_COUNT];

// ObjectId values index object_entries and are the numbers placed in the landscape, so reordering
// the enum changes which picture and text every placed object gets.
const int OBJECT_COUNT = 32;
enum ObjectId {
    OB_COINS, OB_SWORD, OB_SHIELD, OB_RED_POTION, OB_BLUE_POTION, OB_GREEN_POTION, OB_KEY,
    OB_SCROLL, OB_CHEST, OB_BOW, OB_ARROWS, OB_AXE, OB_HELMET, OB_RING, OB_RUBY, OB_EMERALD,
    OB_SAPPHIRE, OB_BREAD, OB_APPLE, OB_BOOK, OB_TORCH, OB_STAFF, OB_DAGGER, OB_BOOTS, OB_BONE,
    OB_SKULL, OB_FISH, OB_CHEESE, OB_BARREL, OB_CRATE, OB_BAG, OB_AMULET
};
struct ObjectEntry {
    const char *name;
    int flag; // 1: can be picked up
    const char *text;
};
extern const ObjectEntry object_entries[OBJECT_COUNT];

#endif
