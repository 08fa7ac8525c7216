"""Both map editors ended under Xvfb other than by a plain ESC: SIGTERM, SIGHUP, SIGINT,
SIGQUIT, and the X server killed under them (idle, and while a cell is being painted with the
button held). Each way leaves the painted map saved through the safe save, readable by the
editor's reader (and plotwright's by kor). A signal ends an editor as ESC does: status 0, the
same log. A lost display ends it with status 1 and says so on stderr (plotwright also in its
log). A signal during the start ends the editor there without saving anything, and one that
arrives while a message box is shown leaves the box waiting for its answer.

ESC pressed and released while the editor is stopped (as a loaded machine stalls it) still ends
it, with the map saved. A second editor of either kind on a map folder that an editor has open
(from the same game folder, or from another whose data folder or map files are links to it) is
refused with a box and a line on stderr naming the folder, and changes no file of either game
folder; the first one's painting is saved at its ESC. So is a second editor on a map folder its
user may write and enter but not read (mode 0311), where the first one's save succeeds. An
editor killed with SIGKILL leaves no lock behind.

Usage: test_editor_endings_e2e.py [PlotwrightEndingsTest | EarlyEndingsTest | PlotwrightFolderLockTest |
                                   EarlyFolderLockTest]
Screenshots are kept in $KOR_BUILD_DIR/editor-endings-e2e/ for a look by eye.
"""

import os
import shutil
import signal
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "plotwright"))
sys.path.insert(0, os.path.join(HERE, "..", "plotwright-early"))
import test_plotwright_e2e as later  # noqa: E402
import test_plotwright_early_e2e as early  # noqa: E402
from harness import GameDir, HarnessError, Xvfb  # noqa: E402
from unreadable import start_spoiled  # noqa: E402

BUILD = os.environ["KOR_BUILD_DIR"]
SHOTS = os.path.join(BUILD, "editor-endings-e2e")
SIGNAL_AT_START = os.environ.get("KOR_SIGNAL_AT_START")

MAP_FILES = ("data/map/map1.map", "data/map/map1.obj")
START_LOG = "   data/images.dat: OK\n   data/fonts.dat: OK\n   data/tiles.dat: OK\n*** Fim do display init\n"
LOST = ["Lost the X display: saving the map files", "Map files saved"]
UNSAVED_BOX = "Could not save the map!!\nError writing '%s'\n"
IN_USE_BOX = "Map folder in use!!\nAnother map editor has '%s' open\n"
IN_USE_LINE = "Map folder in use: another map editor has '%s' open"

# the editor started second on a folder: name, program, exit status of its refused start
SECOND_EDITORS = [
    ("plotwright", later.PLOTWRIGHT, 0),
    ("plotwright-early", early.EDITOR, 1),
]

# way, the signal sent (None: the X server is killed), left button still held on the cell,
# exit status, lines told on stderr
WAYS = [
    ("SIGTERM", signal.SIGTERM, False, 0, []),
    ("SIGHUP", signal.SIGHUP, False, 0, []),
    ("SIGINT", signal.SIGINT, False, 0, []),
    ("SIGQUIT", signal.SIGQUIT, False, 0, []),
    ("X server killed", None, False, 1, LOST),
    ("X server killed while painting", None, True, 1, LOST),
]


def save_shot(img, name):
    os.makedirs(SHOTS, exist_ok=True)
    img.save(os.path.join(SHOTS, name))


def folder_bytes(folder):
    """Every file under the folder (links not followed) with its bytes."""
    files = {}
    for top, dirs, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            if not os.path.islink(path):
                with open(path, "rb") as f:
                    files[os.path.relpath(path, folder)] = f.read()
    return files


def start_as_user(x, program, game):
    """Starts `program` on `game` as a user whom the folders' modes bind: root runs it as
    nobody, on the game folder given to nobody (skipped where that cannot be done)."""
    return start_spoiled(x, program, game, "no folder right")


def stamps(game):
    return [(os.stat(game.file(f)).st_ino, os.stat(game.file(f)).st_mtime_ns) for f in MAP_FILES]


