"""The stand-in game server keeps serving whatever its control input does: a bad control line
is answered with one error line and skipped, a closed input does not end it, and Ctrl+C ends
it without a traceback."""

import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from game_server import frame
from kornet_session import HERE, free_port

BAD_LINES = [
    "hello",                                  # no JSON
    "[1, 2]",                                 # no object
    '{"op": 7}',                              # no text op
    '{"op": "dance"}',                        # no such step
    '{"op": "send", "text": "no type"}',      # a field missing
    '{"op": "raw", "hex": "zz"}',             # a field that cannot be used
    '{"op": "oversize", "type": 2, "length": 70000}',
]


class GameServerTest(unittest.TestCase):
    def test_outlives_bad_lines_and_a_closed_input(self):
        port = free_port()
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        record = os.path.join(folder.name, "record.jsonl")
        proc = subprocess.Popen([sys.executable, os.path.join(HERE, "game_server.py"), "--port", str(port),
                                 "--record", record], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        self.addCleanup(proc.stderr.close)
        self.addCleanup(proc.stdout.close)
        self.addCleanup(proc.wait)
        self.addCleanup(proc.kill)
        self.assertEqual("listening\n", proc.stdout.readline())
        for line in BAD_LINES + ['{"op": "sleep", "seconds": 0}']:
            proc.stdin.write(line + "\n")
        proc.stdin.close()
        replies = [proc.stdout.readline() for _ in range(len(BAD_LINES) + 1)]
        for line, reply in zip(BAD_LINES, replies):
            self.assertRegex(reply, r"^error: [^\n]+\n$", line)
        self.assertEqual("done sleep\n", replies[-1])

        # With its input closed it still serves a client.
        time.sleep(0.3)
        self.assertIsNone(proc.poll())
        with socket.create_connection(("127.0.0.1", port)) as client:
            client.sendall(frame(3, b"me#pw#hero"))
            end = time.monotonic() + 5
            while "type" not in open(record).read() and time.monotonic() < end:
                time.sleep(0.05)
        with open(record) as f:
            records = [json.loads(r) for r in f]
        self.assertEqual([{"event": "connected"}, {"type": 3, "length": 10, "hex": b"me#pw#hero".hex()}],
                         records[:2])
        self.assertIsNone(proc.poll())

        proc.send_signal(signal.SIGINT)  # Ctrl+C
        self.assertEqual(0, proc.wait(5))
        self.assertEqual("", proc.stderr.read())


if __name__ == "__main__":
    unittest.main(verbosity=2)
