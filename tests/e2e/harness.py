"""End-to-end harness: runs Allegro 4 programs in a private Xvfb and drives them like a user.

Standard library only. Needs the tools Xvfb, xdotool, xwininfo and xmessage (x11-utils), and
libX11.so.6 (for the close button and the screenshots).

Example (kor_e2e_test() puts this folder on PYTHONPATH; window titles here are placeholders)
-------
    import os, unittest
    from harness import Xvfb, GameDir, pal_rgb

    class WalkTest(unittest.TestCase):
        def test_walk(self):
            with Xvfb() as x, GameDir() as game:          # game: a fresh copy of $KOR_SAMPLE_DIR
                game.write("Kor.ini", "[misc]\nskipintro = 1\n")
                game.remove("data/fonts.dat")             # or replace files before the start
                prog = x.start(os.path.join(os.environ["KOR_BUILD_DIR"], "bin", "kor"), cwd=game)
                prog.wait_window("Window Title")          # exact title of the top-level window
                prog.key("Return")                        # held 60 ms, then a 60 ms pause
                prog.type_text("Hi there")                # one held key press per character
                img = prog.stable_screenshot(os.path.join(game.tempdir, "shot.png"))
                self.assertEqual(img.pixel(20, 20), pal_rgb(63, 0, 0))
                prog.click(100, 120, button=1)            # coordinates in the window
                prog.close()                              # the window's close button
                self.assertEqual(prog.wait_exit(timeout=10), 0)
                self.assertIn("some line", prog.read_log())   # kor.log of the run folder

    A message box (Allegro's allegro_message runs xmessage and blocks until OK):
                text = prog.wait_message()                # e.g. "Missing datafile!!\n...\n"
                prog.answer_message()                     # Return on the box: button OK
                status = prog.wait_exit()

API
---
Xvfb(width=1280, height=1024, depth=24)   context manager; one private X server, any number of runs.
    .display                  ":N"
    .start(path, cwd, args=(), env=None) -> Program   (own process group, DISPLAY set, stdout/stderr
                              to files; every program still running is killed when the Xvfb stops)
    .kill_server()            SIGKILL to the X server: its programs lose their display
GameDir(source=None)      context manager; copy of `source` (default $KOR_SAMPLE_DIR) in a temp folder.
    .path, .file(rel) -> absolute path, .exists(rel), .remove(rel), .write(rel, str|bytes),
    .read(rel) -> str, .read_bytes(rel) -> bytes.  Usable wherever a path is (os.fspath).
    .save_temporaries(rel=".") -> sorted names of the safe save's temporary files in folder rel
                              (".<name>.korsave-" and six letters or digits): none once saves end.
FullDisk(folder, size="1m")   context manager; a tmpfs of `size` mounted over `folder` (needs root),
                          holding a copy of what the folder held; raises unittest.SkipTest where
                          mounting is not allowed. Unmounted at the end (the folder's own files return).
    .fill()                   writes a filler file (".filler") until the file system is full
Program
    .wait_window(title, timeout=15) -> top-level window id; then .window (top-level, named; takes keys
        and the close message) and .canvas (the unnamed child Allegro draws into).
    .geometry() -> (x, y, width, height) of the canvas on the screen
    .focus()                  give the window the keyboard focus (done by every key call)
    .key(name, hold_ms=60, pause_ms=60)   X keysym name: "Return", "Escape", "Up", "a", "F1", "space"
    .type_text(text, hold_ms=60, pause_ms=60)   one press per character ("\\n" presses Return)
    .mouse_move(x, y)         canvas coordinates; waits until the pointer is there
                              (the first mouse action waits until the window is 1 s old: right
                              after Allegro positions the mouse itself, which it does when it sets
                              the graphics mode, it takes motion as relative for ~0.1-0.25 s; after
                              a program's own position_mouse() wait ~0.3 s before moving)
    .mouse_down(button=1), .mouse_up(button=1)      X buttons: 1 left, 2 middle, 3 right
                              (Allegro's mouse_b bits: left 1, right 2, middle 4)
    .click(x=None, y=None, button=1, hold_ms=60, pause_ms=60)   moves first when x, y given
    .close()                  WM_DELETE_WINDOW to the top-level window (the close button)
    .screenshot(path=None) -> Image   canvas pixels, read from the X server; saved as PNG (path
                              ending .png) or PPM. A window that has gone fails at once.
    .stable_screenshot(path=None, timeout=10) -> Image   repeats until two captures are equal
    .message_text() -> str|None        text of this program's open message box (xmessage), if any
    .wait_message(timeout=10) -> str   waits for a message box; the text is exactly Allegro's
                              (Allegro adds "\\n" to a text that does not end with one)
    .answer_message(timeout=10)        presses Return on the box (button OK) and waits until it closes
    .wait_output(regex, timeout=10, stream="stdout") -> re.Match   (multi-line mode)
    .stdout(), .stderr() -> str
    .wait_exit(timeout=10) -> exit status (negative: killed by that signal)
    .running, .returncode, .pid, .cwd
    .read_log(name="kor.log") -> str   a file of the run folder
    .kill()                   SIGKILL to the whole process group (message boxes included)
Image(width, height, data)  RGB, 3 bytes a pixel, rows top to bottom
    .pixel(x, y) -> (r, g, b); .crop(x, y, w, h) -> Image; a == b compares size and pixels;
    .count(rgb, x=0, y=0, w=None, h=None); .diff(other) -> number of differing pixels;
    .save(path) (.png or .ppm); Image.load(path) / Image.from_ppm(bytes) read PPM (P6).
pal(v) -> 8-bit value of a 6-bit palette value as screenshots show it (v << 2 | v >> 4);
pal_rgb(r, g, b) -> that for a palette entry.
compare_pictures(test, step, expected, actual, same=True)   every screen comparison of the tests:
    fails `test` unless the pictures are equal (same=False: unless they differ); a failure keeps
    the two pictures and their difference as build/e2e-failures/<test>/<step>-expected.png,
    -actual.png and -diff.png (differing pixels in magenta), and its message names the step and
    the files.
HarnessError (an AssertionError): every timeout or failed step; the message names the step and
    ends with the program's status and the tail of what it printed.

Notes
    Keys: Allegro's key[] misses short taps, so every press is held (60 ms) and followed by a pause;
    a key held longer than about 600 ms auto-repeats. Keys go to the focused window; every key call
    focuses the program's window first (focus drops to the root when a message box closes).
    type_text presses Shift for capitals and shifted signs, so key[KEY_LSHIFT] goes down as well.
    Several programs may share one Xvfb (wait_window skips windows of other running programs), but
    answer_message needs the box to be the only one open on that display.
    The temporary folders are deleted at the end; set KOR_E2E_KEEP=1 to keep them (their paths are
    printed), e.g. to look at screenshots saved into GameDir.tempdir.
"""

