"""Self-test of the end-to-end harness, driving harness_probe (path given as the first argument)."""

import os
import re
import shutil
import struct
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (DIFF_MARK, GameDir, HarnessError, Image, Xvfb, compare_pictures, pal,  # noqa: E402
                     pal_rgb)

PROBE = os.environ.get("HARNESS_PROBE", "")
TITLE = "Harness Probe"
KEY_ESC, KEY_L = 59, 12  # Allegro scancodes
RED, GREEN, SLATE = pal_rgb(63, 0, 0), pal_rgb(0, 32, 0), pal_rgb(10, 20, 30)
BLUE, WHITE, BLACK = pal_rgb(0, 0, 63), pal_rgb(63, 63, 63), (0, 0, 0)


def alive(pid):
    """True while the process exists and is not a zombie."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def read_png(path):
    """Decodes the harness's own PNG files (8-bit RGB, filter 0 on every row)."""
    with open(path, "rb") as f:
        raw = f.read()
    pos, idat = 8, b""
    while pos < len(raw):
        length, kind = struct.unpack(">I4s", raw[pos:pos + 8])
        body = raw[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    rows = zlib.decompress(idat)
    stride = width * 3 + 1
    return Image(width, height, b"".join(rows[r * stride + 1:(r + 1) * stride] for r in range(height)))


class ProbeTest(unittest.TestCase):
    """One Xvfb for the whole class; every test runs its own probe in a fresh folder."""

    @classmethod
    def setUpClass(cls):
        if not os.access(PROBE, os.X_OK):
            raise unittest.SkipTest("harness_probe not given")
        cls.x = Xvfb().__enter__()
        cls.sample = tempfile.mkdtemp(prefix="kor-sample-")
        os.makedirs(os.path.join(cls.sample, "data"))
        with open(os.path.join(cls.sample, "data", "fonts.dat"), "w") as f:
            f.write("fonts")

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()
        shutil.rmtree(cls.sample, ignore_errors=True)

    def setUp(self):
        self.game = GameDir(self.sample)
        self.addCleanup(self.game.cleanup)

    def start_probe(self):
        probe = self.x.start(PROBE, cwd=self.game)
        self.addCleanup(probe.kill)
        probe.wait_window(TITLE)
        probe.wait_output(r"^ready$")
        return probe

    def test_game_dir_is_a_private_copy(self):
        self.assertEqual(self.game.read("data/fonts.dat"), "fonts")
        self.game.remove("data/fonts.dat")
        self.game.write("Kor.ini", "[misc]\nskipintro = 1\n")
        self.game.write("data/map/map1.map", b"\x01\x02")
        self.assertFalse(self.game.exists("data/fonts.dat"))
        self.assertEqual(self.game.read_bytes("data/map/map1.map"), b"\x01\x02")
        self.assertTrue(os.path.exists(os.path.join(self.sample, "data", "fonts.dat")))
        self.assertFalse(os.path.exists(os.path.join(self.sample, "Kor.ini")))
        path = self.game.path
        self.game.cleanup()
        self.assertFalse(os.path.exists(path))

    def test_window_and_screenshot_pixels(self):
        probe = self.start_probe()
        self.assertNotEqual(probe.window, probe.canvas)  # Allegro draws into an unnamed child
        self.assertEqual(probe.geometry()[2:], (320, 200))
        path = os.path.join(self.game.path, "..", "probe.png")
        img = probe.stable_screenshot(path)
        self.assertEqual((img.width, img.height), (320, 200))
        for (x, y), colour in (((10, 10), RED), ((59, 39), RED), ((60, 10), GREEN),
                               ((159, 39), SLATE), ((160, 39), BLACK), ((10, 40), BLACK),
                               ((160, 100), BLUE)):  # the pointer starts in the middle
            self.assertEqual(img.pixel(x, y), colour, "pixel (%d, %d)" % (x, y))
        self.assertEqual(img.count(RED), 50 * 30)
        self.assertEqual(img.count(GREEN, 50, 0, 40, 50), 30 * 30)
        compare_pictures(self, "red block", Image(50, 30, bytes(RED) * 1500), img.crop(10, 10, 50, 30))
        compare_pictures(self, "saved picture", img, read_png(path))
        probe.key("Escape")
        self.assertEqual(probe.wait_exit(), 3)

    def test_typed_text_reaches_readkey_and_key_array(self):
        probe = self.start_probe()
        text = "Hello, World 1!"
        probe.type_text(text)
        probe.wait_output(r"^read 33 ")  # the "!"
        out = probe.stdout()
        typed = "".join(chr(int(a)) for a in re.findall(r"^read (\d+) ", out, re.M))
        self.assertEqual(typed, text)
        # key[] must see every press, also the same key twice in a row
        self.assertEqual(len(re.findall(r"^down %d$" % KEY_L, out, re.M)), 3)
        probe.key("Escape")
        self.assertEqual(probe.wait_exit(), 3)
        self.assertEqual(len(re.findall(r"^down %d$" % KEY_ESC, probe.stdout(), re.M)), 1)

    def test_mouse_move_buttons_and_close_button(self):
        probe = self.start_probe()
        probe.mouse_move(100, 120)
        probe.wait_output(r"^mouse 100 120 0$")
        self.assertEqual(probe.stable_screenshot().pixel(100, 120), BLUE)
        probe.mouse_down(1)
        probe.wait_output(r"^mouse 100 120 1$")
        self.assertEqual(probe.stable_screenshot().pixel(290, 20), WHITE)
        probe.mouse_up(1)
        self.assertEqual(probe.stable_screenshot().pixel(290, 20), BLACK)
        for x, y, button, allegro_bits in ((100, 120, 3, 2), (200, 50, 2, 4), (5, 195, 1, 1)):
            probe.click(x, y, button=button)
            probe.wait_output(r"^mouse %d %d %d\nmouse %d %d 0$" % (x, y, allegro_bits, x, y))
        probe.close()
        self.assertEqual(probe.wait_exit(), 7)

    def test_message_box_text_and_answer(self):
        probe = self.start_probe()
        self.assertIsNone(probe.message_text())
        probe.key("m")
        self.assertEqual(probe.wait_message(), "Probe message\n")
        # The box's own program has started and shows the text by now: a message call that
        # did not wait for OK would have let the probe end already.
        self.assertTrue(probe.running)
        self.assertNotIn("message closed", probe.stdout())
        probe.answer_message()
        self.assertEqual(probe.wait_exit(), 5)
        self.assertIn("message closed", probe.stdout())

    def test_timeouts_name_the_step_and_kill_ends_message_box(self):
        probe = self.start_probe()
        with self.assertRaisesRegex(HarnessError, r"wait for window 'No Such Title': timed out"):
            probe.wait_window("No Such Title", timeout=0.3)
        probe.key("m")
        probe.wait_message()
        pids = probe._xmessage_pids()
        self.assertEqual(len(pids), 1)
        with self.assertRaisesRegex(HarnessError, r"(?s)wait for exit.*message box is open: "
                                                  r"'Probe message\\n'.*read 109 13"):
            probe.wait_exit(timeout=0.3)
        probe.kill()
        self.assertFalse(probe.running)
        deadline = time.monotonic() + 2
        while alive(pids[0]) and time.monotonic() < deadline:
            time.sleep(0.02)
        self.assertFalse(alive(pids[0]), "the message box outlived its program")

    def test_program_ending_before_its_window_is_reported(self):
        prog = self.x.start(sys.executable, cwd=self.game,
                            args=["-c", "print('no window here'); raise SystemExit(4)"])
        with self.assertRaisesRegex(HarnessError, r"(?s)ended first.*status 4.*no window here"):
            prog.wait_window(TITLE, timeout=10)


class ImageTest(unittest.TestCase):
    def test_palette_values(self):
        for v, shown in ((0, 0), (1, 4), (10, 40), (32, 130), (63, 255)):
            self.assertEqual(pal(v), shown)

    def test_ppm_with_comments_and_png_round_trip_size(self):
        img = Image.from_ppm(b"P6\n# made by hand\n2 1\n# max\n255\n\x01\x02\x03\x0a\x20\x0a")
        self.assertEqual(img.pixel(1, 0), (10, 32, 10))
        self.assertEqual(img.diff(Image(2, 1, b"\x01\x02\x03" * 2)), 1)
        with tempfile.TemporaryDirectory() as d:
            img.save(os.path.join(d, "a.ppm"))
            self.assertEqual(Image.load(os.path.join(d, "a.ppm")), img)
        for bad in (b"P5\n2 1\n255\n\0\0", b"P6\n2 1\n255\n\0\0\0"):
            with self.assertRaises(ValueError):
                Image.from_ppm(bad)

    def test_failed_comparison_keeps_its_pictures_and_names_them(self):
        grey = Image(3, 2, bytes([200]) * 18)
        spot = Image(3, 2, bytes([200]) * 6 + bytes([9]) * 3 + bytes([200]) * 3 + bytes([9]) * 3 + bytes([200]) * 3)
        # spot: pixels (2, 0) and (1, 1) differ from grey
        # expected, actual, same?, what the message says, the pictures kept
        cases = [
            (grey, spot, True, "2 differing pixels, within x 1 to 2, y 0 to 1", ("expected", "actual", "diff")),
            (grey, Image(2, 2, bytes(12)), True, "the pictures differ in size: expected 3 x 2, actual 2 x 2",
             ("expected", "actual")),
            (grey, grey, False, "the pictures are the same", ("expected", "actual")),
        ]
        with tempfile.TemporaryDirectory() as build:
            old = os.environ.get("KOR_BUILD_DIR")
            os.environ["KOR_BUILD_DIR"] = build
            try:
                compare_pictures(self, "equal", grey, Image(3, 2, grey.data))
                compare_pictures(self, "unequal", grey, spot, same=False)
                for expected, actual, same, what, kept in cases:
                    with self.subTest(what=what):
                        with self.assertRaises(AssertionError) as failure:
                            compare_pictures(self, "cell (1, 1) after a step", expected, actual, same)
                        message = str(failure.exception)
                        self.assertIn("cell (1, 1) after a step: " + what, message)
                        folder = os.path.join(build, "e2e-failures",
                                              "test_harness.ImageTest." + self._testMethodName)
                        for label in kept:
                            path = os.path.join(folder, "cell-1-1-after-a-step-%s.png" % label)
                            self.assertIn("%s: %s" % (label, path), message)
                            self.assertTrue(os.path.exists(path), path)
                        self.assertEqual(len(kept), message.count(".png"))
                        if "diff" in kept:
                            diff = read_png(os.path.join(folder, "cell-1-1-after-a-step-diff.png"))
                            self.assertEqual([diff.pixel(2, 0), diff.pixel(1, 1)], [DIFF_MARK] * 2)
                            self.assertEqual(diff.pixel(0, 0), (50, 50, 50))
                        shutil.rmtree(folder)
            finally:
                if old is None:
                    del os.environ["KOR_BUILD_DIR"]
                else:
                    os.environ["KOR_BUILD_DIR"] = old


if __name__ == "__main__":
    if len(sys.argv) > 1:
        PROBE = sys.argv.pop(1)
    unittest.main()
