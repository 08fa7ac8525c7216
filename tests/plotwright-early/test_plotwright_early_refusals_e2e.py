"""plotwright-early end to end under Xvfb: an objects file that cannot be read is named in
a message box; the editor then ends as after any failed start, with status 1, and leaves both
map files as they were.
"""

import os
import unittest

from harness import GameDir, Xvfb
from unreadable import SPOILS, file_states, refused_map_file, spoil, start_spoiled

BUILD = os.environ["KOR_BUILD_DIR"]
EARLY_SAMPLE = os.environ["KOR_EARLY_SAMPLE_DIR"]
EDITOR = os.path.join(BUILD, "bin", "plotwright-early")

MAP_FILES = ("data/map/map1.map", "data/map/map1.obj")


class PlotwrightEarlyRefusalTest(unittest.TestCase):
    def test_objects_file_that_cannot_be_read_is_refused_and_left_alone(self):
        with Xvfb() as x:
            for how in SPOILS:
                with self.subTest(how), GameDir(EARLY_SAMPLE) as game:
                    spoil(game, MAP_FILES[1], how)
                    before = file_states(game, MAP_FILES)
                    ed = start_spoiled(x, EDITOR, game, how)
                    self.assertEqual(ed.wait_message(), refused_map_file(MAP_FILES[1], how)[0])
                    ed.answer_message()
                    self.assertEqual(ed.wait_exit(), 1)
                    self.assertEqual(file_states(game, MAP_FILES), before)
                    self.assertEqual(sorted(os.listdir(game.file("data/map"))), ["map1.map", "map1.obj"])


if __name__ == "__main__":
    unittest.main()