import contextlib
import ctypes
import errno
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

__all__ = ["HarnessError", "Xvfb", "GameDir", "FullDisk", "Program", "Image", "pal", "pal_rgb",
           "compare_pictures", "failure_dir"]

POLL = 0.02  # seconds between polls
# Allegro positions the mouse when it sets the graphics mode (shortly after its window appears), and
# for a short while after it positions the mouse it takes pointer motion as relative to the old
# place. The first mouse action of a run therefore waits until the window is this old (seconds).
MOUSE_SETTLE = 1.0
# The name of a temporary file of the programs' safe save.
SAVE_TEMPORARY = re.compile(r"\..+\.korsave-[A-Za-z0-9]{6}\Z", re.S)


class HarnessError(AssertionError):
    """A harness step failed or timed out."""


def pal(v):
    """The 8-bit value a 6-bit palette value v shows as in a screenshot."""
    return (v << 2) | (v >> 4)


def pal_rgb(r, g, b):
    return (pal(r), pal(g), pal(b))


def _keep_temp():
    return os.environ.get("KOR_E2E_KEEP", "") not in ("", "0")


def _remove_temp(path):
    if _keep_temp():
        sys.stderr.write("harness: kept %s\n" % path)
    else:
        shutil.rmtree(path, ignore_errors=True)


def _run(args, env, step, timeout=10):
    """Runs a helper tool; returns its stdout (bytes). Raises HarnessError on failure or timeout."""
    try:
        res = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             timeout=timeout)
    except subprocess.TimeoutExpired:
        raise HarnessError("%s: %s did not finish within %.1f s" % (step, args[0], timeout))
    if res.returncode != 0:
        raise HarnessError("%s: %s failed (status %d): %s" % (
            step, " ".join(args), res.returncode, res.stderr.decode(errors="replace").strip()))
    return res.stdout


def _ere_escape(text):
    """Escapes text for a POSIX extended regular expression (xdotool search)."""
    return re.sub(r"([.\[\]{}()\\*+?^$|])", r"\\\1", text)


# ---------------------------------------------------------------------------------------------
# Images


