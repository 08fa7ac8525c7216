"""Datafiles made with the library's own datafile tool (dat), each object
compressed on its own (-c1), end to end: kor shows its title in a colour font,
and plotwright starts on such a tiles.dat, each exactly as on the sample files.

Skipped where dat (it comes with liballegro4-dev) is not installed. Screenshots
are kept in $KOR_BUILD_DIR/tool-datafiles-e2e/ for a look by eye.
"""

import os
import shutil
import subprocess
import sys
import unittest

from harness import GameDir, Xvfb, compare_pictures

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kor"))
from kor_screens import settled  # noqa: E402

BUILD = os.environ["KOR_BUILD_DIR"]
KOR = os.path.join(BUILD, "bin", "kor")
PLOTWRIGHT = os.path.join(BUILD, "bin", "plotwright")
GLYPH_SHEET = os.path.join(BUILD, "tests", "e2e", "glyph_sheet")
SHOTS = os.path.join(BUILD, "tool-datafiles-e2e")
EDITOR_PARK = (1015, 755)  # an empty spot of the editor's right panel


def save_shot(img, name):
    os.makedirs(SHOTS, exist_ok=True)
    img.save(os.path.join(SHOTS, name))


def dat(game, *args):
    """Runs the library's datafile tool in the game folder; what it printed."""
    return subprocess.run(["dat"] + list(args), cwd=game.path, check=True, capture_output=True, text=True,
                          timeout=60).stdout


def each_object_compressed(path):
    """True when every object at the top of the unpacked datafile `path` is
    compressed on its own (no properties: made with -s1)."""
    raw = open(path, "rb").read()
    assert raw[:4] == b"slh." and raw[4:8] == b"ALL.", "an unpacked datafile"
    count, at = int.from_bytes(raw[8:12], "big"), 12
    for _ in range(count):
        while raw[at:at + 4] == b"prop":
            at += 12 + int.from_bytes(raw[at + 8:at + 12], "big")
        stored = int.from_bytes(raw[at + 4:at + 8], "big")
        size = int.from_bytes(raw[at + 8:at + 12], "big", signed=True)
        if size >= 0:
            return False
        at += 12 + stored
    return True


@unittest.skipIf(shutil.which("dat") is None, "the library's datafile tool dat is not installed")
class ToolDatafilesTest(unittest.TestCase):
    def kor_title(self, x, game):
        game.write("Kor.ini", "[misc]\nskipintro = 1\n")
        kor = x.start(KOR, cwd=game)
        kor.wait_window("Korvath")
        title = settled(kor)
        kor.key("Escape")
        self.assertEqual(kor.wait_exit(), 0)
        self.assertIn("   data/fonts.dat: OK\n", kor.read_log())
        return title

    def editor_screen(self, x, game):
        ed = x.start(PLOTWRIGHT, cwd=game)
        ed.wait_window("Kor Map Editor")
        ed.mouse_move(*EDITOR_PARK)
        screen = ed.stable_screenshot()
        ed.key("Escape")
        self.assertEqual(ed.wait_exit(), 0)
        self.assertIn("   data/tiles.dat: OK\n", ed.read_log())
        return screen

    def test_kor_title_in_a_colour_font_made_by_dat(self):
        with Xvfb() as x:
            with GameDir() as sample:
                expected = self.kor_title(x, sample)
            with GameDir() as game:
                sheets = ["font%d.bmp" % i for i in range(4)]
                for sheet in sheets:
                    subprocess.run([GLYPH_SHEET, game.file(sheet)], check=True, timeout=30)
                game.remove("data/fonts.dat")
                dat(game, "-c1", "-n0", "-s1", "-t", "FONT", "-a", "data/fonts.dat", *sheets)
                listing = dat(game, "-l", "data/fonts.dat")
                self.assertEqual(listing.count("color font"), 4, listing)
                self.assertTrue(each_object_compressed(game.file("data/fonts.dat")))
                title = self.kor_title(x, game)
                save_shot(title, "kor-title-colour-font.png")
                # Drawn in a colour, the colour font's glyphs are the sample font's.
                compare_pictures(self, "kor title in the colour font", expected, title)

    def test_plotwright_on_tiles_made_by_dat(self):
        with Xvfb() as x:
            with GameDir() as sample:
                expected = self.editor_screen(x, sample)
            with GameDir() as game:
                dat(game, "-c1", "-n0", "-s1", "data/tiles.dat")
                self.assertTrue(each_object_compressed(game.file("data/tiles.dat")))
                screen = self.editor_screen(x, game)
                save_shot(screen, "plotwright-tiles.png")
                compare_pictures(self, "plotwright on the tiles made by dat", expected, screen)


if __name__ == "__main__":
    unittest.main()
