"""plotwright-early end to end under Xvfb: an objects file that cannot be read, and a map file
longer than one early map (its save would cut it to one), are named in a message box; the
editor then ends as after any failed start, with status 1, and leaves both map files as they
were.
"""

import os
import subprocess
import unittest

from harness import GameDir, Xvfb
from unreadable import SPOILS, file_states, refused_map_file, spoil, start_spoiled

BUILD = os.environ["KOR_BUILD_DIR"]
EARLY_SAMPLE = os.environ["KOR_EARLY_SAMPLE_DIR"]
EDITOR = os.path.join(BUILD, "bin", "plotwright-early")

PROBE = os.path.join(BUILD, "tests", "plotwright-early", "early_map_probe")

MAP_FILES = ("data/map/map1.map", "data/map/map1.obj")
EARLY_MAP_BYTES = 550 * 550 * 16


def packed(data):
    """A packed file of `data` as the library reads it: its magic, then every byte a literal
    (each flag byte 0xFF marks the next eight bytes as literals)."""
    out = bytearray(b"slh!")
    for i in range(0, len(data), 8):
        out += b"\xff" + data[i:i + 8]
    return bytes(out)


class PlotwrightEarlyRefusalTest(unittest.TestCase):
    def assert_refused(self, ed, game, before, message):
        self.assertEqual(ed.wait_message(), message)
        ed.answer_message()
        self.assertEqual(ed.wait_exit(), 1)
        self.assertEqual(file_states(game, MAP_FILES), before)
        self.assertEqual(sorted(os.listdir(game.file("data/map"))), ["map1.map", "map1.obj"])

    def test_map_file_longer_than_one_map_is_refused_and_left_alone(self):
        with Xvfb() as x, GameDir(EARLY_SAMPLE) as game:
            game.write(MAP_FILES[0], packed(bytes(EARLY_MAP_BYTES + 4096)))
            subprocess.run([PROBE, "cells", game.path, "549", "549"], check=True, capture_output=True,
                           timeout=60)  # a readable map, but for its length
            before = file_states(game, MAP_FILES)
            ed = x.start(EDITOR, cwd=game)
            self.assert_refused(ed, game, before, "Wrong map file!!\n'data/map/map1.map' is longer than one world\n")

    def test_objects_file_that_cannot_be_read_is_refused_and_left_alone(self):
        with Xvfb() as x:
            for how in SPOILS:
                with self.subTest(how), GameDir(EARLY_SAMPLE) as game:
                    spoil(game, MAP_FILES[1], how)
                    before = file_states(game, MAP_FILES)
                    ed = start_spoiled(x, EDITOR, game, how)
                    self.assert_refused(ed, game, before, refused_map_file(MAP_FILES[1], how)[0])


if __name__ == "__main__":
    unittest.main()
