"""kor end to end, in a real window under Xvfb: the title, entering the game,
walking with the view following, ESC and the close button, and failed starts.

Screenshots are kept in $KOR_BUILD_DIR/kor-e2e/ for a look by eye.
"""

import os
import re
import unittest

from harness import GameDir, Image, Xvfb
from kor_screens import enter_game, settled, step
from window_icon import window_icon

BUILD = os.environ["KOR_BUILD_DIR"]
KOR = os.path.join(BUILD, "bin", "kor")
SHOTS = os.path.join(BUILD, "kor-e2e")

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
            self.assertNotEqual(view_of(title), view_of(screen))
            kor.key("Escape")
            self.assertEqual(kor.wait_exit(), 0)
            self.assertEqual(body_of(kor.read_log()), STARTED + SHUT_DOWN)

    def test_step_right_shifts_the_view_and_water_stops_the_player(self):
        with Xvfb() as x, GameDir() as game:
            kor = self.start(x, game)
            _, start = enter_game(kor)
            # (12, 13) below the start is water: nothing moves.
            after_water = step(kor, "Down", start, moves=False)
            self.assertEqual(after_water, start)
            # (13, 12) is open ground: the view moves one cell left under the avatar.
            after_right = step(kor, "Right", start)
            save_shot(start, "before-step.png")
            save_shot(after_right, "after-step.png")
            before = view_of(start)
            after = view_of(after_right)
            shifted_before = before.crop(16, 0, VIEW_W - 16, VIEW_H)
            kept_after = after.crop(0, 0, VIEW_W - 16, VIEW_H)
            avatar = AVATAR_X - VIEW_X
            self.assertEqual(without_avatar_columns(kept_after, avatar, avatar - 16),
                             without_avatar_columns(shifted_before, avatar, avatar - 16))
            self.assertNotEqual(after, before)
            # The panel changed with the step (px 13); the rest of the HUD did not.
            self.assertNotEqual(after_right.crop(395, 75, 136, 26), start.crop(395, 75, 136, 26))
            self.assertEqual(after_right.crop(0, 410, 640, 70), start.crop(0, 410, 640, 70))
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

    def test_intro_pictures_come_before_the_title(self):
        with Xvfb() as x, GameDir() as game:
            kor = self.start(x, game, ini="")
            first = settled(kor, quiet=0.4)
            second = settled(kor, quiet=0.4, unlike=first)
            title = settled(kor, quiet=0.6, unlike=second)
            save_shot(first, "intro-1.png")
            save_shot(second, "intro-2.png")
            self.assertNotEqual(first, title)
            self.assertNotEqual(second, title)
            kor.key("Escape")
            self.assertEqual(kor.wait_exit(), 0)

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

    def test_missing_datafile_ends_the_start(self):
        cases = [
            ("data/images.dat", "   data/images.dat: ERROR!!!\n"),
            ("data/fonts.dat", "   data/images.dat: OK\n   data/fonts.dat: ERROR!!!\n"),
            ("data/tiles.dat", "   data/images.dat: OK\n   data/fonts.dat: OK\n   data/tiles.dat: ERROR!!!\n"),
            ("data/music.dat", STARTED.split("   data/music.dat")[0] + "   data/music.dat: ERROR!!!\n"),
        ]
        for missing, lines in cases:
            with self.subTest(missing=missing), Xvfb() as x, GameDir() as game:
                game.remove(missing)
                game.write("Kor.ini", "[misc]\nskipintro = 1\n")
                kor = x.start(KOR, cwd=game)
                text = kor.wait_message()
                self.assertEqual(text, "Missing datafile!!\nError loading '%s'\n" % missing)
                self.assertEqual(body_of(kor.read_log()), lines)
                self.assertTrue(kor.running)
                kor.answer_message()
                self.assertEqual(kor.wait_exit(), 0)
                self.assertEqual(body_of(kor.read_log()), lines + COULD_NOT_INIT + SHUT_DOWN)


if __name__ == "__main__":
    unittest.main()
