"""plotwright's save when it ends, under Xvfb: a map folder deleted while it runs and a full disk
are named in message boxes and leave the old files; two editors saving into one folder at the same
moment leave a map that loads and is one editor's or the other's.

Screenshots are kept in $KOR_BUILD_DIR/plotwright-e2e/ for a look by eye.
"""

import threading
import unittest

import test_plotwright_e2e as editor_test
from harness import FullDisk, GameDir, Xvfb
from test_plotwright_e2e import MAP_FILES, PLOTWRIGHT, SAMPLE, cells_of, palette_point, probe, save_shot, view_point

UNSAVED = "Could not save the map!!\nError writing '%s'\n"
CELL = (3, 4)


class PlotwrightSaveTest(unittest.TestCase):
    start_editor = editor_test.PlotwrightTest.start_editor

    def assert_each_file_told(self, ed):
        """One box per map file, in the order they are saved; status 0 once both are answered."""
        for name in MAP_FILES:
            self.assertEqual(ed.wait_message(), UNSAVED % name)
            ed.answer_message()
        self.assertEqual(ed.wait_exit(), 0)
        log = ed.read_log()
        for name in MAP_FILES:
            self.assertIn("*** Could not save '%s'" % name, log)

    def test_map_folder_deleted_while_editing(self):
        with Xvfb() as x, GameDir() as game:
            ed = self.start_editor(x, game)
            game.remove("data/map")
            ed.key("Escape")
            self.assert_each_file_told(ed)
            self.assertFalse(game.exists("data/map"))

    def test_full_disk_keeps_the_old_map_files(self):
        with Xvfb() as x, GameDir() as game:
            old = [game.read_bytes(f) for f in MAP_FILES]
            with FullDisk(game.file("data/map")) as disk:
                disk.fill()
                ed = self.start_editor(x, game)
                ed.click(*palette_point(37))
                ed.click(*view_point(CELL))
                ed.mouse_move(1015, 755)
                save_shot(ed.stable_screenshot(), "full-disk-painted.png")
                ed.key("Escape")
                self.assert_each_file_told(ed)
                self.assertEqual([game.read_bytes(f) for f in MAP_FILES], old)
                self.assertEqual(game.save_temporaries("data/map"), [])

    def test_two_editors_saving_at_once(self):
        ground, fringe = cells_of(SAMPLE, [CELL])[CELL]
        brushes = [b for b in (37, 5, 60, 121) if b != ground][:2]
        wanted = [["cell %d %d %d %d" % (CELL[0], CELL[1], b, fringe)] for b in brushes]
        with Xvfb() as x1, Xvfb() as x2, GameDir() as game:
            for round_ in range(3):
                with self.subTest(round=round_):
                    eds = [x1.start(PLOTWRIGHT, cwd=game), x2.start(PLOTWRIGHT, cwd=game)]
                    for ed, brush in zip(eds, brushes):
                        ed.wait_window("Kor Map Editor")
                        ed.click(*palette_point(brush))
                        ed.click(*view_point(CELL))
                    presses = [threading.Thread(target=ed.key, args=("Escape",)) for ed in eds]
                    for t in presses:
                        t.start()
                    for t in presses:
                        t.join()
                    self.assertEqual([ed.wait_exit(timeout=20) for ed in eds], [0, 0])
                    self.assertIn(probe("diff", SAMPLE, game), wanted)  # probe fails on a map that does not load
                    self.assertEqual(game.save_temporaries("data/map"), [])


if __name__ == "__main__":
    unittest.main()
