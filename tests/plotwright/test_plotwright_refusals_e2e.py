"""plotwright end to end under Xvfb: map files it must not start on. An early editor's map
file (longer than one world) and an objects file that cannot be read are each named in a
message box; the editor then ends with status 0 and leaves both map files as they were.
"""

import os
import unittest

from harness import GameDir, Xvfb
from unreadable import SPOILS, file_states, refused_map_file, spoil, start_spoiled

BUILD = os.environ["KOR_BUILD_DIR"]
EARLY_SAMPLE = os.environ["KOR_EARLY_SAMPLE_DIR"]
PLOTWRIGHT = os.path.join(BUILD, "bin", "plotwright")

MAP_FILES = ("data/map/map1.map", "data/map/map1.obj")


class PlotwrightRefusalTest(unittest.TestCase):
    def assert_refused(self, ed, game, before, message, log_line):
        self.assertEqual(ed.wait_message(), message)
        ed.answer_message()
        self.assertEqual(ed.wait_exit(), 0)
        self.assertEqual(file_states(game, MAP_FILES), before)
        self.assertEqual(sorted(os.listdir(game.file("data/map"))), ["map1.map", "map1.obj"])
        self.assertIn(log_line, ed.read_log())

    def test_early_map_file_is_refused_and_left_alone(self):
        with open(os.path.join(EARLY_SAMPLE, MAP_FILES[0]), "rb") as f:
            early_map = f.read()
        with Xvfb() as x, GameDir() as game:
            game.write(MAP_FILES[0], early_map)
            before = file_states(game, MAP_FILES)
            ed = x.start(PLOTWRIGHT, cwd=game)
            self.assert_refused(ed, game, before,
                                "Wrong map file!!\n'data/map/map1.map' is longer than one world\n"
                                "A map in the earlier layout is edited with plotwright-early\n",
                                "*** Wrong map file 'data/map/map1.map'\n")

    def test_objects_file_that_cannot_be_read_is_refused_and_left_alone(self):
        with Xvfb() as x:
            for how in SPOILS:
                with self.subTest(how), GameDir() as game:
                    spoil(game, MAP_FILES[1], how)
                    before = file_states(game, MAP_FILES)
                    ed = start_spoiled(x, PLOTWRIGHT, game, how)
                    self.assert_refused(ed, game, before, *refused_map_file(MAP_FILES[1], how))


if __name__ == "__main__":
    unittest.main()
