"""plotwright end to end, in a real window under Xvfb: painting, inspecting,
saving on ESC and on the close button, failed starts that leave the map files
alone, and kor showing the painted world.

Screenshots are kept in $KOR_BUILD_DIR/plotwright-e2e/ for a look by eye.
"""

import os
import subprocess
import sys
import time
import unittest

from datafiles import write_datafile
from harness import GameDir, Xvfb, compare_pictures

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kor"))
from kor_screens import enter_game  # noqa: E402

BUILD = os.environ["KOR_BUILD_DIR"]
SAMPLE = os.environ["KOR_SAMPLE_DIR"]
PLOTWRIGHT = os.path.join(BUILD, "bin", "plotwright")
KOR = os.path.join(BUILD, "bin", "kor")
MAP_PROBE = os.path.join(BUILD, "tests", "plotwright", "map_probe")
SHOTS = os.path.join(BUILD, "plotwright-e2e")

MAP_FILES = ("data/map/map1.map", "data/map/map1.obj")
# A user's own files beside the map files, which no save may take for its leftovers.
USER_FILES = {"data/map/map1.map.backup.tmp": "a backup", "data/map/map1.obj.AbC123.tmp": "a copy"}

# World cells (the view corner starts at 0, 0 in both programs) that kor's
# 23 x 24 view shows too, away from its avatar at (12, 12).
GROUND_CELLS = [(3, 4), (20, 5)]
FRINGE_CELL = (6, 18)
PARK = (1015, 755)  # an empty spot of the right panel, away from everything drawn


def view_point(cell):
    """Screen point in the middle of a view cell (view at 18, 18; 16 pixels a cell)."""
    return 18 + cell[0] * 16 + 8, 18 + cell[1] * 16 + 8


