// The port setting, the login text and the text settings it is built from.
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

}  // namespace
