"""kornet against a hostile server: 30 s of random messages of random lengths. The client
keeps running, answers ESC, and its memory does not grow."""

import os
import time
import unittest

from harness import GameDir, Xvfb
from kornet_session import KORNET, Server, free_port

SECONDS = 30
# Resident memory may move by a few pages (the library's own buffers); a receive buffer
# that grew with the announced lengths would take far more.
RSS_SLACK_KB = 512


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise AssertionError("no VmRSS for %d" % pid)


class HostileServerTest(unittest.TestCase):
    def test_random_stream_for_30_seconds(self):
        port = free_port()
        with Xvfb() as x, GameDir() as game:
            game.write("kor.ini", "[net]\nserverport = %d\n" % port)
            server = Server(port, game.file("server-record.jsonl"))
            self.addCleanup(server.stop)
            client = x.start(KORNET, cwd=game)
            client.wait_window("Korvath")
            server.do(op="wait_messages", count=1)
            # A first stretch brings every buffer to its working size.
            server.do(op="random", seconds=5, seed=7)
            start = rss_kb(client.pid)
            server.do(op="random", seconds=SECONDS, seed=11)
            end = rss_kb(client.pid)
            self.assertTrue(client.running)
            out = client.stdout()
            self.assertGreater(out.count("packet NOT OK!"), 10)
            self.assertGreater(out.count("Received message type:"), 30)
            self.assertNotIn("client ", out, "the connection stayed open")
            print("resident memory: %d kB after warm-up, %d kB after %d s" % (start, end, SECONDS))
            self.assertLessEqual(end - start, RSS_SLACK_KB)
            client.key("Escape")
            self.assertEqual(0, client.wait_exit())
            self.assertIn("leaving program...", client.read_log())


if __name__ == "__main__":
    unittest.main(verbosity=2)