def palette_point(brush):
    """Screen point in the middle of a brush's picture (25 a row, 17-pixel pitch, at 580, 18)."""
    return 580 + (brush % 25) * 17 + 9, 18 + (brush // 25) * 17 + 9


def cell_crop(img, cell):
    return img.crop(18 + cell[0] * 16, 18 + cell[1] * 16, 16, 16)


def probe(*args):
    out = subprocess.run([MAP_PROBE] + [os.fspath(a) if hasattr(a, "__fspath__") else str(a) for a in args], capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise AssertionError("map_probe %s failed: %s" % (args, out.stderr))
    return out.stdout.splitlines()


def cells_of(folder, cells):
    """{(x, y): (ground, fringe)} read with the engine's reader."""
    flat = [v for cell in cells for v in cell]
    result = {}
    for line in probe("cells", folder, *flat):
        x, y, ground, fringe = map(int, line.split())
        result[(x, y)] = (ground, fringe)
    return result


def other_than(candidates, taken):
    return next(c for c in candidates if c not in taken)


def save_shot(img, name):
    os.makedirs(SHOTS, exist_ok=True)
    img.save(os.path.join(SHOTS, name))


def log_body(log):
    """The log without its first line, the start time."""
    return log.split("\n", 1)[1]


class PlotwrightTest(unittest.TestCase):
    def start_editor(self, x, game):
        ed = x.start(PLOTWRIGHT, cwd=game)
        ed.wait_window("Kor Map Editor")
        return ed

    def settle(self, ed):
        ed.mouse_move(*PARK)
        return ed.stable_screenshot()

    def test_paint_inspect_save_and_play(self):
        before = cells_of(SAMPLE, GROUND_CELLS + [FRINGE_CELL])
        tile_brush = other_than([37, 5, 60, 121], {before[c][0] for c in GROUND_CELLS})
        fringe_brush = other_than([9, 4, 13], {before[FRINGE_CELL][1]})

        with Xvfb() as x, GameDir() as game:
            for rel, content in USER_FILES.items():
                game.write(rel, content)
            ed = self.start_editor(x, game)
            first = self.settle(ed)
            background = first.pixel(*PARK)
            self.assertLess(first.count(background, 18, 4, 546, 8), 546 * 8, "status line text")

            ed.click(*palette_point(tile_brush))
            for cell in GROUND_CELLS:
                ed.click(*view_point(cell))
            ed.key("2")
            ed.click(*palette_point(fringe_brush))
            ed.click(*view_point(FRINGE_CELL))
            ed.click(*view_point(FRINGE_CELL), button=3)  # drops the brush
            painted = self.settle(ed)
            save_shot(painted, "painted.png")
            # On the fringe layer the inspect lines are at (590, 48) and (590, 56).
            inspect_box = (586, 44, 438, 24)
            self.assertEqual(painted.count(background, *inspect_box), 438 * 24, "no inspect lines yet")

            ed.click(*view_point(FRINGE_CELL))  # with no brush: inspect
            inspected = self.settle(ed)
            save_shot(inspected, "inspected.png")
            save_shot(inspected.crop(*inspect_box), "inspect-lines.png")
            self.assertLess(inspected.count(background, *inspect_box), 438 * 24 - 100, "inspect lines drawn")

            ed.key("Escape")
            self.assertEqual(ed.wait_exit(), 0)
            self.assertIn("*** Fim do display init", ed.read_log())
            self.assertEqual({rel: game.read(rel) for rel in USER_FILES}, USER_FILES)
            self.assertEqual(game.save_temporaries("data/map"), [])

            changed = set(probe("diff", SAMPLE, game))
            want = {"cell %d %d %d %d" % (c[0], c[1], tile_brush, before[c][1]) for c in GROUND_CELLS}
            want.add("cell %d %d %d %d" % (FRINGE_CELL[0], FRINGE_CELL[1], before[FRINGE_CELL][0], fringe_brush))
            self.assertEqual(changed, want)

            self.assert_kor_shows(x, game, inspected, GROUND_CELLS + [FRINGE_CELL])

    def assert_kor_shows(self, x, game, editor_shot, cells):
        """kor, in the game with its view corner at 0, 0, draws these cells as the editor did."""
        game.write("Kor.ini", "[misc]\nskipintro = 1\n")
        kor = x.start(KOR, cwd=game)
        kor.wait_window("Korvath")
        enter_game(kor)  # ENTER only once the title is shown: a press during its black pause is lost
        want = [cell_crop(editor_shot, c) for c in cells]
        deadline = time.time() + 15
        while True:
            view = kor.stable_screenshot()
            if [cell_crop(view, c) for c in cells] == want or time.time() > deadline:
                break
        save_shot(view, "kor.png")
        for cell, crop in zip(cells, want):
            compare_pictures(self, "cell %d %d in kor" % cell, crop, cell_crop(view, cell))
        kor.close()
        self.assertEqual(kor.wait_exit(), 0)

    def test_close_button_saves_an_unchanged_world(self):
        with Xvfb() as x, GameDir() as game:
            old = [os.stat(game.file(f)).st_ino for f in MAP_FILES]
            ed = self.start_editor(x, game)
            self.settle(ed)
            ed.close()
            self.assertEqual(ed.wait_exit(), 0)
            self.assertEqual(probe("diff", SAMPLE, game), [])
            new = [os.stat(game.file(f)).st_ino for f in MAP_FILES]
            self.assertNotEqual(old, new, "both files written anew")
            self.assertEqual(game.save_temporaries("data/map"), [])

    def test_failed_start_leaves_the_map_files_alone(self):
        cases = [
            ("missing data/tiles.dat", lambda g: g.remove("data/tiles.dat"),
             "Missing datafile!!\nError loading 'data/tiles.dat'\n"),
            ("damaged map file", lambda g: g.write("data/map/map1.map", b"not a packed map file"),
             "Damaged map file!!\nCould not read 'data/map/map1.map'\n"),
        ]
        for name, damage, message in cases:
            with self.subTest(name), Xvfb() as x, GameDir() as game:
                damage(game)
                old = [game.read_bytes(f) for f in MAP_FILES]
                stamps = [os.stat(game.file(f)).st_mtime_ns for f in MAP_FILES]
                ed = x.start(PLOTWRIGHT, cwd=game)
                if message:
                    self.assertEqual(ed.wait_message(), message)
                    ed.answer_message()
                self.assertEqual(ed.wait_exit(), 0)
                self.assertEqual([game.read_bytes(f) for f in MAP_FILES], old)
                self.assertEqual([os.stat(game.file(f)).st_mtime_ns for f in MAP_FILES], stamps)
                self.assertEqual(sorted(os.listdir(game.file("data/map"))), ["map1.map", "map1.obj"])

    def test_datafile_without_what_the_editor_uses_is_refused(self):
        # Refused as the wrong datafile (or a damaged one): its log line ends in
        # "ERROR!!!" and the next one names the cause, the box names the file and
        # the cause, and the editor ends with 0 without touching the map files.
        # "data/images.dat" is loaded, but the editor uses nothing of it.
        images_ok, fonts_ok = "   data/images.dat: OK\n", "   data/fonts.dat: OK\n"
        wrong_tiles = "   data/tiles.dat: ERROR!!!\n*** Wrong datafile 'data/tiles.dat'\n"
        cases = [
            ("fonts.dat copied over tiles.dat", "Wrong datafile!!\nError loading 'data/tiles.dat'\n",
             lambda g: g.write("data/tiles.dat", g.read_bytes("data/fonts.dat")),
             images_ok + fonts_ok + wrong_tiles),
            ("tiles.dat with no tile sheet", "Wrong datafile!!\nError loading 'data/tiles.dat'\n",
             lambda g: write_datafile(g, "data/tiles.dat", *["palette"] + ["bitmap"] * 4),
             images_ok + fonts_ok + wrong_tiles),
            ("a palette for the font", "Wrong datafile!!\nError loading 'data/fonts.dat'\n",
             lambda g: write_datafile(g, "data/fonts.dat", "palette", "font"),
             images_ok + "   data/fonts.dat: ERROR!!!\n*** Wrong datafile 'data/fonts.dat'\n"),
            ("fonts.dat cut short", "Damaged datafile!!\nError loading 'data/fonts.dat'\n",
             lambda g: g.write("data/fonts.dat", g.read_bytes("data/fonts.dat")[:100]),
             images_ok + "   data/fonts.dat: ERROR!!!\n*** Damaged datafile 'data/fonts.dat'\n"),
            ("images.dat of one data object", None,
             lambda g: write_datafile(g, "data/images.dat", "data"),
             images_ok + fonts_ok + "   data/tiles.dat: OK\n"),
        ]
        for what, box, damage, lines in cases:
            with self.subTest(what), Xvfb() as x, GameDir() as game:
                damage(game)
                old = [game.read_bytes(f) for f in MAP_FILES]
                ed = x.start(PLOTWRIGHT, cwd=game)
                if box:
                    self.assertEqual(ed.wait_message(), box)
                    ed.answer_message()
                    self.assertEqual(ed.wait_exit(), 0)
                    self.assertEqual(log_body(ed.read_log()), lines)
                    self.assertEqual([game.read_bytes(f) for f in MAP_FILES], old)
                else:
                    ed.wait_window("Kor Map Editor")
                    ed.key("Escape")  # ends the editor also while it still loads the map
                    self.assertEqual(ed.wait_exit(timeout=60), 0)
                    log = log_body(ed.read_log())
                    self.assertTrue(log.startswith(lines), log)


if __name__ == "__main__":
    unittest.main()
