"""kor end to end, in a real window under Xvfb: the intro pictures and the title,
entering the game, walking with the view following, ESC and the close button,
and failed starts (datafiles, a refused graphics mode or sound device).

Screenshots are kept in $KOR_BUILD_DIR/kor-e2e/ for a look by eye.
"""

import os
import re
import time
import unittest

from datafiles import write_datafile
from harness import GameDir, HarnessError, Image, Xvfb, compare_pictures
from kor_screens import all_black, enter_game, fading_in, settled, step
from window_icon import window_icon

BUILD = os.environ["KOR_BUILD_DIR"]
KOR = os.path.join(BUILD, "bin", "kor")
SHOTS = os.path.join(BUILD, "kor-e2e")
# Libraries preloaded into kor that refuse every graphics mode but text, or the
# sound device; the first names the driver and size asked for in its error text.
GFX_MODE_REFUSED = os.environ["KOR_GFX_MODE_REFUSED"]
SOUND_REFUSED = os.environ["KOR_SOUND_REFUSED"]
GFX_AUTODETECT, GFX_AUTODETECT_WINDOWED = 0, 2

# The map view on the screen: 23 x 24 cells of 16 pixels at (18, 18); the
# avatar's view cell (12, 12) at (210, 210).
VIEW_X, VIEW_Y, VIEW_W, VIEW_H = 18, 18, 368, 384
AVATAR_X, AVATAR_Y = VIEW_X + 192, VIEW_Y + 192

TIME_LINE = re.compile(r"\A[A-Z][a-z]{2} [A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d \d{4}\n")

STARTED = ("   data/images.dat: OK\n"
           "   data/fonts.dat: OK\n"
           "   data/tiles.dat: OK\n"
           "*** Fim do display init\n"
           "* Loading sound datafiles..\n"
           "   data/music.dat: OK\n"
           "* Starting sound device: OK\n"
           "- Sound volume: 255\n"
           "- Music volume: 170\n")
SHUT_DOWN = "\n*** Shutting down"
COULD_NOT_INIT = "\n*** Could not init game!!\n"


def save_shot(img, name):
    os.makedirs(SHOTS, exist_ok=True)
    img.save(os.path.join(SHOTS, name))


def body_of(log):
    """The log without its first line, after checking that line is a ctime time."""
    m = TIME_LINE.match(log)
    if not m:
        raise AssertionError("first log line is no start time: %r" % log[:40])
    return log[m.end():]


def view_of(img):
    return img.crop(VIEW_X, VIEW_Y, VIEW_W, VIEW_H)


def without_avatar_columns(view, *xs):
    """A copy of the view image where the avatar rows of the given columns (view pixels) are blanked."""
    data = bytearray(view.data)
    for x0 in xs:
        for y in range(AVATAR_Y - VIEW_Y, AVATAR_Y - VIEW_Y + 16):
            for x in range(x0, x0 + 16):
                if 0 <= x < view.width:
                    i = (y * view.width + x) * 3
                    data[i:i + 3] = b"\0\0\0"
    return Image(view.width, view.height, data)


def no_brighter(img, than):
    """True when no pixel of `img` is brighter in any channel than in `than`:
    `img` is `than` faded, or black."""
    return all(a <= b for a, b in zip(img.data, than.data))


def screenshots_until_gone(kor, timeout=10):
    """(time, screenshot) pairs taken until the window is gone and the program has ended."""
    shots = []
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            shots.append((time.time(), kor.screenshot()))
        except HarnessError:
            kor.wait_exit()  # a capture fails once the window is gone: the run is ending
            return shots
    raise HarnessError("kor: the window stayed open for %d s" % timeout)