class Image:
    """An RGB picture: width, height and data (3 bytes a pixel, rows top to bottom)."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise ValueError("image data holds %d bytes, %d x %d needs %d"
                             % (len(data), width, height, width * height * 3))
        self.width = width
        self.height = height
        self.data = bytes(data)

    @classmethod
    def from_ppm(cls, raw):
        """Parses a binary PPM (P6, maxval 255)."""
        fields = []
        pos = 0
        while len(fields) < 4:
            while pos < len(raw) and raw[pos:pos + 1].isspace():
                pos += 1
            if raw[pos:pos + 1] == b"#":
                end = raw.find(b"\n", pos)
                pos = len(raw) if end < 0 else end + 1
                continue
            start = pos
            while pos < len(raw) and not raw[pos:pos + 1].isspace():
                pos += 1
            if start == pos:
                raise ValueError("truncated PPM header")
            fields.append(raw[start:pos])
        pos += 1  # the single whitespace byte after maxval
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit binary PPM: %r" % fields)
        width, height = int(fields[1]), int(fields[2])
        return cls(width, height, raw[pos:pos + width * height * 3])

    @classmethod
    def load(cls, path):
        with open(path, "rb") as f:
            return cls.from_ppm(f.read())

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError("pixel (%d, %d) outside %d x %d" % (x, y, self.width, self.height))
        o = (y * self.width + x) * 3
        return tuple(self.data[o:o + 3])

    def crop(self, x, y, w, h):
        if x < 0 or y < 0 or w < 0 or h < 0 or x + w > self.width or y + h > self.height:
            raise IndexError("region (%d, %d, %d, %d) outside %d x %d"
                             % (x, y, w, h, self.width, self.height))
        rows = [self.data[((y + r) * self.width + x) * 3:((y + r) * self.width + x + w) * 3]
                for r in range(h)]
        return Image(w, h, b"".join(rows))

    def count(self, rgb, x=0, y=0, w=None, h=None):
        """Number of pixels of colour rgb in the region (default: the whole picture)."""
        region = self.crop(x, y, self.width - x if w is None else w,
                           self.height - y if h is None else h)
        colour = bytes(rgb)
        d = region.data
        return sum(1 for o in range(0, len(d), 3) if d[o:o + 3] == colour)

    def diff(self, other):
        """Number of pixels that differ (pictures of the same size)."""
        if (self.width, self.height) != (other.width, other.height):
            raise ValueError("sizes differ: %d x %d and %d x %d"
                             % (self.width, self.height, other.width, other.height))
        a, b = self.data, other.data
        return sum(1 for o in range(0, len(a), 3) if a[o:o + 3] != b[o:o + 3])

    def __eq__(self, other):
        return (isinstance(other, Image) and self.width == other.width
                and self.height == other.height and self.data == other.data)

    def __hash__(self):
        return hash((self.width, self.height, self.data))

    def __repr__(self):
        return "<Image %d x %d>" % (self.width, self.height)

    def ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.data

    def png(self):
        def chunk(kind, body):
            return (len(body).to_bytes(4, "big") + kind + body
                    + zlib.crc32(kind + body).to_bytes(4, "big"))
        stride = self.width * 3
        raw = b"".join(b"\0" + self.data[r * stride:(r + 1) * stride] for r in range(self.height))
        header = self.width.to_bytes(4, "big") + self.height.to_bytes(4, "big") + bytes([8, 2, 0, 0, 0])
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))

    def save(self, path):
        """Writes a PNG when path ends in .png, else a PPM."""
        with open(path, "wb") as f:
            f.write(self.png() if str(path).lower().endswith(".png") else self.ppm())


# ---------------------------------------------------------------------------------------------
# Screen comparisons: a failure keeps its pictures

_TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DIFF_MARK = (255, 0, 255)  # a differing pixel in the difference picture


def failure_dir(test):
    """Where a failing comparison of `test` (a unittest.TestCase) keeps its pictures:
    e2e-failures/<script>.<class>.<method> in the build folder ($KOR_BUILD_DIR, else build/)."""
    name = test.id()
    if name.startswith("__main__."):
        name = os.path.splitext(os.path.basename(sys.argv[0]))[0] + name[len("__main__"):]
    build = os.environ.get("KOR_BUILD_DIR") or os.path.join(_TOP, "build")
    return os.path.join(build, "e2e-failures", name)


def difference(expected, actual):
    """A picture of what differs: differing pixels in DIFF_MARK, the others as `actual` shows
    them at a quarter of their brightness; with the count of differing pixels and their
    bounding box (x0, y0, x1, y1), None when there are none."""
    a, b = expected.data, actual.data
    out = bytearray(len(b))
    count, box = 0, None
    for o in range(0, len(b), 3):
        if a[o:o + 3] == b[o:o + 3]:
            out[o:o + 3] = bytes(v >> 2 for v in b[o:o + 3])
            continue
        out[o:o + 3] = bytes(DIFF_MARK)
        count += 1
        x, y = (o // 3) % actual.width, (o // 3) // actual.width
        box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    return Image(actual.width, actual.height, out), count, box


def compare_pictures(test, step, expected, actual, same=True):
    """Fails `test` unless the pictures are equal (same=False: unless they differ). A failure
    keeps <step>-expected.png, <step>-actual.png and, for pictures of one size, <step>-diff.png
    (see difference()) in failure_dir(test), and its message names the step and the files."""
    if (expected == actual) == same:
        return
    folder = failure_dir(test)
    os.makedirs(folder, exist_ok=True)
    base = os.path.join(folder, re.sub(r"[^A-Za-z0-9_.-]+", "-", step).strip("-") or "picture")
    kept = [("expected", expected), ("actual", actual)]
    if not same:
        what = "the pictures are the same, though they should differ"
    elif (expected.width, expected.height) != (actual.width, actual.height):
        what = "the pictures differ in size: expected %d x %d, actual %d x %d" % (
            expected.width, expected.height, actual.width, actual.height)
    else:
        diff, count, box = difference(expected, actual)
        what = "%d differing pixels, within x %d to %d, y %d to %d" % (count, box[0], box[2], box[1], box[3])
        kept.append(("diff", diff))
    lines = ["%s: %s" % (step, what)]
    for label, img in kept:
        path = "%s-%s.png" % (base, label)
        img.save(path)
        lines.append("  %s: %s" % (label, path))
    test.fail("\n".join(lines))


# ---------------------------------------------------------------------------------------------
# Xlib through ctypes: the close button (xdotool cannot send WM_DELETE_WINDOW)


class _ClientMessageData(ctypes.Union):
    _fields_ = [("b", ctypes.c_char * 20), ("s", ctypes.c_short * 10), ("l", ctypes.c_long * 5)]


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", _ClientMessageData)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class _XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p), ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte),
                ("request_code", ctypes.c_ubyte), ("minor_code", ctypes.c_ubyte)]


class _XImage(ctypes.Structure):
    # Only the fields read here; the functions that follow them in Xlib's record are never used.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p)]


_CLIENT_MESSAGE = 33
_ALL_PLANES, _Z_PIXMAP, _LSB_FIRST = 0xFFFFFFFF, 2, 0
_ERROR_HANDLER_TYPE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_XErrorEvent))
_xlib = None
_x_errors = []


def _on_x_error(display, event):
    # Xlib's default handler would end this process; note the error instead.
    _x_errors.append(event.contents.error_code)
    return 0


_x_error_handler = _ERROR_HANDLER_TYPE(_on_x_error)


def _libx11():
    global _xlib
    if _xlib is None:
        lib = ctypes.CDLL("libX11.so.6")
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(_XEvent)]
        lib.XSendEvent.restype = ctypes.c_int
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XFlush.argtypes = [ctypes.c_void_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XSetErrorHandler.argtypes = [_ERROR_HANDLER_TYPE]
        lib.XSetErrorHandler.restype = ctypes.c_void_p
        lib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
            [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
        lib.XGetGeometry.restype = ctypes.c_int
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XGetImage.restype = ctypes.POINTER(_XImage)
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XSetErrorHandler(_x_error_handler)
        _xlib = lib
    return _xlib


def _can_connect(display):
    lib = _libx11()
    d = lib.XOpenDisplay(display.encode())
    if not d:
        return False
    lib.XCloseDisplay(d)
    return True


@contextlib.contextmanager
def _x_connection(display, step):
    """(libX11, connection) to the display, closed at the end; X errors noted from the start."""
    lib = _libx11()
    d = lib.XOpenDisplay(display.encode())
    if not d:
        raise HarnessError("%s: cannot open X display %s" % (step, display))
    del _x_errors[:]
    try:
        yield lib, d
    finally:
        lib.XCloseDisplay(d)


def send_delete_window(display, window):
    """Sends WM_PROTOCOLS / WM_DELETE_WINDOW to a top-level window, as a window manager does."""
    with _x_connection(display, "close") as (lib, d):
        ev = _XEvent()
        ev.xclient.type = _CLIENT_MESSAGE
        ev.xclient.send_event = 1
        ev.xclient.display = d
        ev.xclient.window = window
        ev.xclient.message_type = lib.XInternAtom(d, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.data.l[0] = lib.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
        ev.xclient.data.l[1] = 0  # CurrentTime
        if not lib.XSendEvent(d, window, 0, 0, ctypes.byref(ev)):
            raise HarnessError("close: XSendEvent failed for window 0x%x" % window)
        lib.XSync(d, 0)
        if _x_errors:
            raise HarnessError("close: X error %d sending to window 0x%x" % (_x_errors[0], window))


def capture_window(display, window):
    """The pixels of a window as an Image, read from the X server. A window that is gone (or not
    shown) fails at once with HarnessError: the capture never waits for anything."""
    with _x_connection(display, "screenshot") as (lib, d):
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not lib.XGetGeometry(d, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)):
            raise HarnessError("screenshot: window 0x%x is gone" % window)
        img = lib.XGetImage(d, window, 0, 0, w.value, h.value, _ALL_PLANES, _Z_PIXMAP)
        if not img:
            raise HarnessError("screenshot: window 0x%x cannot be read (gone or not shown; X error %s)"
                               % (window, _x_errors[:1]))
        try:
            return _rgb_image(img.contents)
        finally:
            lib.XFree(img.contents.data)
            lib.XFree(img)


def _rgb_image(xi):
    """An Image of a 32-bit TrueColor XImage (what a 24-bit screen gives)."""
    if (xi.bits_per_pixel, xi.byte_order, xi.red_mask, xi.green_mask, xi.blue_mask) != \
            (32, _LSB_FIRST, 0xFF0000, 0xFF00, 0xFF):
        raise HarnessError("screenshot: unexpected pixel format (%d bits a pixel, byte order %d, masks "
                           "%x %x %x)" % (xi.bits_per_pixel, xi.byte_order, xi.red_mask, xi.green_mask,
                                          xi.blue_mask))
    raw = ctypes.string_at(xi.data, xi.bytes_per_line * xi.height)
    rows = b"".join(raw[r * xi.bytes_per_line:r * xi.bytes_per_line + xi.width * 4] for r in range(xi.height))
    rgb = bytearray(xi.width * xi.height * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = rows[2::4], rows[1::4], rows[0::4]  # pixels stored as B, G, R, pad
    return Image(xi.width, xi.height, rgb)


# ---------------------------------------------------------------------------------------------
# The X server


class Xvfb:
    """A private Xvfb. Xvfb picks a free display number itself (-displayfd: it scans the lock files
    and sockets and takes the first free one) and reports it once it accepts connections."""

    def __init__(self, width=1280, height=1024, depth=24, timeout=10):
        self.size = (width, height, depth)
        self.timeout = timeout
        self.display = None
        self.proc = None
        self.tempdir = None
        self.programs = []

    def __enter__(self):
        self.start_server()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start_server(self):
        self.tempdir = tempfile.mkdtemp(prefix="kor-xvfb-")
        log = open(os.path.join(self.tempdir, "xvfb.log"), "wb")
        rfd, wfd = os.pipe()
        try:
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(wfd), "-screen", "0", "%dx%dx%d" % self.size,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(wfd,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                start_new_session=True)
        finally:
            os.close(wfd)
            log.close()
        try:
            number = self._read_display_number(rfd)
        finally:
            os.close(rfd)
        self.display = ":%s" % number
        self._wait_accepting()

    def _read_display_number(self, rfd):
        deadline = time.monotonic() + self.timeout
        text = b""
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0:
                self._fail("start Xvfb: no display number within %.1f s" % self.timeout)
            if not select.select([rfd], [], [], left)[0]:
                continue
            chunk = os.read(rfd, 64)
            if not chunk:
                self._fail("start Xvfb: Xvfb ended before it reported its display")
            text += chunk
        return int(text.strip())

    def _wait_accepting(self):
        deadline = time.monotonic() + self.timeout
        while not _can_connect(self.display):
            if time.monotonic() > deadline or self.proc.poll() is not None:
                self._fail("start Xvfb: display %s does not accept connections" % self.display)
            time.sleep(POLL)

    def _fail(self, what):
        try:
            with open(os.path.join(self.tempdir, "xvfb.log"), errors="replace") as f:
                out = f.read()[-2000:]
        except OSError:
            out = ""
        self.stop()
        raise HarnessError("%s\nXvfb printed:\n%s" % (what, out))

    def env(self, extra=None):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.update(extra or {})
        return env

    def start(self, path, cwd, args=(), env=None):
        """Starts a program in its own process group; returns its Program."""
        prog = Program(self, os.fspath(path), os.fspath(cwd), list(args), self.env(env),
                       len(self.programs))
        self.programs.append(prog)
        return prog

    def kill_server(self):
        """Kills the X server (SIGKILL) under the programs that run on it."""
        self.proc.kill()
        self.proc.wait()

    def stop(self):
        for prog in self.programs:
            prog.kill()
        self.programs = []
        if self.proc is not None and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None
        if self.tempdir is not None:
            _remove_temp(self.tempdir)
            self.tempdir = None


# ---------------------------------------------------------------------------------------------
# A copy of the sample game folder


class GameDir:
    """A fresh copy of a game folder (default: $KOR_SAMPLE_DIR) in a temporary folder."""

    def __init__(self, source=None):
        source = source if source is not None else os.environ.get("KOR_SAMPLE_DIR")
        if not source or not os.path.isdir(source):
            raise HarnessError("game folder: sample folder %r not found (KOR_SAMPLE_DIR)" % source)
        self.tempdir = tempfile.mkdtemp(prefix="kor-game-")
        self.path = os.path.join(self.tempdir, "game")
        shutil.copytree(source, self.path, symlinks=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.cleanup()
        return False

    def __fspath__(self):
        return self.path

    def cleanup(self):
        if self.tempdir is not None:
            _remove_temp(self.tempdir)
            self.tempdir = None

    def file(self, rel):
        return os.path.join(self.path, rel)

    def exists(self, rel):
        return os.path.exists(self.file(rel))

    def remove(self, rel):
        """Deletes a file or folder of the copy."""
        p = self.file(rel)
        if os.path.isdir(p) and not os.path.islink(p):
            shutil.rmtree(p)
        else:
            os.remove(p)

    def write(self, rel, content):
        """Writes (replaces) a file of the copy; str is written as UTF-8 text, bytes as they are."""
        p = self.file(rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "wb") as f:
            f.write(content.encode() if isinstance(content, str) else content)

    def read(self, rel):
        with open(self.file(rel), errors="replace") as f:
            return f.read()

    def read_bytes(self, rel):
        with open(self.file(rel), "rb") as f:
            return f.read()

    def save_temporaries(self, rel="."):
        return sorted(n for n in os.listdir(self.file(rel)) if SAVE_TEMPORARY.match(n))


class FullDisk:
    """A small tmpfs mounted over a folder, holding a copy of what the folder held, that can be
    filled up: a full disk for the programs' saves."""

    def __init__(self, folder, size="1m"):
        self.folder = os.fspath(folder)
        self.size = size
        self.mounted = False

    def __enter__(self):
        saved = tempfile.mkdtemp(prefix="kor-full-")
        try:
            shutil.copytree(self.folder, os.path.join(saved, "copy"), symlinks=True)
            res = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + self.size, "tmpfs", self.folder],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if res.returncode != 0:
                raise unittest.SkipTest("mounting a tmpfs over %s is not allowed here: %s"
                                        % (self.folder, res.stdout.decode(errors="replace").strip()))
            self.mounted = True
            shutil.copytree(os.path.join(saved, "copy"), self.folder, symlinks=True, dirs_exist_ok=True)
        except BaseException:
            self.__exit__()
            raise
        finally:
            shutil.rmtree(saved, ignore_errors=True)
        return self

    def __exit__(self, *exc):
        if self.mounted:
            if subprocess.run(["umount", self.folder]).returncode != 0:
                subprocess.run(["umount", "-l", self.folder])
            self.mounted = False
        return False

    def fill(self):
        block = bytes(65536)
        with open(os.path.join(self.folder, ".filler"), "wb", buffering=0) as f:
            try:
                while True:
                    f.write(block)
            except OSError as e:
                if e.errno != errno.ENOSPC:
                    raise