class EditorDriver:
    """Starts an editor and paints a cell; a subclass names the editor and how it paints and
    reads a cell."""

    PROGRAM = TITLE = SAMPLE = None
    BRUSH = 0
    CELL = (0, 0)

    def start(self, x, game, env=None):
        ed = x.start(self.PROGRAM, cwd=game, env=env)
        ed.wait_window(self.TITLE)
        return ed

    def showing_world(self, ed, timeout=10):
        """A stable screenshot once the view shows the world: the cell is drawn in more than
        one colour (before the editor loop the screen is one colour)."""
        deadline = time.monotonic() + timeout
        while True:
            crop = self.view_crop(ed.stable_screenshot())
            if len({crop.data[i:i + 3] for i in range(0, len(crop.data), 3)}) > 1:
                return crop
            if time.monotonic() > deadline:
                ed.fail("the view did not show the world within %.1f s" % timeout)

    def painted(self, ed, before, timeout):
        """The first screenshot that shows the cell changed from `before` (its crop), or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            img = ed.screenshot()
            if self.view_crop(img) != before:
                return img
            time.sleep(0.05)
        return None

    def paint(self, ed, hold, tries=3):
        """Picks the brush and paints the cell, the button left held when `hold`; returns the
        screenshot that shows the cell painted. A loaded machine may lose a click: it is tried
        again."""
        before = self.showing_world(ed)
        for _ in range(tries):
            ed.click(*self.palette_point())
            ed.mouse_move(*self.cell_point())
            if hold:
                ed.mouse_down()
            else:
                ed.click()
            shot = self.painted(ed, before, timeout=3)
            if shot and hold:
                return shot
            if shot:
                ed.mouse_move(*self.park_point())
                return ed.stable_screenshot()
            if hold:
                ed.mouse_up()
        ed.fail("the painted cell did not show after %d tries" % tries)

    def assert_told(self, ed, lines):
        """stderr holds exactly these lines, each under the program's name."""
        name = os.path.basename(self.PROGRAM)
        self.assertEqual(ed.stderr().splitlines(), ["%s: %s" % (name, line) for line in lines])


class EndingsTest(EditorDriver):
    """The ways an editor ends."""

    def test_each_way_of_ending_keeps_the_painted_map(self):
        self.assertNotEqual(self.ground(self.SAMPLE), self.BRUSH)
        for way, sig, hold, status, told in WAYS:
            with self.subTest(way), Xvfb() as x, GameDir(self.SAMPLE) as game:
                ed = self.start(x, game)
                shot = self.paint(ed, hold)
                save_shot(shot, "%s-%s.png" % (os.path.basename(self.PROGRAM), way.replace(" ", "-")))
                if sig is None:
                    x.kill_server()
                else:
                    os.kill(ed.pid, sig)
                self.assertEqual(ed.wait_exit(timeout=20), status)
                self.assert_told(ed, told)
                self.check_log(ed, told)
                self.assertEqual(self.ground(game), self.BRUSH)
                self.assertEqual(game.save_temporaries("data/map"), [])
                if sig is None and not hold:
                    self.check_elsewhere(game, shot)

    def test_escape_while_the_editor_is_stopped(self):
        """ESC pressed and released while the editor cannot look: stopped just as its window
        appears (the map is still loading) or while it edits."""
        for when in ("as its window appears", "after painting"):
            with self.subTest(when), Xvfb() as x, GameDir(self.SAMPLE) as game:
                before = stamps(game)
                ed = self.start(x, game)
                if when == "after painting":
                    self.paint(ed, False)
                os.kill(ed.pid, signal.SIGSTOP)
                try:
                    ed.key("Escape")
                finally:
                    os.kill(ed.pid, signal.SIGCONT)
                self.assertEqual(ed.wait_exit(timeout=30), 0)
                self.assertNotEqual(stamps(game), before, "both map files written anew")
                if when == "after painting":
                    self.assertEqual(self.ground(game), self.BRUSH)

    def test_signal_during_the_start_saves_nothing(self):
        if not SIGNAL_AT_START:
            self.skipTest("KOR_SIGNAL_AT_START is not set")
        with Xvfb() as x, GameDir(self.SAMPLE) as game:
            before = stamps(game)
            ed = x.start(self.PROGRAM, cwd=game, env={"LD_PRELOAD": SIGNAL_AT_START})
            self.assertEqual(ed.wait_exit(timeout=20), 0)
            self.assertEqual(stamps(game), before, "neither map file written")
            self.assertEqual(game.save_temporaries("data/map"), [])
            self.assert_told(ed, [])
            self.check_log(ed, [])

    def test_signal_while_a_message_box_is_shown(self):
        with Xvfb() as x, GameDir(self.SAMPLE) as game:
            ed = self.start(x, game)
            self.paint(ed, False)  # the editing has begun
            game.remove("data/map")  # both saves fail and are named in boxes
            os.kill(ed.pid, signal.SIGTERM)
            self.assertEqual(ed.wait_message(), UNSAVED_BOX % MAP_FILES[0])
            os.kill(ed.pid, signal.SIGTERM)
            time.sleep(0.5)
            self.assertEqual(ed.message_text(), UNSAVED_BOX % MAP_FILES[0], "the box waits for its answer")
            ed.answer_message()
            self.assertEqual(ed.wait_message(), UNSAVED_BOX % MAP_FILES[1])
            ed.answer_message()
            self.assertEqual(ed.wait_exit(), 0)
            self.assert_told(ed, ["Could not save '%s'" % f for f in MAP_FILES])


