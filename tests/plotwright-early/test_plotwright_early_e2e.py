"""plotwright-early end to end, in a real window under Xvfb: picking from the
sheet palette, painting through the painting grid, the status texts, the arrow
keys that move only the painting origin, the close button that does nothing,
ESC that saves the early map files, and starts that end without touching them.

The saved files are read back byte by byte with early_map_probe. Screenshots
are kept in $KOR_BUILD_DIR/plotwright-early-e2e/ for a look by eye.
"""

import os
import subprocess
import time
import unittest

from datafiles import write_datafile
from harness import GameDir, Xvfb, compare_pictures

BUILD = os.environ["KOR_BUILD_DIR"]
EARLY_SAMPLE = os.environ["KOR_EARLY_SAMPLE_DIR"]
LATER_SAMPLE = os.environ["KOR_SAMPLE_DIR"]
EDITOR = os.path.join(BUILD, "bin", "plotwright-early")
PROBE = os.path.join(BUILD, "tests", "plotwright-early", "early_map_probe")
SHOTS = os.path.join(BUILD, "plotwright-early-e2e")

MAP_FILES = ("data/map/map1.map", "data/map/map1.obj")
BRUSH = 33                      # second row of the sheet, below the view's bottom edge
STATUS = (320, 470, 320, 10)    # x, y, width, height
BACKGROUND_POINT = (600, 100)   # never drawn over: palette colour 1
PLANTED = {
    (5, 5): [2, 0, 0, 0, 0, 2900, 0, 0, 2, 0, 0, 131, 0],
    (6, 6): [1, 0, 31, 0, 0, 38192, 0],
}


