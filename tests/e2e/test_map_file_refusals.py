"""kor and both map editors end to end under Xvfb, on map files that are not what they seem.

Refused at the start, with a box naming the map file and the cause, and left as they were: a map
folder that cannot be entered (mode 000, the program run as nobody: the file cannot be read) and a
FIFO as the map file (not a regular file), which must never be waited on. Taken as no objects, the program starting as usual: an objects
file of 0 bytes, as a full disk used to leave.

kor's game screens are kept in $KOR_BUILD_DIR/map-file-refusals-e2e/ for a look by eye.
"""

import os
import stat
import subprocess
import sys
import unittest

from harness import GameDir, Xvfb
from unreadable import file_states, refused_map_file, spoil, start_spoiled

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kor"))
from kor_screens import enter_game  # noqa: E402

BUILD = os.environ["KOR_BUILD_DIR"]
SAMPLE = os.environ["KOR_SAMPLE_DIR"]
EARLY_SAMPLE = os.environ["KOR_EARLY_SAMPLE_DIR"]
MAP_PROBE = os.path.join(BUILD, "tests", "plotwright", "map_probe")
EARLY_MAP_PROBE = os.path.join(BUILD, "tests", "plotwright-early", "early_map_probe")
SHOTS = os.path.join(BUILD, "map-file-refusals-e2e")

MAP, OBJECTS = "data/map/map1.map", "data/map/map1.obj"
EARLY_PLANTED = [["5", "5"], ["6", "6"]]  # the cells of the test objects every early save plants


class Prog:
    def __init__(self, name, sample, title, refused_status, logs):
        self.name, self.sample, self.title = name, sample, title
        self.path = os.path.join(BUILD, "bin", name)
        self.refused_status, self.logs = refused_status, logs


PROGRAMS = [
    Prog("kor", SAMPLE, "Korvath", 0, True),
    Prog("plotwright", SAMPLE, "Kor Map Editor", 0, True),
    Prog("plotwright-early", EARLY_SAMPLE, "Korvath", 1, False),  # it keeps no log
]


def run(args):
    out = subprocess.run([os.fspath(a) for a in args], capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise AssertionError("%s failed: %s" % (args, out.stderr))
    return out.stdout


def map_states(game, how):
    """What the map folder holds: each file's kind, and bytes, mode and mtime of the regular ones."""
    kinds = [stat.S_IFMT(os.lstat(game.file(rel)).st_mode) for rel in (MAP, OBJECTS)]
    regular = [rel for rel in (MAP, OBJECTS) if how != "fifo" or rel != MAP]
    return kinds, file_states(game, regular)


class MapFileRefusalTest(unittest.TestCase):
    def test_unenterable_map_folder_and_fifo_map_file_are_refused(self):
        with Xvfb() as x:
            for prog in PROGRAMS:
                for how in ("no folder right", "fifo"):
                    with self.subTest(prog=prog.name, how=how), GameDir(prog.sample) as game:
                        spoil(game, MAP, how)
                        before = map_states(game, how)
                        box, log_line = refused_map_file(MAP, how)
                        p = start_spoiled(x, prog.path, game, how)
                        self.assertEqual(p.wait_message(), box)
                        p.answer_message()
                        self.assertEqual(p.wait_exit(), prog.refused_status)
                        self.assertEqual(map_states(game, how), before)
                        if prog.logs:
                            self.assertIn(log_line, p.read_log())

    def test_objects_file_of_0_bytes_holds_no_objects(self):
        with Xvfb() as x:
            for prog in PROGRAMS:
                with self.subTest(prog=prog.name), GameDir(prog.sample) as game, \
                        GameDir(prog.sample) as without:
                    game.write(OBJECTS, b"")
                    without.remove(OBJECTS)
                    if prog.name == "kor":
                        # The game shows the same world as with no objects file at all.
                        self.assertEqual(self.kor_game_screen(x, game, "kor-objects-0-bytes.png"),
                                         self.kor_game_screen(x, without, "kor-no-objects-file.png"))
                        continue
                    p = x.start(prog.path, cwd=game)
                    p.wait_window(prog.title)
                    p.key("Escape")
                    self.assertEqual(p.wait_exit(timeout=60), 0)
                    self.assertEqual(game.read_bytes(OBJECTS)[:4], b"slh!")  # saved as it ended
                    self.assertEqual(self.objects_saved(prog, game), self.objects_saved(prog, without))

    def kor_game_screen(self, x, game, shot):
        game.write("Kor.ini", "[misc]\nskipintro = 1\n")
        kor = x.start(PROGRAMS[0].path, cwd=game)
        kor.wait_window("Korvath")
        _, screen = enter_game(kor)
        os.makedirs(SHOTS, exist_ok=True)
        screen.save(os.path.join(SHOTS, shot))
        kor.key("Escape")
        self.assertEqual(kor.wait_exit(), 0)
        self.assertNotIn("Damaged", kor.read_log())
        return screen

    def objects_saved(self, prog, folder):
        """The objects of a folder after an editor's save: plotwright's as the cells whose objects
        differ from the sample's (read by the engine); plotwright-early's as the records of its
        objects file, where every save plants its test objects."""
        if prog.name == "plotwright":
            diff = run([MAP_PROBE, "diff", prog.sample, folder]).splitlines()
            return [line for line in diff if line.startswith("objects")]
        if not os.path.exists(folder.file(OBJECTS)):
            return EARLY_PLANTED
        return [line.split()[:2] for line in run([EARLY_MAP_PROBE, "objects", folder]).splitlines()]


if __name__ == "__main__":
    unittest.main()
