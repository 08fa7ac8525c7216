/* The program icon of kor, plotwright and plotwright-early: a 32 x 32 XPM
 * (a framed patch of grass and water with a walker on it).
 * On X11 the library reads the window icon from its variable `allegro_icon`
 * (XPM data) when it creates the window; a constructor points it at this icon
 * before main runs. Link this as an object library so the constructor is kept. */
#include <allegro.h>

static const char *kor_icon_xpm[] = {
"32 32 8 1",
"# c #1a1a2e",
"+ c #8a7d5a",
". c #3f8f3a",
", c #2a6a28",
"~ c #2f5fbf",
"o c #f0c8a0",
"r c #b02a2a",
"b c #3a2a1a",
"################################",
"#++++++++++++++++++++++++++++++#",
"#+............................+#",
"#+............................+#",
"#+...,........................+#",
"#+...,..................,.....+#",
"#+.............oo.......,.....+#",
"#+............oooo............+#",
"#+.............oo.............+#",
"#+............rrrr............+#",
"#+...........rrrrrr...........+#",
"#+.......,...r.rr.r........,..+#",
"#+.......,.....rr..........,..+#",
"#+.............bb.............+#",
"#+............b..b............+#",
"#+............b..b..,.........+#",
"#+....,.............,.........+#",
"#+....,.......................+#",
"#+............................+#",
"#+............................+#",
"#+............................+#",
"#+..~~~~~~~~~~~~~~~~~~~~~~~~..+#",
"#+..~~~~~~~~~~~~~~~~~~~~~~~~..+#",
"#+...~~~~~~~~~~~~~~~~~~~~~~~..+#",
"#+...~~~~~~~~~~~~~~~~~~~~~~...+#",
"#+....~~~~~~~~~~~~~~~~~~~~~...+#",
"#+....~~~~~~~~~~~~~~~~~~~~~...+#",
"#+.....~~~~~~~~~~~~~~~~~~~....+#",
"#+.....~~~~~~~~~~~~~~~~~~~....+#",
"#+......~~~~~~~~~~~~~~~~~~....+#",
"#++++++++++++++++++++++++++++++#",
"################################"
};

#if defined ALLEGRO_WITH_XWINDOWS && defined ALLEGRO_USE_CONSTRUCTOR
extern void *allegro_icon;

CONSTRUCTOR_FUNCTION(static void set_kor_icon(void));
static void set_kor_icon(void)
{
    allegro_icon = (void *)kor_icon_xpm;
}
#endif