def palette_point(n):
    """Middle of sheet cell n in the palette at (5, 394)."""
    return 6 + 17 * (n % 30) + 8, 395 + 17 * (n // 30) + 8


def palette_crop(img, n):
    return img.crop(6 + 17 * (n % 30), 395 + 17 * (n // 30), 16, 16)


def grid_point(cell):
    """Middle of the painting-grid square (from (5, 5)) of a cell, origin at (0, 0)."""
    return 5 + 16 * cell[0] + 8, 5 + 16 * cell[1] + 8


def view_crop(img, cell, w=16):
    return img.crop(18 + 16 * cell[0], 18 + 16 * cell[1], w, 16)


def status_marks(img):
    """Pixels of the status area that are not the background colour."""
    x, y, w, h = STATUS
    return w * h - img.count(img.pixel(*BACKGROUND_POINT), x, y, w, h)


def probe(*args):
    res = subprocess.run([PROBE] + [os.fspath(a) if hasattr(a, "__fspath__") else str(a) for a in args],
                         capture_output=True, text=True, timeout=60)
    if res.returncode != 0:
        raise AssertionError("early_map_probe %s failed (%d): %s" % (args, res.returncode, res.stderr))
    return res.stdout.splitlines()


def cells_of(folder, cells):
    """{(x, y): [ground, passable, fringe, fringe passable]} from the map file's bytes."""
    flat = [v for cell in cells for v in cell]
    out = {}
    for line in probe("cells", folder, *flat):
        v = list(map(int, line.split()))
        out[(v[0], v[1])] = v[2:]
    return out


def objects_of(folder):
    """{(x, y): [count, six numbers an object...]} from the objects file's bytes."""
    out = {}
    for line in probe("objects", folder):
        v = list(map(int, line.split()))
        out[(v[0], v[1])] = v[2:]
    return out


def save_shot(img, name):
    os.makedirs(SHOTS, exist_ok=True)
    img.save(os.path.join(SHOTS, name))


class PlotwrightEarlyTest(unittest.TestCase):
    def start_editor(self, x, game):
        ed = x.start(EDITOR, cwd=game)
        ed.wait_window("Korvath")
        return ed

    def press(self, ed, point, hold=0.15):
        """Left button held at a point; returns the screenshot taken while it is held."""
        ed.mouse_move(*point)
        ed.mouse_down()
        time.sleep(hold)
        img = ed.screenshot()
        ed.mouse_up()
        return img

    def settle(self, ed):
        ed.mouse_move(600, 100)
        return ed.stable_screenshot()

    def end_with_escape(self, ed):
        ed.key("Escape")
        self.assertEqual(ed.wait_exit(timeout=60), 0)

    def clean_cells(self, folder, candidates, count):
        """Cells of the sample with fringe 0 (drawn as nothing) and no objects."""
        holding = objects_of(folder)
        cells = cells_of(folder, candidates)
        clean = [c for c in candidates if cells[c][2] == 0 and c not in holding]
        self.assertGreaterEqual(len(clean), count, "the sample map has too few plain cells")
        return clean[:count]

    def test_pick_paint_and_save_on_escape(self):
        with Xvfb() as x, GameDir(EARLY_SAMPLE) as game:
            a, b = self.clean_cells(game, [(10, 8), (3, 14), (20, 20), (11, 8), (15, 3)], 2)
            ed = self.start_editor(x, game)
            first = self.settle(ed)
            save_shot(first, "start.png")
            self.assertEqual(0, status_marks(first))

            # Before the first pick a press in the map area paints nothing and shows nothing.
            unpicked = (18, 12)
            held = self.press(ed, grid_point(unpicked))
            self.assertEqual(0, status_marks(held))

            # A pick shows its status text only while the button is held.
            held = self.press(ed, palette_point(BRUSH))
            save_shot(held, "pick_held.png")
            self.assertGreater(status_marks(held), 0)
            self.assertEqual(0, status_marks(self.settle(ed)))

            # A press on the line y = 394 neither picks nor paints.
            held = self.press(ed, (200, 394))
            self.assertEqual(0, status_marks(held))

            # A paint, dragged on to a second cell with the button held.
            ed.mouse_move(*grid_point(a))
            ed.mouse_down()
            time.sleep(0.15)
            held = ed.screenshot()
            save_shot(held, "paint_held.png")
            self.assertGreater(status_marks(held), 0)
            ed.mouse_move(*grid_point(b))
            time.sleep(0.15)
            ed.mouse_up()
            painted = self.settle(ed)
            save_shot(painted, "painted.png")
            self.assertEqual(0, status_marks(painted))
            for cell in (a, b):
                compare_pictures(self, "painted cell %d %d" % cell, palette_crop(painted, BRUSH),
                                 view_crop(painted, cell))

            # The view's top-left pixel lies in the grid square of cell (0, 0).
            self.press(ed, (18, 18))

            # The close button does nothing: the editor keeps running and drawing.
            ed.close()
            time.sleep(0.5)
            self.assertTrue(ed.running)
            self.assertGreater(status_marks(self.press(ed, palette_point(BRUSH))), 0)

            # An arrow key moves only the painting origin; the view stays where it is.
            before = self.settle(ed)
            ed.key("Right")
            after = self.settle(ed)
            compare_pictures(self, "view after an arrow key", before.crop(18, 18, 368, 384),
                             after.crop(18, 18, 368, 384))
            self.press(ed, (13, 13))  # grid square (0, 0): now cell (k, 0), k > 0

            self.end_with_escape(ed)
            self.assertEqual(game.save_temporaries("data/map"), [])

            changed = {}
            objects = set()
            for line in probe("diff", EARLY_SAMPLE, game):
                v = line.split()
                if v[0] == "cell":
                    changed[(int(v[1]), int(v[2]))] = list(map(int, v[3:]))
                else:
                    objects.add((int(v[1]), int(v[2])))
            shifted = [c for c in changed if c[1] == 0 and c[0] > 0]
            self.assertEqual(1, len(shifted), changed)
            self.assertEqual({a, b, (0, 0), shifted[0]}, set(changed))
            before_cells = cells_of(EARLY_SAMPLE, list(changed))
            for cell, values in changed.items():
                self.assertEqual([BRUSH] + before_cells[cell][1:], values, cell)
            self.assertNotIn(unpicked, changed)

            saved = objects_of(game)
            self.assertTrue(objects <= set(PLANTED), objects)
            for cell, fields in PLANTED.items():
                self.assertEqual(fields, saved[cell])
            sample = objects_of(EARLY_SAMPLE)
            for cell in set(sample) - set(PLANTED):
                self.assertEqual(sample[cell], saved[cell], cell)

            # The saved map is what the editor shows at its next start.
            ed = self.start_editor(x, game)
            again = self.settle(ed)
            save_shot(again, "restart.png")
            for cell in (a, b):
                compare_pictures(self, "painted cell %d %d after a restart" % cell, palette_crop(again, BRUSH),
                                 view_crop(again, cell))
            self.end_with_escape(ed)

    def test_missing_map_files_start_an_empty_map(self):
        with Xvfb() as x, GameDir(EARLY_SAMPLE) as game:
            for rel in MAP_FILES:
                game.remove(rel)
            ed = self.start_editor(x, game)
            img = self.settle(ed)
            save_shot(img, "empty_map.png")
            # Every view cell shows sheet cell 0; its palette square is compared where
            # the view does not cover it (left of x 18).
            ground = img.crop(6, 395, 12, 16)
            for cx in range(23):
                for cy in range(24):
                    compare_pictures(self, "empty cell %d %d" % (cx, cy), ground, view_crop(img, (cx, cy), 12))
            # The view lies over the palette's top 8 rows (y 394 to 401) for x 18 to 385:
            # there the screen shows the view's ground as in its top cells, while right
            # of x 385 those rows show the palette.
            compare_pictures(self, "view over the palette's top rows", img.crop(18, 26, 368, 8),
                             img.crop(18, 394, 368, 8))
            self.assertEqual(0, img.count(img.pixel(*BACKGROUND_POINT), 386, 394, 130, 8))
            # With the origin moved above row 0, a press addresses a cell outside the
            # map: nothing is painted and no status text is shown.
            self.press(ed, palette_point(BRUSH))
            ed.key("Up")
            self.assertEqual(0, status_marks(self.press(ed, (13, 13))))
            self.end_with_escape(ed)
            cells = cells_of(game, [(0, 0), (0, 549), (5, 5), (549, 549), (274, 3)])
            self.assertTrue(all(v == [0, 0, 0, 0] for v in cells.values()), cells)
            self.assertEqual(PLANTED, objects_of(game))

    def test_save_that_cannot_be_written_is_told(self):
        with Xvfb() as x, GameDir(EARLY_SAMPLE) as game:
            game.remove("data/map")
            ed = self.start_editor(x, game)
            ed.key("Escape")
            for rel in MAP_FILES:
                self.assertEqual("Could not save the map!!\nError writing '%s'\n" % rel, ed.wait_message())
                ed.answer_message()
            self.assertEqual(0, ed.wait_exit())
            self.assertFalse(game.exists("data/map"))

    def test_map_file_that_is_no_early_map_is_left_alone(self):
        later_map = os.path.join(LATER_SAMPLE, "data", "map", "map1.map")
        with open(later_map, "rb") as f:
            later = f.read()
        cases = [
            ("later engine's map", later, "Wrong map file!!\n'data/map/map1.map' is a map of the later layout\n"
                                          "It is edited with plotwright\n"),
            ("not packed", b"no map here\n", "Damaged map file!!\nCould not read 'data/map/map1.map'\n"),
        ]
        for name, content, box in cases:
            with self.subTest(name), Xvfb() as x, GameDir(EARLY_SAMPLE) as game:
                game.write(MAP_FILES[0], content)
                before = [game.read_bytes(rel) for rel in MAP_FILES]
                ed = x.start(EDITOR, cwd=game)
                self.assertEqual(box, ed.wait_message())
                ed.answer_message()
                self.assertEqual(1, ed.wait_exit())
                self.assertEqual(before, [game.read_bytes(rel) for rel in MAP_FILES])
                self.assertEqual(game.save_temporaries("data/map"), [])

    def test_missing_or_wrong_datafile_ends_without_touching_the_map_files(self):
        # A datafile that lacks what the editor uses at a position, or holds another
        # type there, is refused as the wrong one. It uses nothing of
        # "data/images.dat" and nothing at position 3 of "data/tiles.dat".
        cases = [
            ("missing", "Missing datafile!!\nError loading 'data/fonts.dat'\n", lambda g: g.remove("data/fonts.dat")),
            ("fonts.dat copied over tiles.dat", "Wrong datafile!!\nError loading 'data/tiles.dat'\n",
             lambda g: g.write("data/tiles.dat", g.read_bytes("data/fonts.dat"))),
            ("no tile sheet", "Wrong datafile!!\nError loading 'data/tiles.dat'\n",
             lambda g: write_datafile(g, "data/tiles.dat", *["palette"] + ["bitmap"] * 4)),
            ("a bitmap for the font", "Wrong datafile!!\nError loading 'data/fonts.dat'\n",
             lambda g: write_datafile(g, "data/fonts.dat", "bitmap")),
            ("fonts.dat cut short", "Damaged datafile!!\nError loading 'data/fonts.dat'\n",
             lambda g: g.write("data/fonts.dat", g.read_bytes("data/fonts.dat")[:100])),
            ("a font at the unused position 3", None,
             lambda g: write_datafile(g, "data/tiles.dat", "palette", "bitmap", "bitmap", "font", "bitmap", "bitmap")),
            ("images.dat of one data object", None, lambda g: write_datafile(g, "data/images.dat", "data")),
        ]
        for what, box, damage in cases:
            with self.subTest(what), Xvfb() as x, GameDir(EARLY_SAMPLE) as game:
                damage(game)
                before = [game.read_bytes(rel) for rel in MAP_FILES]
                if box:
                    ed = x.start(EDITOR, cwd=game)
                    self.assertEqual(box, ed.wait_message())
                    ed.answer_message()
                    self.assertEqual(1, ed.wait_exit())
                    self.assertEqual(before, [game.read_bytes(rel) for rel in MAP_FILES])
                else:
                    self.end_with_escape(self.start_editor(x, game))
                self.assertFalse(game.exists("kor.log"), "the editor opens no log")


if __name__ == "__main__":
    unittest.main()