# ---------------------------------------------------------------------------------------------
# A running program

_CHAR_KEYS = {
    " ": "space", "!": "exclam", '"': "quotedbl", "#": "numbersign", "$": "dollar",
    "%": "percent", "&": "ampersand", "'": "apostrophe", "(": "parenleft", ")": "parenright",
    "*": "asterisk", "+": "plus", ",": "comma", "-": "minus", ".": "period", "/": "slash",
    ":": "colon", ";": "semicolon", "<": "less", "=": "equal", ">": "greater", "?": "question",
    "@": "at", "[": "bracketleft", "\\": "backslash", "]": "bracketright", "^": "asciicircum",
    "_": "underscore", "`": "grave", "{": "braceleft", "|": "bar", "}": "braceright",
    "~": "asciitilde", "\n": "Return", "\t": "Tab",
}

# xmessage options before the text: those that take a value, and flags.
_XMESSAGE_VALUE_OPTIONS = {"-buttons", "-default", "-file", "-timeout", "-geometry", "-title",
                           "-bg", "-fg", "-fn", "-font", "-name", "-xrm", "-display", "-bd",
                           "-bw", "-xnllanguage"}
_XMESSAGE_FLAGS = {"-center", "-nearmouse", "-print"}


def _char_key(ch):
    if ch.isascii() and ch.isalnum():
        return ch
    if ch in _CHAR_KEYS:
        return _CHAR_KEYS[ch]
    return "U%04X" % ord(ch)


