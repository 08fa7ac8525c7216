// The fringe names and the object table.
#include "item_tables.h"

// The entries follow FringeId order, so fringe_names[FR_REEDS] is "Reeds". Entry 0, "Nothing",
// stands for a cell without fringe. The 15 names must stay in step with FRINGE_COUNT and the enum.
const char *const fringe_names[FRINGE_COUNT] = {
    "Nothing", "Red flowers", "Yellow flowers", "Blue flowers", "Pebbles", "Stones",
    "Grass tuft", "Tall grass", "Mushrooms", "Bush", "Reeds", "Lily pad", "Bones",
    "Fallen leaves", "Cracks",
};

// Rows are indexed by ObjectId, so object_entries[OB_CHEST] is the chest, and all 32 rows must
// keep the enum's order. The flag is 0 only for the chest, the barrel and the crate; every other
// object has 1.
const ObjectEntry object_entries[OBJECT_COUNT] = {
    {"Gold coins", 1, "A handful of gold coins."},
    {"Sword", 1, "A plain iron sword."},
    {"Shield", 1, "A round wooden shield with an iron rim."},
    {"Red potion", 1, "It smells of cherries and smoke."},
    {"Blue potion", 1, "A cold blue liquid that glows faintly."},
    {"Green potion", 1, "Thick, green and bitter."},
    {"Key", 1, "An old brass key."},
    {"Scroll", 1, "A rolled parchment sealed with wax."},
    {"Chest", 0, "A heavy chest bound with iron."},
    {"Bow", 1, "A short hunting bow."},
    {"Arrows", 1, "A bundle of goose-feathered arrows."},
    {"Axe", 1, "A woodcutter's axe."},
    {"Helmet", 1, "A dented iron helmet."},
    {"Ring", 1, "A thin golden ring."},
    {"Ruby", 1, "A deep red gem."},
    {"Emerald", 1, "A clear green gem."},
    {"Sapphire", 1, "A bright blue gem."},
    {"Bread", 1, "A loaf of dark bread."},
    {"Apple", 1, "A crisp red apple."},
    {"Book", 1, "A book of faded maps."},
    {"Torch", 1, "A pitch-soaked torch."},
    {"Staff", 1, "A gnarled oak staff."},
    {"Dagger", 1, "A short, sharp dagger."},
    {"Boots", 1, "Sturdy leather boots."},
    {"Bone", 1, "A gnawed bone."},
    {"Skull", 1, "Someone was here before you."},
    {"Fish", 1, "A fresh trout."},
    {"Cheese", 1, "A wedge of goat's cheese."},
    {"Barrel", 0, "A barrel of rainwater."},
    {"Crate", 0, "A nailed-shut wooden crate."},
    {"Bag", 1, "A small leather bag."},
    {"Amulet", 1, "A silver amulet on a chain."},
};
