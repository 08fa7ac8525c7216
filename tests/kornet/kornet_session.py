"""Runs kornet under the end-to-end harness against the test game server."""

import json
import os
import socket
import subprocess
import sys
import threading
import time

from game_server import frame  # noqa: F401 (re-exported for the tests)
from harness import HarnessError, compare_pictures

HERE = os.path.dirname(os.path.abspath(__file__))
KORNET = os.path.join(os.environ.get("KOR_BUILD_DIR", ""), "bin", "kornet")
RED = (255, 0, 0)
INPUT_TEXT = (35, 35, 70)  # the colour of the chat's input line
SYN_SENT = "02"  # the state of a TCP socket whose connect waits for an answer, in /proc/net/tcp


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """The test game server in its own process, driven over its control channel."""

    def __init__(self, port, record_path):
        self.record_path = record_path
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "game_server.py"), "--port", str(port), "--record", record_path],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if self.proc.stdout.readline().strip() != "listening":
            raise HarnessError("game server did not start: " + self.proc.stderr.read())

    def do(self, **step):
        """Plays one step and waits until the server has done it."""
        self.proc.stdin.write(json.dumps(step) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline().strip()
        if line != "done " + step["op"]:
            raise HarnessError("game server step %r failed: %s" % (step, line or "the server ended"))

    def records(self):
        with open(self.record_path, encoding="ascii") as f:
            return [json.loads(line) for line in f]

    def messages(self):
        """(type, text bytes) of every message the client sent."""
        return [(r["type"], bytes.fromhex(r["hex"])) for r in self.records() if "type" in r]

    def wait_record(self, predicate, timeout=10):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if any(predicate(r) for r in self.records()):
                return
            time.sleep(0.05)
        raise HarnessError("game server: no such record; got %r" % self.records())

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        for stream in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            stream.close()


class FullQueue:
    """A listener on 127.0.0.1 that answers no further connect: its accept queue (backlog 0)
    is filled by connections it never accepts, so a new connect gets no reply at all, until
    serve() frees the queue."""

    def __init__(self):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(0)
        self.port = self.listener.getsockname()[1]
        self.fillers = []
        self.accepted = []
        for _ in range(2):  # one fills the queue; the next waits for a reply that never comes
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.setblocking(False)
            s.connect_ex(("127.0.0.1", self.port))
            self.fillers.append(s)

    def serve(self):
        """From now on accepts every connect: a waiting client gets in at its next retry."""
        for s in self.fillers:
            s.close()
        self.fillers = []
        threading.Thread(target=self._accept_loop, daemon=True).start()

    def _accept_loop(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            conn.setblocking(False)
            self.accepted.append([conn, b""])

    def wait_received(self, data, timeout=10):
        """Waits until one accepted connection has sent exactly `data` so far."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for entry in list(self.accepted):
                try:
                    entry[1] += entry[0].recv(65536)
                except BlockingIOError:
                    pass
                if entry[1] == data:
                    return
            time.sleep(0.05)
        raise HarnessError("no accepted connection sent %r; got %r" % (data, [e[1] for e in self.accepted]))

    def close(self):
        try:
            self.listener.shutdown(socket.SHUT_RDWR)  # wakes the accept loop
        except OSError:
            pass
        for s in self.fillers + [e[0] for e in self.accepted] + [self.listener]:
            s.close()


def connect_pending(pid):
    """True while the process has a connect under way: a TCP socket of its own that still waits
    for the server's answer (state SYN_SENT)."""
    fd_dir = "/proc/%d/fd" % pid
    inodes = set()
    try:
        names = os.listdir(fd_dir)
    except OSError:
        return False
    for name in names:
        try:
            target = os.readlink(os.path.join(fd_dir, name))
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[len("socket:["):-1])
    with open("/proc/net/tcp") as f:
        rows = [line.split() for line in f.readlines()[1:]]
    return any(row[3] == SYN_SENT and row[9] in inodes for row in rows)


def wait_connect_pending(client, timeout=10):
    """Waits until the client's connect waits for an answer."""
    end = time.monotonic() + timeout
    while not connect_pending(client.pid):
        if time.monotonic() > end or not client.running:
            raise HarnessError("kornet's connect never waited for the server")
        time.sleep(0.05)


def red_rows(img, top=0, bottom=445):
    """Rows between top and bottom (exclusive) that hold chat-log red, left of x 630."""
    return [y for y in range(top, bottom) if img.count(RED, 0, y, 630, 1)]


def text_rows(rows):
    """Groups consecutive rows into (first, last) bands, one per drawn line of text."""
    bands = []
    for y in rows:
        if bands and y == bands[-1][1] + 1:
            bands[-1][1] = y
        else:
            bands.append([y, y])
    return [tuple(b) for b in bands]


def wait_screen(client, predicate, what, timeout=10):
    """Takes stable screenshots until predicate(picture) holds; returns that picture."""
    end = time.monotonic() + timeout
    while True:
        img = client.stable_screenshot()
        if predicate(img):
            return img
        if time.monotonic() > end:
            raise HarnessError("the screen never showed %s" % what)
        time.sleep(0.05)


def wait_picture(test, step, client, expected, timeout=10):
    """Waits until the screen shows `expected`; fails `test` as compare_pictures does when it
    never does."""
    try:
        return wait_screen(client, lambda img: img == expected, step, timeout)
    except HarnessError:
        img = client.stable_screenshot()
        compare_pictures(test, step, expected, img)
        return img


def wait_chat_lines(client, count, timeout=10):
    """Waits until the chat log shows `count` lines of text; returns the picture and the lines'
    (first, last) row bands, oldest first."""
    img = wait_screen(client, lambda shot: len(text_rows(red_rows(shot))) == count,
                      "%d chat lines" % count, timeout)
    return img, text_rows(red_rows(img))


def input_line_shown(img):
    return img.count(INPUT_TEXT, 24, 445, 600, 16) > 0


def type_chat_line(client, text):
    """Opens the input line, types `text` and ends it with ENTER; the picture once the input
    line has closed, by when the program has sent the line or dropped it."""
    client.key("Return")
    client.type_text(text)
    wait_screen(client, input_line_shown, "the typed input line")
    client.key("Return")
    return wait_screen(client, lambda img: not input_line_shown(img), "the input line closed")


def newest_line(img, pitch):
    """The band of the chat log's newest line, just above the input line (`pitch`: a line's height)."""
    return img.crop(0, 445 - pitch, 640, pitch)