def _read_proc(pid, name):
    try:
        with open("/proc/%d/%s" % (pid, name), "rb") as f:
            return f.read()
    except OSError:
        return None


def _process_group(pid):
    """The process group of a live (not zombie) process, or None."""
    stat = _read_proc(pid, "stat")
    if stat is None:
        return None
    fields = stat[stat.rfind(b")") + 2:].split()
    return None if fields[0] == b"Z" else int(fields[2])


def _xmessage_text(argv):
    args = argv[1:]
    i = 0
    while i < len(args) and (args[i] in _XMESSAGE_VALUE_OPTIONS or args[i] in _XMESSAGE_FLAGS):
        i += 2 if args[i] in _XMESSAGE_VALUE_OPTIONS else 1
    return " ".join(args[i:])


class Program:
    """A program running on an Xvfb (made by Xvfb.start)."""

    def __init__(self, xvfb, path, cwd, args, env, number):
        self.xvfb = xvfb
        self.path = path
        self.cwd = cwd
        self.name = os.path.basename(path)
        self.env = env
        self.display = env["DISPLAY"]
        self.window = None
        self.canvas = None
        self.window_found = None
        base = os.path.join(xvfb.tempdir, "%s-%d" % (self.name, number))
        self.stdout_path = base + ".stdout"
        self.stderr_path = base + ".stderr"
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            try:
                self.proc = subprocess.Popen([path] + args, cwd=cwd, env=env,
                                             stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                             start_new_session=True)
            except OSError as e:
                raise HarnessError("start %s: %s" % (path, e))
        self.pid = self.proc.pid

    # -- status and output ------------------------------------------------------------------

    @property
    def running(self):
        return self.proc.poll() is None

    @property
    def returncode(self):
        return self.proc.poll()

    def _read_file(self, path):
        try:
            with open(path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def stdout(self):
        return self._read_file(self.stdout_path)

    def stderr(self):
        return self._read_file(self.stderr_path)

    def read_log(self, name="kor.log"):
        """A file of the run folder as text (kor.log by default)."""
        path = os.path.join(self.cwd, name)
        if not os.path.exists(path):
            raise HarnessError("read log: %s has no %s" % (self.cwd, name))
        return self._read_file(path)

    def _context(self):
        status = self.proc.poll()
        state = "still running" if status is None else "exited with status %d" % status
        lines = ["%s (pid %d) %s" % (self.name, self.pid, state)]
        text = self.message_text() if status is None else None
        if text is not None:
            lines.append("its message box is open: %r" % text)
        for label, out in (("stdout", self.stdout()), ("stderr", self.stderr())):
            if out.strip():
                lines.append("%s (last lines):\n%s" % (label, out[-1500:].rstrip()))
        return "\n".join(lines)

    def fail(self, what):
        raise HarnessError("%s: %s\n%s" % (self.name, what, self._context()))

    def _poll(self, step, timeout, probe, need_running=True):
        """Calls probe() until it returns something other than None; fails after timeout."""
        deadline = time.monotonic() + timeout
        while True:
            result = probe()
            if result is not None:
                return result
            if need_running and not self.running:
                result = probe()
                if result is not None:
                    return result
                self.fail("%s: the program ended first" % step)
            if time.monotonic() > deadline:
                self.fail("%s: timed out after %.1f s" % (step, timeout))
            time.sleep(POLL)

    def wait_output(self, pattern, timeout=10, stream="stdout"):
        """Waits until the program's stdout (or "stderr") matches a regular expression."""
        reader = self.stdout if stream == "stdout" else self.stderr
        rx = re.compile(pattern, re.M)
        return self._poll("wait for %s %r" % (stream, pattern), timeout,
                          lambda: rx.search(reader()))

    def wait_exit(self, timeout=10):
        """Waits for the program to end; returns its exit status."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.fail("wait for exit: still running after %.1f s" % timeout)

    def kill(self):
        """Ends the whole process group (the program and any message box it opened)."""
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            pass

    # -- X tools --------------------------------------------------------------------------------

    def _tool(self, args, step, timeout=10):
        try:
            return _run(args, self.env, step, timeout).decode(errors="replace")
        except HarnessError as e:
            self.fail(str(e))

    def _search(self, title, visible=False):
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + \
               ["--name", "^%s$" % _ere_escape(title)]
        try:
            res = subprocess.run(args, env=self.env, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, timeout=10)
        except subprocess.TimeoutExpired:
            self.fail("xdotool search for %r did not finish within 10 s" % title)
        return [int(w) for w in res.stdout.split()]  # exit status 1 just means none found

    def _claimed_windows(self):
        return {p.window for p in self.xvfb.programs if p is not self and p.running}

    def wait_window(self, title, timeout=15):
        """Waits for the mapped top-level window of this exact title; returns its id."""
        def probe():
            claimed = self._claimed_windows()
            found = [w for w in self._search(title, visible=True) if w not in claimed]
            return found[0] if found else None
        self.window = self._poll("wait for window %r" % title, timeout, probe)
        self.window_found = time.monotonic()
        self.canvas = self._find_canvas(self.window)
        return self.window

    def _find_canvas(self, window):
        """The child window Allegro draws into (the top-level window when it has none)."""
        info = self._tool(["xwininfo", "-children", "-id", str(window)], "find drawing window")
        # Child lines are indented window ids; the header lines start with words.
        children = re.findall(r"^\s+(0x[0-9a-fA-F]+) ", info, re.M)
        return int(children[0], 16) if children else window

    def _need_window(self, step):
        if self.window is None:
            self.fail("%s: call wait_window first" % step)

    def geometry(self):
        """(x, y, width, height) of the drawing window on the screen."""
        self._need_window("geometry")
        out = self._tool(["xdotool", "getwindowgeometry", "--shell", str(self.canvas)], "geometry")
        g = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def focus(self):
        self._need_window("focus")
        self._tool(["xdotool", "windowfocus", "--sync", str(self.window)], "focus window", timeout=5)

    def _press_all(self, keys, hold_ms, pause_ms, step):
        self.focus()
        args = ["xdotool"]
        for k in keys:
            args += ["keydown", k, "sleep", "%.3f" % (hold_ms / 1000.0),
                     "keyup", k, "sleep", "%.3f" % (pause_ms / 1000.0)]
        self._tool(args, step, timeout=5 + len(keys) * (hold_ms + pause_ms) / 1000.0)

    def key(self, name, hold_ms=60, pause_ms=60):
        """Presses one key (X keysym name, e.g. "Return", "Escape", "Left", "a", "F2")."""
        self._press_all([name], hold_ms, pause_ms, "key %s" % name)

    def type_text(self, text, hold_ms=60, pause_ms=60):
        """Types text as one held key press per character; "\\n" presses Return."""
        if text:
            self._press_all([_char_key(c) for c in text], hold_ms, pause_ms, "type %r" % text)

    # -- mouse ----------------------------------------------------------------------------------

    def _settle_mouse(self):
        self._need_window("mouse")
        time.sleep(max(0.0, self.window_found + MOUSE_SETTLE - time.monotonic()))

    def mouse_move(self, x, y, timeout=5):
        """Moves the pointer to (x, y) of the drawing window and waits until it is there."""
        self._settle_mouse()
        gx, gy, _, _ = self.geometry()
        target = (gx + x, gy + y)
        move = ["xdotool", "mousemove", str(target[0]), str(target[1])]
        sent = [time.monotonic()]
        self._tool(move, "mouse move")

        def probe():
            out = self._tool(["xdotool", "getmouselocation", "--shell"], "mouse location")
            loc = dict(line.split("=", 1) for line in out.split() if "=" in line)
            if (int(loc["X"]), int(loc["Y"])) == target:
                return True
            if time.monotonic() - sent[0] > 0.3:  # Allegro may have warped the pointer meanwhile
                sent[0] = time.monotonic()
                self._tool(move, "mouse move")
            return None
        self._poll("mouse move to (%d, %d)" % (x, y), timeout, probe)

    def mouse_down(self, button=1):
        self._settle_mouse()
        self._tool(["xdotool", "mousedown", str(button)], "mouse down %d" % button)

    def mouse_up(self, button=1):
        self._settle_mouse()
        self._tool(["xdotool", "mouseup", str(button)], "mouse up %d" % button)

    def click(self, x=None, y=None, button=1, hold_ms=60, pause_ms=60):
        """Clicks a button (1 left, 2 middle, 3 right), first moving to (x, y) when given."""
        if x is not None:
            self.mouse_move(x, y)
        self._settle_mouse()
        self._tool(["xdotool", "mousedown", str(button), "sleep", "%.3f" % (hold_ms / 1000.0),
                    "mouseup", str(button), "sleep", "%.3f" % (pause_ms / 1000.0)],
                   "click %d" % button)

    # -- window ---------------------------------------------------------------------------------

    def close(self):
        """Presses the window's close button (WM_DELETE_WINDOW to the top-level window)."""
        self._need_window("close")
        try:
            send_delete_window(self.display, self.window)
        except HarnessError as e:
            self.fail(str(e))

    def screenshot(self, path=None):
        """Captures the drawing window; saves it when a path is given (.png or .ppm)."""
        self._need_window("screenshot")
        try:
            img = capture_window(self.display, self.canvas)
        except HarnessError as e:
            self.fail(str(e))
        if path is not None:
            img.save(path)
        return img

    def stable_screenshot(self, path=None, timeout=10):
        """Captures until two captures in a row are equal; returns (and saves) that picture."""
        last = [None]

        def probe():
            img = self.screenshot()
            same = img == last[0]
            last[0] = img
            return img if same else None
        img = self._poll("stable screenshot", timeout, probe, need_running=False)
        if path is not None:
            img.save(path)
        return img

    # -- message boxes --------------------------------------------------------------------------

    def _xmessage_pids(self):
        """Live xmessage processes of this program's process group on our display."""
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            pid = int(entry)
            cmdline = _read_proc(pid, "cmdline")
            if not cmdline or os.path.basename(cmdline.split(b"\0")[0]) != b"xmessage":
                continue
            environ = (_read_proc(pid, "environ") or b"").split(b"\0")
            if ("DISPLAY=" + self.display).encode() in environ and _process_group(pid) == self.pid:
                pids.append(pid)
        return pids

    def _xmessage_argv(self, pid):
        cmdline = _read_proc(pid, "cmdline")
        if cmdline is None:
            return None
        return [a.decode(errors="replace") for a in cmdline.split(b"\0")[:-1]]

    def message_text(self):
        """The text of this program's open message box, or None."""
        for pid in self._xmessage_pids():
            argv = self._xmessage_argv(pid)
            if argv:
                return _xmessage_text(argv)
        return None

    def wait_message(self, timeout=10):
        """Waits for a message box; returns its text."""
        return self._poll("wait for message box", timeout, self.message_text)

    def answer_message(self, timeout=10):
        """Presses Return (button OK) on the open message box and waits until it has closed."""
        pids = self._poll("answer message box: find it", timeout,
                          lambda: self._xmessage_pids() or None)
        wins = self._poll("answer message box: wait for its window", timeout,
                          lambda: self._search("xmessage", visible=True) or None)
        if len(wins) > 1:
            self.fail("answer message box: %d message boxes are open on %s; cannot tell which is "
                      "this program's" % (len(wins), self.display))
        pressed = [0.0]

        def closed():
            if not any(_process_group(p) is not None for p in pids):
                return True
            if time.monotonic() - pressed[0] > 1.0:  # a first press may come before it takes keys
                self._tool(["xdotool", "windowfocus", "--sync", str(wins[0])],
                           "focus message box", timeout=5)
                self._tool(["xdotool", "keydown", "Return", "sleep", "0.06", "keyup", "Return"],
                           "answer message box")
                pressed[0] = time.monotonic()
            return None
        self._poll("answer message box: wait until it closes", timeout, closed, need_running=False)
