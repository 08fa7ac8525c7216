// The port setting, the login text and the text settings it is built from, and the
// game-screen frame that every frame starts with.
#include "join.h"
#include "kornet_fixture.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

namespace {

TEST(Join, PortSettingIsCutToItsLow16Bits) {
    struct Case {
        int setting;
        unsigned short port;
    } cases[] = {{5980, 5980}, {70000, 4464}, {-1, 65535}, {65536, 0}, {65535, 65535}};
    for (const Case &c : cases)
        EXPECT_EQ(c.port, cut_port(c.setting)) << c.setting;
}

TEST(Join, LoginTextJoinsTheThreeFieldsWithHashes) {
    struct Case {
        const char *login, *password, *character, *expected;
    } cases[] = {
        {"nada", "nada", "nada", "nada#nada#nada"},
        {"", "pw", "", "#pw#"},
        {"me", "a#b", "hero", "me#a#b#hero"},
    };
    for (const Case &c : cases) {
        char *text = make_login_text(c.login, c.password, c.character);
        EXPECT_STREQ(c.expected, text);
        free(text);
    }
}

TEST_F(KornetTest, EmptySettingIsAnEmptyTextAndMissingOneTheDefault) {
    const char ini[] = "[user]\nlogin =\npassword = a#b\n";
    set_config_data(ini, (int)strlen(ini));
    EXPECT_STREQ("", config_text("user", "login", "nada"));
    EXPECT_STREQ("a#b", config_text("user", "password", "nada"));
    EXPECT_STREQ("nada", config_text("user", "character", "nada"));
    EXPECT_STREQ("nada", config_text("other", "login", "nada"));
}

// The frame picture is copied at (0, 0); whatever it leaves uncovered of the back buffer
// (all of it without a picture) is cleared, so no earlier frame's text stays there.
TEST_F(KornetTest, FrameCoversTheBufferOrClearsWhatItLeaves) {
    struct Case {
        int w, h;  // the picture's size; 0: no picture
    } cases[] = {{0, 0}, {320, 200}, {640, 480}, {800, 600}, {640, 100}, {100, 480}, {1, 1}};
    BITMAP *buffer = create_bitmap(640, 480);
    for (const Case &c : cases) {
        gui_bmp = c.w ? create_bitmap(c.w, c.h) : NULL;
        if (gui_bmp)
            clear_to_color(gui_bmp, 5);
        clear_to_color(buffer, 9);
        draw_gui(buffer);
        int wrong = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                wrong += getpixel(buffer, x, y) != (x < c.w && y < c.h ? 5 : 0);
        EXPECT_EQ(0, wrong) << c.w << " x " << c.h;
        if (gui_bmp)
            destroy_bitmap(gui_bmp);
        gui_bmp = NULL;
    }
    destroy_bitmap(buffer);
}

}  // namespace
