"""datapress in a real window: packs the tables of its folder, shows one line per table, a
closing line and the lines it skipped, waits for ESC and leaves the databases. Path of the
program: first argument."""

import os
import struct
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import FullDisk, GameDir, Xvfb, pal_rgb  # noqa: E402

DATAPRESS = ""
TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tables")
SHOT_DIR = os.environ.get("DATAPRESS_SHOT_DIR")  # keep the screenshots there when set

BLACK = (0, 0, 0)
# The library's default palette: 10 light green, 11 light cyan, 12 light red.
GREEN, CYAN, RED = pal_rgb(21, 63, 21), pal_rgb(21, 63, 63), pal_rgb(63, 21, 21)
TEXT_X, GLYPH = 10, 8  # the default font is 8 x 8


def unlzss(data):
    """Unpacks the library's LZSS stream (4096-byte ring of zeros, matches of 3 to 18 bytes)."""
    ring, out = bytearray(4096), bytearray()
    r, pos, flags = 4096 - 18, 0, 0
    while True:
        flags >>= 1
        if not flags & 0x100:
            if pos >= len(data):
                break
            flags = data[pos] | 0xFF00
            pos += 1
        if flags & 1:
            if pos >= len(data):
                break
            chunk = data[pos:pos + 1]
            pos += 1
        else:
            if pos + 1 >= len(data):
                break
            i = data[pos] | ((data[pos + 1] & 0xF0) << 4)
            n = (data[pos + 1] & 0x0F) + 3
            pos += 2
            chunk = bytearray()
            for k in range(n):  # a match may overlap what it writes
                chunk.append(ring[(i + k) & 4095])
                ring[r] = chunk[-1]
                r = (r + 1) & 4095
            out += chunk
            continue
        ring[r] = chunk[0]
        r = (r + 1) & 4095
        out += chunk
    return bytes(out)


def unpack(path):
    with open(path, "rb") as f:
        raw = f.read()
    assert raw[:4] == b"slh!", "%s is no packed file" % path
    return unlzss(raw[4:])


def record(num, icon, name, third, rest):
    def text(t):
        return struct.pack("<i", len(t) + 1) + t + b"\0"
    return struct.pack("<ii", num, icon) + text(name) + struct.pack("<i", third) + text(rest)


EXPECTED_DB = {
    "tiles.db": record(0, 0, b"Grass", 0, b"a") + record(7, 12, b"\tGrass", 0, b"g")
    + record(2, 33, b"Wall", 2, b"the\twall"),
    "fringe.db": record(1, 4, b"Shore", 0, b"") + record(2, 5, b"Bush", 0, b"b"),
    "objects.db": record(3, 0, b"5", 1, b"0\tA blade") + record(4, 9, b"Shield", 0, b"Round"),
}

DONE_LINES = [("+ Tiles packed and saved...", CYAN), ("+ Fringe packed and saved...", CYAN),
              ("+ Objects packed and saved...", CYAN), ("+ All done!", GREEN)]
NOT_ALL = ("- Not all tables were packed", RED)  # the closing line when a table was not packed
LINE_Y = [15, 25, 35, 45]  # then a row every 10 pixels for each skipped line


def lit_columns(img, y):
    """x of every pixel that is not black in the 8-pixel band at y, and their colours."""
    xs, colours = [], set()
    for yy in range(y, y + GLYPH):
        for x in range(img.width):
            p = img.pixel(x, yy)
            if p != BLACK:
                xs.append(x)
                colours.add(p)
    return xs, colours


def glyph(img, x, y):
    """The lit pixels of the character cell at (x, y)."""
    return frozenset((i, j) for j in range(GLYPH) for i in range(GLYPH) if img.pixel(x + i, y + j) != BLACK)


