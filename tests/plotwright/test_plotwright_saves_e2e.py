"""plotwright's save when it ends, under Xvfb: a map folder deleted while it runs and a full disk
are named in message boxes and leave the old files.

Screenshots are kept in $KOR_BUILD_DIR/plotwright-e2e/ for a look by eye.
"""

import unittest

import test_plotwright_e2e as editor_test
from harness import FullDisk, GameDir, Xvfb
from test_plotwright_e2e import MAP_FILES, palette_point, save_shot, view_point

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


if __name__ == "__main__":
    unittest.main()