class FolderLockTest(EditorDriver):
    """One editor at a time on a map folder."""

    def test_second_editor_on_the_folder_is_refused(self):
        for name, program, status in SECOND_EDITORS:
            with self.subTest(second=name), Xvfb() as x, GameDir(self.SAMPLE) as game:
                self.assert_second_refused(x, game, program, game, status)

    def test_second_editor_on_a_linked_data_folder_is_refused(self):
        # A second game folder whose data folder is a link to the first's: the same map files.
        with Xvfb() as x, GameDir(self.SAMPLE) as game, GameDir(self.SAMPLE) as other:
            shutil.rmtree(other.file("data"))
            os.symlink(game.file("data"), other.file("data"))
            self.assert_second_refused(x, game, self.PROGRAM, other, self.REFUSED_STATUS)

    def test_second_editor_on_linked_map_files_is_refused(self):
        # A second game folder whose own map folder holds links to the first's map files: its
        # saves would go through them into the same files.
        for name, program, status in SECOND_EDITORS:
            with self.subTest(second=name), Xvfb() as x, GameDir(self.SAMPLE) as game, \
                    GameDir(self.SAMPLE) as other:
                for rel in MAP_FILES:
                    os.remove(other.file(rel))
                    os.symlink(game.file(rel), other.file(rel))
                self.assert_second_refused(x, game, program, other, status)

    def test_second_editor_on_a_map_folder_its_user_cannot_read_is_refused(self):
        """data/map of mode 0311: its user may write and enter it, not read it. Root reads any
        folder, so root runs both editors as nobody (skipped where it cannot)."""
        with Xvfb() as x, GameDir(self.SAMPLE) as game:
            os.chmod(game.file("data/map"), 0o311)
            first = self.assert_second_refused(x, game, self.PROGRAM, game, self.REFUSED_STATUS, start_as_user)
            self.assertNotIn("Could not save", first.stderr())

    def assert_second_refused(self, x, game, program, folder, status, start=None):
        """The editor started on `game` (by `start`, default self.start) paints; `program`
        started on `folder` the same way is then refused (assert_refused); the first one saves
        its painting at ESC, with no box naming a file unsaved. Returns the first editor."""
        if start:
            first = start(x, self.PROGRAM, game)
            first.wait_window(self.TITLE)
        else:
            first = self.start(x, game)
        self.paint(first, False)
        self.assert_refused(x, program, folder, game, status, start)
        first.key("Escape")
        self.assertEqual(first.wait_exit(timeout=30), 0, "the save is not named unsaved in a box")
        self.assertEqual(self.ground(game), self.BRUSH)
        return first

    def assert_refused(self, x, program, folder, held, status, start=None):
        """`program` started on `folder` (by `start`, default x.start) while the editor on `held`
        runs: refused with the box and a line on stderr naming the map folder, every file of both
        folders as it was."""
        before = folder_bytes(folder.path), folder_bytes(held.path)
        second = start(x, program, folder) if start else x.start(program, cwd=folder)
        map_folder = os.path.realpath(held.file("data/map"))
        self.assertEqual(second.wait_message(timeout=30), IN_USE_BOX % map_folder)
        second.answer_message()
        self.assertEqual(second.wait_exit(timeout=20), status)
        self.assertIn(IN_USE_LINE % map_folder, second.stderr())
        after = folder_bytes(folder.path), folder_bytes(held.path)
        self.assertEqual(sorted(after[0]), sorted(before[0]), "no file made or removed by the second")
        self.assertTrue(after == before, "every file, kor.log included, as it was")

    def test_killed_editor_leaves_no_lock(self):
        with GameDir(self.SAMPLE) as game:
            with Xvfb() as x:
                self.start(x, game).kill()
            with Xvfb() as x:
                ed = self.start(x, game)
                ed.key("Escape")
                self.assertEqual(ed.wait_exit(timeout=30), 0)


