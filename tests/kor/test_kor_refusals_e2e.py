"""kor end to end under Xvfb: an objects file that cannot be read ends the start like a
damaged map file: its message box, the log's refusal and "*** Could not init game!!", the
whole shutdown and status 0.
"""

import os
import unittest

from harness import GameDir, Xvfb
from unreadable import SPOILS, spoil, start_spoiled

BUILD = os.environ["KOR_BUILD_DIR"]
KOR = os.path.join(BUILD, "bin", "kor")

LOG_END = ("*** Damaged map file 'data/map/map1.obj'\n"
           "\n*** Could not init game!!\n"
           "\n*** Shutting down")


class KorRefusalTest(unittest.TestCase):
    def test_objects_file_that_cannot_be_read_ends_the_start(self):
        with Xvfb() as x:
            for how in SPOILS:
                with self.subTest(how), GameDir() as game:
                    spoil(game, "data/map/map1.obj", how)
                    kor = start_spoiled(x, KOR, game, how)
                    self.assertEqual(kor.wait_message(),
                                     "Damaged map file!!\nCould not read 'data/map/map1.obj'\n")
                    kor.answer_message()
                    self.assertEqual(kor.wait_exit(), 0)
                    self.assertTrue(kor.read_log().endswith(LOG_END), kor.read_log())


if __name__ == "__main__":
    unittest.main()