class DatapressWindow(unittest.TestCase):

    def run_datapress(self, shot_name, prepare=lambda game: None):
        """Runs datapress on a copy of the tables; returns (screenshot, stderr, game folder)."""
        self.xvfb = Xvfb(640, 480)
        self.xvfb.start_server()
        self.addCleanup(self.xvfb.stop)
        game = GameDir(TABLES)
        self.addCleanup(game.cleanup)
        prepare(game)
        prog = self.xvfb.start(DATAPRESS, cwd=game)
        prog.wait_window("datapress")
        # The closing line comes after the three tables: wait for it, then for a still picture.
        deadline = time.monotonic() + 10
        while not {GREEN, RED} & lit_columns(prog.screenshot(), 45)[1]:
            if time.monotonic() > deadline:
                prog.fail("no closing line within 10 s")
            time.sleep(0.05)
        img = prog.stable_screenshot()
        if SHOT_DIR:
            img.save(os.path.join(SHOT_DIR, shot_name))
        self.assertEqual((img.width, img.height), (320, 200))
        self.assertTrue(prog.running, "datapress must wait for ESC")
        prog.key("Escape")
        self.assertEqual(prog.wait_exit(), 0)
        return img, prog.stderr(), game

    def check_lines(self, img, lines):
        """Each line: only its colour, from x 10, as wide as its text; nothing else drawn."""
        rows = [LINE_Y[0] + 10 * i for i in range(len(lines))]
        for (text, colour), y in zip(lines, rows):
            with self.subTest(line=text):
                xs, colours = lit_columns(img, y)
                self.assertEqual(colours, {colour})
                self.assertGreaterEqual(min(xs), TEXT_X)
                self.assertLess(min(xs), TEXT_X + GLYPH)
                last_glyph = TEXT_X + GLYPH * (len(text) - 1)
                self.assertGreaterEqual(max(xs), last_glyph)
                self.assertLess(max(xs), last_glyph + GLYPH)
        bands = sum(img.count(c, 0, y, img.width, GLYPH)
                    for y in rows for c in (GREEN, CYAN, RED))
        self.assertEqual(img.count(BLACK), img.width * img.height - bands)
        # The texts themselves: a character shows one glyph wherever it is drawn, and two
        # characters two glyphs, so that a row of the right width but other words fails.
        glyphs = {}
        for (text, _), y in zip(lines, rows):
            for i, ch in enumerate(text):
                glyphs.setdefault(ch, set()).add(glyph(img, TEXT_X + GLYPH * i, y))
        self.assertEqual({ch: 1 for ch in glyphs}, {ch: len(g) for ch, g in glyphs.items()})
        self.assertEqual(len(set().union(*glyphs.values())), len(glyphs))

    def test_full_run_packs_all_three_tables(self):
        img, err, game = self.run_datapress("datapress-done.png")
        self.check_lines(img, DONE_LINES)
        for name, expected in EXPECTED_DB.items():
            with self.subTest(db=name):
                self.assertEqual(unpack(game.file(name)), expected)
        self.assertEqual(game.save_temporaries(), [])
        self.assertIn("tiles.txt line 4 skipped", err)

    def test_failed_steps_are_shown_and_keep_old_files(self):
        def prepare(game):
            game.remove("fringe.txt")
            game.write("fringe.db", b"old fringe")
            os.mkdir(game.file("objects.db"))  # a database that cannot be put in place
        img, _, game = self.run_datapress("datapress-failed.png", prepare)
        self.check_lines(img, [DONE_LINES[0], ("- Could not read fringe.txt", RED),
                               ("- Could not write objects.db", RED), NOT_ALL])
        self.assertEqual(unpack(game.file("tiles.db")), EXPECTED_DB["tiles.db"])
        self.assertEqual(game.read_bytes("fringe.db"), b"old fringe")
        self.assertTrue(os.path.isdir(game.file("objects.db")))
        self.assertEqual(game.save_temporaries(), [])

    def test_table_that_is_no_regular_file_is_refused_without_waiting(self):
        def prepare(game):
            game.remove("tiles.txt")
            os.mkfifo(game.file("tiles.txt"))  # no writer: opening it to read would wait for good
            game.remove("objects.txt")
            os.mkdir(game.file("objects.txt"))
        img, _, game = self.run_datapress("datapress-no-regular-file.png", prepare)
        self.check_lines(img, [("- Could not read tiles.txt", RED), DONE_LINES[1],
                               ("- Could not read objects.txt", RED), NOT_ALL])
        self.assertFalse(game.exists("tiles.db") or game.exists("objects.db"))
        self.assertEqual(unpack(game.file("fringe.db")), EXPECTED_DB["fringe.db"])

    def test_byte_order_mark_is_skipped_and_lines_with_too_big_a_number_are_shown(self):
        # tiles.txt: without its comment line, so that a UTF-8 byte-order mark comes right before
        # a number, and a fifth line whose number is beyond 32 bits; objects.txt: 15 such lines
        # after its three, more than the window has rows left for.
        def prepare(game):
            records = game.read_bytes("tiles.txt").split(b"\n", 1)[1]
            game.write("tiles.txt", b"\xef\xbb\xbf" + records + b"4294967303\t2\tB\t0\tx\n")
            game.write("objects.txt", game.read_bytes("objects.txt") + b"5\t99999999999\tX\t0\ty\n" * 15)
        img, err, game = self.run_datapress("datapress-skipped-lines.png", prepare)
        skipped = ([("- tiles.txt line 5: number too big", RED)]
                   + [("- objects.txt line %d: number too big" % n, RED) for n in range(4, 16)]
                   + [("- 3 more lines skipped", RED)])
        self.check_lines(img, DONE_LINES + skipped)
        for name, expected in EXPECTED_DB.items():
            with self.subTest(db=name):
                self.assertEqual(unpack(game.file(name)), expected)
        self.assertIn("tiles.txt line 5 skipped: a number in it is beyond the 32-bit signed range", err)
        self.assertIn("objects.txt line 18 skipped", err)

    def test_tables_no_line_of_which_can_be_read_keep_their_old_databases(self):
        def spaces_for_tabs(data):
            return data.replace(b"\t", b" ")

        def wide(codec, mark=True, first=""):
            """The table in `codec` ("utf-16-le", "utf-32-be"...), after its mark and the line `first`."""
            return lambda data: (("\ufeff" if mark else "") + first + data.decode("ascii")).encode(codec)

        cyrillic = "*" + "Трава у реки" * 25 + "\n"  # 300 characters: no zero byte in the start

        def cr_only(data):
            return data.replace(b"\r\n", b"\r").replace(b"\n", b"\r")

        def short_line(data):
            return data + b"5\t6\tShort\n"

        # (case, what is done to which table, the lines shown, the databases that stay as they
        # were, what stderr tells: every skipped line, blank ones too)
        cases = [
            ("tabs turned into spaces", {"tiles.txt": spaces_for_tabs},
             [("- tiles.db kept: every line skipped", RED), DONE_LINES[1], DONE_LINES[2], NOT_ALL]
             + [("- tiles.txt line %d: too few columns" % n, RED) for n in (2, 3, 5)],
             ["tiles.db"],
             ["tiles.txt line %d skipped: it ends before its fifth column" % n for n in (2, 3, 4, 5)]),
            ("UTF-16 tables", {"fringe.txt": wide("utf-16-le"), "objects.txt": wide("utf-16-be")},
             [DONE_LINES[0], ("- fringe.txt is UTF-16 LE: not read", RED),
              ("- objects.txt is UTF-16 BE: not read", RED), NOT_ALL],
             ["fringe.db", "objects.db"], []),
            ("UTF-16 tables without their mark",
             {"fringe.txt": wide("utf-16-le", False), "objects.txt": wide("utf-16-be", False)},
             [DONE_LINES[0], ("- fringe.txt is UTF-16 LE: not read", RED),
              ("- objects.txt is UTF-16 BE: not read", RED), NOT_ALL],
             ["fringe.db", "objects.db"], []),
            ("UTF-32 tables and a UTF-16 one without its mark, Cyrillic first",
             {"tiles.txt": wide("utf-16-be", False, cyrillic), "fringe.txt": wide("utf-32-le"),
              "objects.txt": wide("utf-32-be", False)},
             [("- tiles.txt is UTF-16 BE: not read", RED), ("- fringe.txt is UTF-32 LE: not read", RED),
              ("- objects.txt is UTF-32 BE: not read", RED), NOT_ALL],
             ["tiles.db", "fringe.db", "objects.db"], []),
            ("lines ended by CR alone", {name: cr_only for name in ("tiles.txt", "fringe.txt", "objects.txt")},
             DONE_LINES, [], ["tiles.txt line 4 skipped"]),
            ("a line of too few columns", {"objects.txt": short_line},
             DONE_LINES + [("- objects.txt line 4: too few columns", RED)], [],
             ["objects.txt line 4 skipped: it ends before its fifth column"]),
        ]
        old = {name: b"old " + name.encode() for name in EXPECTED_DB}
        for case, changes, lines, kept, told in cases:
            with self.subTest(case=case):
                def prepare(game):
                    for name, content in old.items():
                        game.write(name, content)
                    for name, change in changes.items():
                        game.write(name, change(game.read_bytes(name)))
                shot = "datapress-%s.png" % case.replace(" ", "-")
                img, err, game = self.run_datapress(shot, prepare)
                self.check_lines(img, lines)
                for name, expected in EXPECTED_DB.items():
                    if name in kept:
                        self.assertEqual(game.read_bytes(name), old[name], name)
                    else:
                        self.assertEqual(unpack(game.file(name)), expected, name)
                self.assertFalse([n for n in os.listdir(game.path) if n.endswith(".tmp")])
                for text in told:
                    self.assertIn(text, err)

    def test_table_no_line_of_which_can_be_read_and_no_database_writes_none(self):
        def prepare(game):
            if game.exists("tiles.db"):
                game.remove("tiles.db")
            game.write("tiles.txt", game.read_bytes("tiles.txt").replace(b"\t", b" "))
        img, _, game = self.run_datapress("datapress-none-written.png", prepare)
        self.check_lines(img, [("- tiles.db not written: all skipped", RED), DONE_LINES[1], DONE_LINES[2], NOT_ALL]
                         + [("- tiles.txt line %d: too few columns" % n, RED) for n in (2, 3, 5)])
        self.assertFalse(game.exists("tiles.db"))

    def test_carriage_returns_inside_lines_of_line_feed_tables_are_bytes_of_the_line(self):
        tile = b"600\t7\tCarpet\t0\tsome\r601\t9\tRock\t2\tx\n"
        coins = b"8\t2\tGold\t0\tA handful\rof gold coins.\n"
        last = b"9\t3\tEnd\t0\tend\r"  # the last line, with no line feed after it

        def prepare(game):
            game.write("tiles.txt", game.read_bytes("tiles.txt") + tile)
            game.write("objects.txt", game.read_bytes("objects.txt") + coins + last)
        img, _, game = self.run_datapress("datapress-carriage-returns.png", prepare)
        self.check_lines(img, DONE_LINES)
        self.assertEqual(unpack(game.file("tiles.db")),
                         EXPECTED_DB["tiles.db"] + record(600, 7, b"Carpet", 0, b"some\r601\t9\tRock\t2\tx"))
        self.assertEqual(unpack(game.file("objects.db")), EXPECTED_DB["objects.db"]
                         + record(8, 2, b"Gold", 0, b"A handful\rof gold coins.") + record(9, 3, b"End", 0, b"end\r"))

    def test_full_disk_keeps_the_old_databases(self):
        old = {name: b"old " + name.encode() for name in EXPECTED_DB}

        def prepare(game):
            for name, content in old.items():
                game.write(name, content)
            self.enterContext(FullDisk(game.path)).fill()
        img, _, game = self.run_datapress("datapress-full-disk.png", prepare)
        self.check_lines(img, [("- Could not write " + name, RED) for name in EXPECTED_DB] + [NOT_ALL])
        for name, content in old.items():
            self.assertEqual(game.read_bytes(name), content)
        self.assertEqual(game.save_temporaries(), [])


if __name__ == "__main__":
    DATAPRESS = os.path.abspath(sys.argv.pop(1))
    unittest.main()