class KorTest(unittest.TestCase):
    def start(self, x, game, ini="[misc]\nskipintro = 1\n"):
        game.write("Kor.ini", ini)
        kor = x.start(KOR, cwd=game)
        kor.wait_window("Korvath")
        return kor

    def test_whole_run_title_game_and_log(self):
        with Xvfb() as x, GameDir() as game:
            kor = self.start(x, game)
            title, screen = enter_game(kor)
            save_shot(title, "title.png")
            save_shot(screen, "game.png")
            # The title is on screen until ENTER; then the HUD in the game palette.
            compare_pictures(self, "view of the title and of the game", view_of(title), view_of(screen), same=False)
            kor.key("Escape")
            self.assertEqual(kor.wait_exit(), 0)
            self.assertEqual(body_of(kor.read_log()), STARTED + SHUT_DOWN)

    def test_title_songs_read_past_by_the_librarys_own_scan_play_and_the_run_ends(self):
        # Before play_midi plays a song it would scan it for patches, out of step: these
        # songs made that scan write past its table and crash kor at the title.
        drum_run = "99ff7f" + "f08400" + "".join("99%02x7f00" % n for n in range(0x80, 0x100))
        songs = [
            ("a sysex read as drum notes", drum_run + "009040406080400000ff2f00"),
            ("a drum note after the end of the track", "00c005009040646080400000ff2f000099ff7f"),
        ]
        for what, track in songs:
            for into_game in (False, True):
                with self.subTest(song=what, into_game=into_game), Xvfb() as x, GameDir() as game:
                    write_datafile(game, "data/music.dat", "midi", "midi=" + track)
                    kor = self.start(x, game)
                    if into_game:
                        enter_game(kor)
                    else:
                        settled(kor)
                    kor.key("Escape")
                    self.assertEqual(kor.wait_exit(), 0)
                    self.assertEqual(body_of(kor.read_log()), STARTED + SHUT_DOWN)

    def test_songs_of_no_time_that_are_never_played_are_taken(self):
        # Only the title song, at 1, is played (looped); songs of no time at 0 and at the end
        # of the music datafile are never played, and the game runs as with the sample's.
        with Xvfb() as x, GameDir() as game:
            write_datafile(game, "data/music.dat", "midi=00d010001100ff2f00", "midi", "midi=00ff2f00")
            kor = self.start(x, game)
            title, screen = enter_game(kor)
            compare_pictures(self, "view of the title and of the game", view_of(title), view_of(screen), same=False)
            kor.key("Escape")
            self.assertEqual(kor.wait_exit(), 0)
            self.assertEqual(body_of(kor.read_log()), STARTED + SHUT_DOWN)

    def test_step_right_shifts_the_view_and_water_stops_the_player(self):
        with Xvfb() as x, GameDir() as game:
            kor = self.start(x, game)
            _, start = enter_game(kor)
            # (12, 13) below the start is water: nothing moves, here or later (the
            # step right below shifts the view sideways only).
            after_water = step(kor, "Down", start, moves=False)
            compare_pictures(self, "step down into water", start, after_water)
            # (13, 12) is open ground: the view moves one cell left under the avatar.
            after_right = step(kor, "Right", start)
            save_shot(start, "before-step.png")
            save_shot(after_right, "after-step.png")
            before = view_of(start)
            after = view_of(after_right)
            shifted_before = before.crop(16, 0, VIEW_W - 16, VIEW_H)
            kept_after = after.crop(0, 0, VIEW_W - 16, VIEW_H)
            avatar = AVATAR_X - VIEW_X
            compare_pictures(self, "view shifted one cell left by the step",
                             without_avatar_columns(shifted_before, avatar, avatar - 16),
                             without_avatar_columns(kept_after, avatar, avatar - 16))
            compare_pictures(self, "view before and after the step", before, after, same=False)
            # The panel changed with the step (px 13); the rest of the HUD did not.
            compare_pictures(self, "panel after the step", start.crop(395, 75, 136, 26),
                             after_right.crop(395, 75, 136, 26), same=False)
            compare_pictures(self, "HUD below the view after the step", start.crop(0, 410, 640, 70),
                             after_right.crop(0, 410, 640, 70))
            kor.key("Escape")
            self.assertEqual(kor.wait_exit(), 0)

    def test_close_button_ends_the_run(self):
        for where in ("title", "game"):
            with self.subTest(where=where), Xvfb() as x, GameDir() as game:
                kor = self.start(x, game)
                if where == "game":
                    enter_game(kor)
                else:
                    settled(kor)
                kor.close()
                self.assertEqual(kor.wait_exit(), 0)
                self.assertEqual(body_of(kor.read_log()), STARTED + SHUT_DOWN)

    def test_intro_pictures_come_before_the_title_whatever_is_pressed(self):
        # ESC and ENTER pressed and released while an intro picture shows are
        # never seen: the next screens still come, and the title waits for ENTER.
        # (ESC between two screens ends the run, so a run in which the keys could
        # not be pressed early enough in a picture is run again.)
        for _ in range(3):
            with Xvfb() as x, GameDir() as game:
                kor = self.start(x, game, ini="")
                pictures = self.intro_pictures_with_keys(kor)
                if pictures is not None:
                    self.title_waits_for_enter(kor, *pictures)
                    return
                kor.kill()
        self.fail("the keys never came within an intro picture")

    def intro_pictures_with_keys(self, kor):
        """Both intro pictures, ESC and ENTER pressed during each; None when the keys
        may have come after a picture: a capture after them must still show it."""
        pictures = []
        for _ in range(2):
            fading_in(kor)
            kor.key("Escape")
            kor.key("Return")
            after_keys = kor.screenshot()
            picture = settled(kor, quiet=0.4, unlike=pictures[-1] if pictures else None)
            if all_black(after_keys) or not no_brighter(after_keys, picture):
                return None
            pictures.append(picture)
        return pictures

    def title_waits_for_enter(self, kor, first, second):
        title = settled(kor, quiet=0.6, unlike=second)
        save_shot(first, "intro-1.png")
        save_shot(second, "intro-2.png")
        compare_pictures(self, "first intro picture and title", title, first, same=False)
        compare_pictures(self, "second intro picture and title", title, second, same=False)
        # Still the title when ENTER is pressed, and that ENTER is what moves on.
        compare_pictures(self, "title before ENTER", title, kor.screenshot())
        kor.key("Return")
        settled(kor, unlike=title)
        kor.key("Escape")
        self.assertEqual(kor.wait_exit(), 0)

    def test_close_button_during_an_intro_picture_ends_the_run_once_it_has_shown(self):
        with Xvfb() as x, GameDir() as game:
            kor = self.start(x, game, ini="")
            first = settled(kor, quiet=0.3)
            kor.close()
            # The first picture stays until it fades out, and the run ends before
            # a next screen could come (500 ms black, then its fade-in).
            shots = screenshots_until_gone(kor)
            gone = time.time()
            self.assertEqual(kor.wait_exit(), 0)
            dimmed = [when for when, shot in shots if sum(shot.data) * 2 < sum(first.data)]
            self.assertTrue(dimmed, "the picture faded out before the window closed")
            self.assertLess(gone - dimmed[0], 1.5)
            for i, (_, shot) in enumerate(shots):
                self.assertTrue(no_brighter(shot, first), "screenshot %d after the close" % i)
            self.assertEqual(body_of(kor.read_log()), STARTED + SHUT_DOWN)

    def test_window_carries_the_game_icon(self):
        with Xvfb() as x, GameDir() as game:
            kor = self.start(x, game)
            icon = window_icon(x.display, kor.window)
            settled(kor)  # ESC counts only between screens
            kor.key("Escape")
            self.assertEqual(kor.wait_exit(), 0)
        self.assertIsNotNone(icon)
        # The frame, grass, water and the walker's red coat of the icon's picture.
        self.assertEqual(icon[0][0], 0x1A1A2E)
        self.assertEqual(icon[1][1], 0x8A7D5A)
        self.assertEqual(icon[2][2], 0x3F8F3A)
        self.assertEqual(icon[25][15], 0x2F5FBF)
        self.assertEqual(icon[10][16], 0xB02A2A)

    def test_refused_graphics_mode_or_sound_device_ends_the_start(self):
        # [misc] fullscreen chooses the driver asked for; the refused graphics
        # mode writes no log line, the refused sound device its own after the box.
        # Without a "Kor.ini", kor reads kornet's "kor.ini".
        datafiles_loaded = STARTED.split("*** Fim")[0]
        starting_sound = STARTED.split("OK\n- Sound")[0]
        windowed = "Unable to set any graphic mode\nrefused driver %d at 640x480\n" % GFX_AUTODETECT_WINDOWED
        full_screen = "Unable to set any graphic mode\nrefused driver %d at 640x480\n" % GFX_AUTODETECT
        cases = [
            (GFX_MODE_REFUSED, "Kor.ini", "", windowed, datafiles_loaded, datafiles_loaded),
            (GFX_MODE_REFUSED, "Kor.ini", "fullscreen = 0\n", windowed, datafiles_loaded, datafiles_loaded),
            (GFX_MODE_REFUSED, "Kor.ini", "fullscreen = 1\n", full_screen, datafiles_loaded, datafiles_loaded),
            (GFX_MODE_REFUSED, "Kor.ini", "fullscreen = -1\n", full_screen, datafiles_loaded, datafiles_loaded),
            (GFX_MODE_REFUSED, "Kor.ini", "fullscreen = 7\n", full_screen, datafiles_loaded, datafiles_loaded),
            (GFX_MODE_REFUSED, "kor.ini", "fullscreen = 1\n", full_screen, datafiles_loaded, datafiles_loaded),
            (SOUND_REFUSED, "Kor.ini", "", "Error initialising sound\nrefused sound device\n", starting_sound,
             starting_sound + "ERROR! Unable to initialize sound!!\n"),
        ]
        for library, ini, setting, message, at_message, logged in cases:
            with self.subTest(library=os.path.basename(library), ini=ini, setting=setting), Xvfb() as x, \
                    GameDir() as game:
                game.write(ini, "[misc]\nskipintro = 1\n" + setting)
                kor = x.start(KOR, cwd=game, env={"LD_PRELOAD": library})
                self.assertEqual(kor.wait_message(), message)
                self.assertEqual(body_of(kor.read_log()), at_message)
                if library == SOUND_REFUSED:
                    kor.wait_window("Korvath", timeout=1)  # the graphics mode stays
                kor.answer_message()
                self.assertEqual(kor.wait_exit(), 0)
                self.assertEqual(body_of(kor.read_log()), logged + COULD_NOT_INIT + SHUT_DOWN)

    def test_missing_or_wrong_datafile_ends_the_start(self):
        # A datafile that loads but lacks an object kor uses at a position, or
        # holds one of another type there, is the wrong datafile; one cut short
        # is damaged. The box and, but for a missing one, a log line name the cause.
        images_failed = "   data/images.dat: ERROR!!!\n"
        fonts_failed = "   data/images.dat: OK\n   data/fonts.dat: ERROR!!!\n"
        tiles_failed = "   data/images.dat: OK\n   data/fonts.dat: OK\n   data/tiles.dat: ERROR!!!\n"
        music_failed = STARTED.split("   data/music.dat")[0] + "   data/music.dat: ERROR!!!\n"
        cases = [
            ("missing", "data/images.dat", "Missing", lambda g: g.remove("data/images.dat"), images_failed),
            ("missing", "data/fonts.dat", "Missing", lambda g: g.remove("data/fonts.dat"), fonts_failed),
            ("missing", "data/tiles.dat", "Missing", lambda g: g.remove("data/tiles.dat"), tiles_failed),
            ("missing", "data/music.dat", "Missing", lambda g: g.remove("data/music.dat"), music_failed),
            ("no title picture", "data/images.dat", "Wrong",
             lambda g: write_datafile(g, "data/images.dat", "palette", "palette", "bitmap", "bitmap", "bitmap"),
             images_failed),
            ("a bitmap for the title palette", "data/images.dat", "Wrong",
             lambda g: write_datafile(g, "data/images.dat", *["palette"] + ["bitmap"] * 5), images_failed),
            ("tiles.dat copied over it", "data/fonts.dat", "Wrong",
             lambda g: g.write("data/fonts.dat", g.read_bytes("data/tiles.dat")), fonts_failed),
            ("cut short", "data/fonts.dat", "Damaged",
             lambda g: g.write("data/fonts.dat", g.read_bytes("data/fonts.dat")[:100]), fonts_failed),
            ("fonts.dat copied over it", "data/tiles.dat", "Wrong",
             lambda g: g.write("data/tiles.dat", g.read_bytes("data/fonts.dat")), tiles_failed),
            ("no tile sheet", "data/tiles.dat", "Wrong",
             lambda g: write_datafile(g, "data/tiles.dat", *["palette"] + ["bitmap"] * 4), tiles_failed),
            ("no MIDI song at 1", "data/music.dat", "Wrong",
             lambda g: write_datafile(g, "data/music.dat", "midi", "data", "midi"), music_failed),
            # Looped, a song of no time would be restarted by the player for good.
            ("a song of no time at 1", "data/music.dat", "Damaged",
             lambda g: write_datafile(g, "data/music.dat", "midi", "midi=00d010001100ff2f00"), music_failed),
        ]
        for what, name, cause, damage, lines in cases:
            with self.subTest(name=name, what=what), Xvfb() as x, GameDir() as game:
                damage(game)
                game.write("Kor.ini", "[misc]\nskipintro = 1\n")
                kor = x.start(KOR, cwd=game)
                text = kor.wait_message()
                self.assertEqual(text, "%s datafile!!\nError loading '%s'\n" % (cause, name))
                if cause != "Missing":
                    lines += "*** %s datafile '%s'\n" % (cause, name)
                self.assertEqual(body_of(kor.read_log()), lines)
                self.assertTrue(kor.running)
                kor.answer_message()
                self.assertEqual(kor.wait_exit(), 0)
                self.assertEqual(body_of(kor.read_log()), lines + COULD_NOT_INIT + SHUT_DOWN)

if __name__ == "__main__":
    unittest.main()