class Plotwright:
    """plotwright: its brush, cell and readers."""

    PROGRAM = later.PLOTWRIGHT
    REFUSED_STATUS = 0
    TITLE = "Kor Map Editor"
    SAMPLE = later.SAMPLE
    BRUSH = 37
    CELL = later.GROUND_CELLS[0]

    def palette_point(self):
        return later.palette_point(self.BRUSH)

    def cell_point(self):
        return later.view_point(self.CELL)

    def park_point(self):
        return later.PARK

    def view_crop(self, img):
        return later.cell_crop(img, self.CELL)

    def ground(self, folder):
        return later.cells_of(folder, [self.CELL])[self.CELL][0]

    def check_log(self, ed, told):
        self.assertEqual(later.log_body(ed.read_log()), START_LOG + "".join("*** %s\n" % t for t in told))

    def check_elsewhere(self, game, shot):
        """kor shows the cell as the editor did."""
        with Xvfb() as x:
            later.PlotwrightTest.assert_kor_shows(self, x, game, shot, [self.CELL])


class Early:
    """plotwright-early: its brush, cell and readers."""

    PROGRAM = early.EDITOR
    REFUSED_STATUS = 1
    TITLE = "Korvath"
    SAMPLE = early.EARLY_SAMPLE
    BRUSH = early.BRUSH
    CELL = (3, 4)

    def palette_point(self):
        return early.palette_point(self.BRUSH)

    def cell_point(self):
        return early.grid_point(self.CELL)

    def park_point(self):
        return early.BACKGROUND_POINT

    def view_crop(self, img):
        return early.view_crop(img, self.CELL)

    def ground(self, folder):
        return early.cells_of(folder, [self.CELL])[self.CELL][0]

    def check_log(self, ed, told):
        self.assertRaises(HarnessError, ed.read_log)  # the early editor keeps no log

    def check_elsewhere(self, game, shot):
        """The early editor shows the painted cell at its next start."""
        with Xvfb() as x:
            ed = self.start(x, game)
            ed.mouse_move(*self.park_point())
            again = ed.stable_screenshot()
            save_shot(again, "plotwright-early-restarted.png")
            self.assertEqual(self.view_crop(again), self.view_crop(shot))
            ed.key("Escape")
            self.assertEqual(ed.wait_exit(), 0)


class PlotwrightEndingsTest(Plotwright, EndingsTest, unittest.TestCase):
    pass


class EarlyEndingsTest(Early, EndingsTest, unittest.TestCase):
    pass


class PlotwrightFolderLockTest(Plotwright, FolderLockTest, unittest.TestCase):
    pass


class EarlyFolderLockTest(Early, FolderLockTest, unittest.TestCase):
    pass


if __name__ == "__main__":
    unittest.main()
