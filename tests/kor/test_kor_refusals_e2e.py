"""kor end to end under Xvfb: files that are there but cannot be taken end the start like a
damaged map file: a message box naming the file and the cause, the log's line naming them and
"*** Could not init game!!", the whole shutdown and status 0. Such files: an objects file, a
tile or fringe database, a datafile. A missing database is no refusal: kor starts on an empty
table and says so in the log. plotwright refuses such a database the same way.
"""

import os
import unittest

from harness import GameDir, Xvfb
from kor_screens import enter_game
from unreadable import SPOILS, file_states, refused_map_file, spoil, start_spoiled

BUILD = os.environ["KOR_BUILD_DIR"]
KOR = os.path.join(BUILD, "bin", "kor")
PLOTWRIGHT = os.path.join(BUILD, "bin", "plotwright")

LOG_END = ("\n*** Could not init game!!\n"
           "\n*** Shutting down")
TILES_DB, FRINGE_DB = "data/db/tiles.db", "data/db/fringe.db"
MAP_FILES = ("data/map/map1.map", "data/map/map1.obj")
NOT_REGULAR = "Database is not a regular file"


def database_refusal(rel, cause):
    """The box and the log line of a refused database: kor names it by the path it opens."""
    name = "./" + rel
    return "%s!!\nCould not read '%s'\n" % (cause, name), "*** %s '%s'\n" % (cause, name)


class KorRefusalTest(unittest.TestCase):
    def start(self, x, game, how, program=KOR):
        game.write("Kor.ini", "[misc]\nskipintro = 1\n")
        return start_spoiled(x, program, game, how)

    def assert_refused(self, kor, box, log_line):
        self.assertEqual(kor.wait_message(), box)
        kor.answer_message()
        self.assertEqual(kor.wait_exit(), 0)
        self.assertTrue(kor.read_log().endswith(log_line + LOG_END), kor.read_log())

    def test_objects_file_that_cannot_be_read_ends_the_start(self):
        with Xvfb() as x:
            for how in SPOILS:
                with self.subTest(how), GameDir() as game:
                    spoil(game, "data/map/map1.obj", how)
                    self.assert_refused(self.start(x, game, how), *refused_map_file("data/map/map1.obj", how))

    def test_database_that_cannot_be_read_ends_the_start(self):
        cases = [
            (TILES_DB, "fifo", NOT_REGULAR),
            (TILES_DB, "folder", NOT_REGULAR),
            (TILES_DB, "no read right", "Unreadable database (Permission denied)"),
            (TILES_DB, "link to /dev/null", NOT_REGULAR),
            (TILES_DB, "not packed", "Damaged database"),
            (FRINGE_DB, "fifo", NOT_REGULAR),
            (FRINGE_DB, "not packed", "Damaged database"),
        ]
        with Xvfb() as x:
            for rel, how, cause in cases:
                with self.subTest(rel=rel, how=how), GameDir() as game:
                    spoil(game, rel, how)
                    self.assert_refused(self.start(x, game, how), *database_refusal(rel, cause))

    def test_missing_database_starts_on_an_empty_table_and_is_logged(self):
        with Xvfb() as x:
            for rel, what in ((TILES_DB, "tile"), (FRINGE_DB, "fringe")):
                with self.subTest(rel), GameDir() as game:
                    game.remove(rel)
                    kor = self.start(x, game, "missing")
                    kor.wait_window("Korvath")
                    enter_game(kor)
                    self.assertIsNone(kor.message_text())
                    self.assertIn("*** No %s database './%s': the world has no %ss\n" % (what, rel, what),
                                  kor.read_log())
                    kor.key("Escape")
                    self.assertEqual(kor.wait_exit(), 0)

    def test_unreadable_datafile_is_named_with_the_reason(self):
        with Xvfb() as x, GameDir() as game:
            spoil(game, "data/fonts.dat", "no read right")
            kor = self.start(x, game, "no read right")
            cause = "Unreadable datafile (Permission denied)"
            self.assertEqual(kor.wait_message(), "%s!!\nError loading 'data/fonts.dat'\n" % cause)
            kor.answer_message()
            self.assertEqual(kor.wait_exit(), 0)
            self.assertIn("   data/fonts.dat: ERROR!!!\n*** %s 'data/fonts.dat'\n" % cause + LOG_END,
                          kor.read_log())

    def test_plotwright_refuses_such_a_database_and_leaves_the_map_files(self):
        with Xvfb() as x, GameDir() as game:
            spoil(game, FRINGE_DB, "fifo")
            before = file_states(game, MAP_FILES)
            ed = start_spoiled(x, PLOTWRIGHT, game, "fifo")
            box, log_line = database_refusal(FRINGE_DB, NOT_REGULAR)
            self.assertEqual(ed.wait_message(), box)
            ed.answer_message()
            self.assertEqual(ed.wait_exit(), 0)
            self.assertEqual(file_states(game, MAP_FILES), before)
            self.assertIn(log_line, ed.read_log())


if __name__ == "__main__":
    unittest.main()
